#pragma once

#include <QUndoStack>
#include <QWidget>
#include <optional>

#include "library/PresetLibrary.h"

class EditHistory;
class EffectSettings;
class PedalSession;
class PresetCommands;
class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
class QTreeWidget;
struct EditorContext;

namespace library {
class PresetLibraryFilter;
}

// File > Preset Library: the preset folder and its subfolders as one list to search,
// mark favourites in, send from (as Load Preset does), rename, duplicate, make from the
// pedal's values and delete to the trash (with undo); a preset dragged onto "A" or "B"
// becomes that side of the A/B comparison; below, the parameters where the chosen
// preset differs from the pedal, on the player's scale. A file that is not a preset is
// listed greyed with the reason, and nothing of it is ever sent.
class PresetLibraryWindow : public QWidget {
    Q_OBJECT

  public:
    PresetLibraryWindow(EditorContext& context, PedalSession& session, EffectSettings& effects,
                        EditHistory& history, PresetCommands& presets, QWidget* parent = nullptr);
    ~PresetLibraryWindow() override;

    library::PresetLibrary& library() { return *library_; }
    library::PresetLibraryFilter& filter() { return *filter_; }

    // The preset chosen in the list (its current row), by its path relative to the preset
    // folder.
    QString selectedPreset() const;
    void selectPreset(const QString& relativePath);

    // The operations behind the buttons, on the chosen preset.
    void sendSelected();
    void toggleFavourite();
    void renameSelected();
    void duplicateSelected();
    void newFromPedal();
    void deleteSelected();
    // The presets' values as a side of the comparison; the first that is a preset counts.
    void compareWith(bool sideA, const QStringList& relativePaths);
    QUndoStack& deletions() { return deletions_; }

  protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    class DeleteStep;

    void createControls();
    void connectModel();
    void updateButtons();
    void showDifferences();
    void report(const QString& problem);

    EditorContext& context_;
    PedalSession& session_;
    EffectSettings& effects_;
    EditHistory& history_;
    PresetCommands& presets_;
    library::PresetLibrary* library_ = nullptr;
    library::PresetLibraryFilter* filter_ = nullptr;
    QUndoStack deletions_;

    QLineEdit* search_ = nullptr;
    QCheckBox* favouritesOnly_ = nullptr;
    QTreeView* list_ = nullptr;
    QPushButton* send_ = nullptr;
    QPushButton* favourite_ = nullptr;
    QPushButton* rename_ = nullptr;
    QPushButton* duplicate_ = nullptr;
    QPushButton* newFromPedal_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* undoDelete_ = nullptr;
    QAbstractButton* sideA_ = nullptr;
    QAbstractButton* sideB_ = nullptr;
    QLabel* differencesCaption_ = nullptr;
    QTreeWidget* differences_ = nullptr;
};
