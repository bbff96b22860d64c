/*
 * Narrows and sorts the preset library's rows for the views. The two setters store the search
 * words or the favourites flag and re-run the filter. The filter keeps a row only when its
 * favourite box is checked (if asked) and its search text holds every word, case aside. Sorting
 * goes by the library's SortRole.
 */
#include "library/PresetLibraryFilter.h"

#include "library/PresetLibrary.h"

namespace library {

PresetLibraryFilter::PresetLibraryFilter(QObject* parent) : QSortFilterProxyModel(parent) {
    setSortRole(PresetLibrary::SortRole);
    setDynamicSortFilter(true);
}

void PresetLibraryFilter::setSearchText(const QString& text) {
    // simplified() folds runs of whitespace, so "  live   song " gives the two words "live" and
    // "song"; a blank search gives no words.
    words_ = text.simplified().split(u' ', Qt::SkipEmptyParts);
    invalidateFilter();
}

void PresetLibraryFilter::setFavouritesOnly(bool only) {
    favouritesOnly_ = only;
    invalidateFilter();
}

bool PresetLibraryFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    const QModelIndex name =
        sourceModel()->index(sourceRow, PresetLibrary::NameColumn, sourceParent);
    if (favouritesOnly_) {
        const QModelIndex favourite =
            sourceModel()->index(sourceRow, PresetLibrary::FavouriteColumn, sourceParent);
        if (favourite.data(Qt::CheckStateRole).value<Qt::CheckState>() != Qt::Checked) return false;
    }
    const QString text = name.data(PresetLibrary::SearchTextRole).toString();
    // With no words all_of is true, so every row that passed the favourite test is shown.
    return std::all_of(words_.begin(), words_.end(), [&](const QString& word) {
        return text.contains(word, Qt::CaseInsensitive);
    });
}

}  // namespace library
