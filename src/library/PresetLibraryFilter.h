#pragma once

#include <QSortFilterProxyModel>
#include <QString>

namespace library {

// The library as the player narrows it: the presets whose name or folder holds every
// word of the search (without regard to case), and only the favourites when asked.
// Sorted by the column's own order (dates as dates).
class PresetLibraryFilter : public QSortFilterProxyModel {
    Q_OBJECT

  public:
    explicit PresetLibraryFilter(QObject* parent = nullptr);

    void setSearchText(const QString& text);
    void setFavouritesOnly(bool only);
    bool favouritesOnly() const { return favouritesOnly_; }

  protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

  private:
    QStringList words_;
    bool favouritesOnly_ = false;
};

}  // namespace library
