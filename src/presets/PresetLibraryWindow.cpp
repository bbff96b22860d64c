/*
 * Builds the preset library window: a PresetLibrary model over the preset folder, wrapped in a
 * PresetLibraryFilter proxy that the tree view shows, with action buttons beside the list and a
 * table of differing parameters below it. Selection, model, undo-stack and pedal-session signals
 * all lead to updateButtons and showDifferences. Both read the chosen preset through
 * selectedPreset, which is the view's current row as a relative path, and look its entry up in the
 * library. Deletions go onto the window's own deletions_ stack as DeleteStep commands, apart from
 * the editor's history. The constructor must build library_ and filter_ before createControls
 * binds the view to filter_, and createControls must run before connectModel uses the view's
 * selection model.
 */
#include "presets/PresetLibraryWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QUndoCommand>
#include <QVBoxLayout>
#include <functional>

#include "core/EditorContext.h"
#include "effects/EditHistory.h"
#include "effects/EffectSettings.h"
#include "library/PresetFileRead.h"
#include "library/PresetLibraryFilter.h"
#include "platform/Dialogs.h"
#include "platform/KnownFolders.h"
#include "presets/PresetCommands.h"
#include "presets/PresetFiles.h"
#include "protocol/ParameterValues.h"
#include "session/PedalSession.h"
#include "session/SendReports.h"

using library::PresetLibrary;

namespace {

constexpr QSize kWindowSize(780, 560);

// Files that are not presets are drawn greyed; their tooltip says why.
class BrokenGreyed : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

  protected:
    // Runs after the base class has filled in the option. For a broken row it puts the disabled
    // text colour into both the normal and the highlighted text roles, so a selected broken row
    // stays grey as well.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!index.data(PresetLibrary::BrokenRole).toBool()) return;
        const QColor grey = option->palette.color(QPalette::Disabled, QPalette::Text);
        option->palette.setColor(QPalette::Text, grey);
        option->palette.setColor(QPalette::HighlightedText, grey);
    }
};

// "A" and "B": a preset dropped on one becomes that side of the comparison; pressing
// one does the same with the chosen preset.
class SideButton : public QPushButton {
  public:
    // The window passes a lambda that fixes the side, so the button itself only forwards the
    // dragged relative paths.
    SideButton(const QString& side, std::function<void(const QStringList&)> dropped,
               QWidget* parent)
        : QPushButton(side, parent), dropped_(std::move(dropped)) {
        // Without this, Qt delivers no drag or drop events to the button.
        setAcceptDrops(true);
    }

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override {
        // Leaving the event unaccepted refuses the drag, so a disabled button or a drag without
        // preset paths never reaches dropEvent.
        if (isEnabled() && !PresetLibrary::DraggedPaths(event->mimeData()).isEmpty())
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override {
        const QStringList paths = PresetLibrary::DraggedPaths(event->mimeData());
        // An empty list is left unaccepted, so the callback only ever receives at least one path.
        if (paths.isEmpty()) return;
        event->acceptProposedAction();
        dropped_(paths);
    }

  private:
    std::function<void(const QStringList&)> dropped_;
};

// The accessible name drops the mnemonic marker, so "Fa&vourite" becomes "Favourite". The caption
// is copied first because remove changes the string in place. The description serves as both the
// accessible description and the tooltip.
QPushButton* Button(const QString& caption, const QString& description, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setAccessibleName(QString(caption).remove(u'&'));
    button->setAccessibleDescription(description);
    button->setToolTip(description);
    return button;
}

// Keeps the raw words in the preset's order, one for each value, which is the form
// compareWithValues takes.
std::vector<std::uint32_t> Words(const std::vector<varkunda::protocol::PresetValue>& values) {
    std::vector<std::uint32_t> words;
    for (const auto& value : values) words.push_back(value.value);
    return words;
}

}  // namespace

// A preset moved to the trash; undone, it comes back. Pushed after the move, so its
// first redo does nothing.
class PresetLibraryWindow::DeleteStep : public QUndoCommand {
  public:
    // The command text, such as "Delete Live/Lead" for that relative path, is what the undo and
    // redo actions show.
    DeleteStep(PresetLibraryWindow& window, PresetLibrary::Trashed trashed)
        : QUndoCommand(QStringLiteral("Delete ") + trashed.relativePath),
          window_(window),
          trashed_(std::move(trashed)) {}

    // A restore can return a different relative path. The stored path is updated so that a later
    // redo trashes the file where it now is. On failure the problem is reported and the record is
    // left as it was.
    void undo() override {
        const PresetLibrary::Outcome back = window_.library().restore(trashed_);
        if (!back.ok()) {
            window_.report(back.error);
            return;
        }
        trashed_.relativePath = back.relativePath;
        window_.selectPreset(back.relativePath);
    }
    void redo() override {
        // QUndoStack::push calls redo at once, but deleteSelected has already moved the file, so
        // only that first call is skipped.
        if (std::exchange(first_, false)) return;
        QString error;
        // Each later redo replaces the record with the one from this move, because a restore needs
        // the record of the most recent trashing.
        if (auto again = window_.library().moveToTrash(trashed_.relativePath, &error))
            trashed_ = *again;
        else
            window_.report(error);
    }

  private:
    // Steps live in the window's own deletions_ member, which deletes them with the stack, so this
    // reference is never used after the window is gone.
    PresetLibraryWindow& window_;
    PresetLibrary::Trashed trashed_;
    bool first_ = true;
};

// The Qt::Window flag makes the widget a separate top-level window even though it has a parent.
PresetLibraryWindow::PresetLibraryWindow(EditorContext& context, PedalSession& session,
                                         EffectSettings& effects, EditHistory& history,
                                         PresetCommands& presets, QWidget* parent)
    : QWidget(parent, Qt::Window),
      context_(context),
      session_(session),
      effects_(effects),
      history_(history),
      presets_(presets) {
    setWindowTitle(QStringLiteral("Preset Library"));
    // Keeps this window out of the application's last-window-closed quit rule, so closing it never
    // ends the program by itself.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(kWindowSize);
    // Called before the library is built over presets::FolderPath.
    presets::MakeFolder(context_);
    // The favourites index file sits in the app data folder, apart from the presets. Parented to
    // this, the library is deleted along with the window.
    library_ =
        new PresetLibrary(presets::FolderPath(context_.folders),
                          QDir(context_.folders.appData())
                              .filePath(QString::fromLatin1(library::FavouriteIndex::kFileName)),
                          this);
    filter_ = new library::PresetLibraryFilter(this);
    filter_->setSourceModel(library_);
    createControls();
    connectModel();
    // These two calls bring the buttons and the differences caption in line with the current row
    // before any signal has fired.
    updateButtons();
    showDifferences();
    // A problem found while the favourites index was loading is shown once, as the window opens.
    if (!library_->indexProblem().isEmpty()) report(library_->indexProblem());
}

PresetLibraryWindow::~PresetLibraryWindow() = default;

void PresetLibraryWindow::createControls() {
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("search"));
    search_->setPlaceholderText(QStringLiteral("Search names and folders"));
    search_->setAccessibleName(QStringLiteral("Search"));
    search_->setClearButtonEnabled(true);
    favouritesOnly_ = new QCheckBox(QStringLiteral("&Favourites only"), this);
    favouritesOnly_->setAccessibleName(QStringLiteral("Favourites only"));

    list_ = new QTreeView(this);
    list_->setObjectName(QStringLiteral("presets"));
    list_->setAccessibleName(QStringLiteral("Presets"));
    list_->setAccessibleDescription(QStringLiteral(
        "Enter sends the preset to the pedal, F2 renames it, Delete moves it to the trash"));
    list_->setModel(filter_);
    list_->setItemDelegate(new BrokenGreyed(list_));
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->setSortingEnabled(true);
    // Sorting is done by the filter proxy, so view rows and library rows differ, and every lookup
    // maps between them.
    list_->sortByColumn(PresetLibrary::NameColumn, Qt::AscendingOrder);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Only the platform edit key (F2) opens the name editor, so double-clicking or pressing Enter
    // activates the row and sends it.
    list_->setEditTriggers(QAbstractItemView::EditKeyPressed);
    list_->setDragEnabled(true);
    // Rows can be dragged out to the A and B buttons, but nothing can be dropped onto the list.
    list_->setDragDropMode(QAbstractItemView::DragOnly);
    list_->header()->setSectionResizeMode(PresetLibrary::NameColumn, QHeaderView::Stretch);
    // With the last section not stretching, the name column takes all the spare width.
    list_->header()->setStretchLastSection(false);
    list_->setColumnWidth(PresetLibrary::FolderColumn, 170);
    list_->setColumnWidth(PresetLibrary::DateColumn, 130);

    send_ = Button(QStringLiteral("&Send"),
                   QStringLiteral("Sends the preset to the pedal, as Load Preset does"), this);
    favourite_ = Button(QStringLiteral("Fa&vourite"),
                        QStringLiteral("Marks the preset as a favourite, or no longer"), this);
    favourite_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    rename_ = Button(QStringLiteral("&Rename"), QStringLiteral("Renames the preset's file"), this);
    duplicate_ = Button(QStringLiteral("D&uplicate"),
                        QStringLiteral("Copies the preset's file beside it"), this);
    newFromPedal_ = Button(
        QStringLiteral("&New from Pedal"),
        QStringLiteral(
            "Saves the pedal's current values as a new preset in the chosen preset's folder"),
        this);
    delete_ = Button(QStringLiteral("&Delete"),
                     QStringLiteral("Moves the preset's file to the trash"), this);
    undoDelete_ = Button(QStringLiteral("Undo Delete"),
                         QStringLiteral("Puts the preset deleted last back"), this);
    // Undo and redo of deletions get window-wide shortcuts, so Ctrl+Z works whichever widget in
    // this window has focus. They act on deletions_ only, never on the editor's history.
    auto* undo = deletions_.createUndoAction(this);
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    undo->setShortcutContext(Qt::WindowShortcut);
    addAction(undo);
    auto* redo = deletions_.createRedoAction(this);
    redo->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    redo->setShortcutContext(Qt::WindowShortcut);
    addAction(redo);
    // Lets eventFilter see the list's Delete key.
    list_->installEventFilter(this);

    auto* compareCaption = new QLabel(QStringLiteral("Compare:"), this);
    sideA_ = new SideButton(
        QStringLiteral("A"), [this](const QStringList& paths) { compareWith(true, paths); }, this);
    sideA_->setObjectName(QStringLiteral("sideA"));
    sideA_->setAccessibleName(QStringLiteral("Compare as A"));
    sideA_->setAccessibleDescription(QStringLiteral(
        "Drop a preset here, or press with a preset chosen, to keep it as side A of Compare A/B"));
    sideA_->setToolTip(sideA_->accessibleDescription());
    sideB_ = new SideButton(
        QStringLiteral("B"), [this](const QStringList& paths) { compareWith(false, paths); }, this);
    sideB_->setObjectName(QStringLiteral("sideB"));
    sideB_->setAccessibleName(QStringLiteral("Compare as B"));
    sideB_->setAccessibleDescription(QStringLiteral(
        "Drop a preset here, or press with a preset chosen, to play it as side B against A"));
    sideB_->setToolTip(sideB_->accessibleDescription());
    // A larger minimum size makes the buttons easier drop targets.
    for (QAbstractButton* side : {sideA_, sideB_}) side->setMinimumSize(56, 40);

    differencesCaption_ = new QLabel(this);
    differencesCaption_->setObjectName(QStringLiteral("differencesCaption"));
    differencesCaption_->setWordWrap(true);
    differences_ = new QTreeWidget(this);
    differences_->setObjectName(QStringLiteral("differences"));
    differences_->setAccessibleName(QStringLiteral("Differs from the pedal"));
    differences_->setHeaderLabels(
        {QStringLiteral("Parameter"), QStringLiteral("Preset"), QStringLiteral("Pedal")});
    differences_->setRootIsDecorated(false);
    differences_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    differences_->setSelectionMode(QAbstractItemView::NoSelection);
    differences_->setFocusPolicy(Qt::StrongFocus);
    differences_->setColumnWidth(0, 170);
    differencesCaption_->setBuddy(differences_);

    auto* top = new QHBoxLayout;
    auto* searchCaption = new QLabel(QStringLiteral("S&earch:"), this);
    searchCaption->setBuddy(search_);
    top->addWidget(searchCaption);
    top->addWidget(search_, 1);
    top->addWidget(favouritesOnly_);

    auto* buttons = new QVBoxLayout;
    for (QWidget* button : {static_cast<QWidget*>(send_), static_cast<QWidget*>(favourite_),
                            static_cast<QWidget*>(rename_), static_cast<QWidget*>(duplicate_),
                            static_cast<QWidget*>(newFromPedal_), static_cast<QWidget*>(delete_),
                            static_cast<QWidget*>(undoDelete_)})
        buttons->addWidget(button);
    buttons->addSpacing(12);
    buttons->addWidget(compareCaption);
    auto* sides = new QHBoxLayout;
    sides->addWidget(sideA_);
    sides->addWidget(sideB_);
    buttons->addLayout(sides);
    buttons->addStretch(1);

    auto* middle = new QHBoxLayout;
    middle->addWidget(list_, 1);
    middle->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    // The list area and the differences table share the window's height in a 3 to 2 ratio.
    layout->addLayout(middle, 3);
    layout->addWidget(differencesCaption_);
    layout->addWidget(differences_, 2);

    // The search text and the favourites box drive the proxy directly, and the window is told only
    // through the proxy's model signals.
    connect(search_, &QLineEdit::textChanged, filter_,
            &library::PresetLibraryFilter::setSearchText);
    connect(favouritesOnly_, &QCheckBox::toggled, filter_,
            &library::PresetLibraryFilter::setFavouritesOnly);
    // Activation (Enter or a double-click) sends the row, as the Send button does.
    connect(list_, &QTreeView::activated, this, &PresetLibraryWindow::sendSelected);
    connect(send_, &QPushButton::clicked, this, &PresetLibraryWindow::sendSelected);
    connect(favourite_, &QPushButton::clicked, this, &PresetLibraryWindow::toggleFavourite);
    connect(rename_, &QPushButton::clicked, this, &PresetLibraryWindow::renameSelected);
    connect(duplicate_, &QPushButton::clicked, this, &PresetLibraryWindow::duplicateSelected);
    connect(newFromPedal_, &QPushButton::clicked, this, &PresetLibraryWindow::newFromPedal);
    connect(delete_, &QPushButton::clicked, this, &PresetLibraryWindow::deleteSelected);
    // Goes straight to the stack, so it undoes whatever deletion is on top, the same as Ctrl+Z.
    connect(undoDelete_, &QPushButton::clicked, &deletions_, &QUndoStack::undo);
    // With no current row, selectedPreset gives an empty path, and compareWith ignores it.
    connect(sideA_, &QAbstractButton::clicked, this,
            [this] { compareWith(true, {selectedPreset()}); });
    connect(sideB_, &QAbstractButton::clicked, this,
            [this] { compareWith(false, {selectedPreset()}); });
}

void PresetLibraryWindow::connectModel() {
    connect(library_, &PresetLibrary::problem, this, &PresetLibraryWindow::report);
    // Chosen again once the name's editor has closed.
    connect(library_, &PresetLibrary::renamed, this, [this](const QString&, const QString& to) {
        // The new path is looked up again through selectPreset, so the row is found wherever the
        // sort has moved it.
        QTimer::singleShot(0, this, [this, to] { selectPreset(to); });
    });
    // A click makes the row current before it selects it: both count.
    const auto chosenChanged = [this] {
        updateButtons();
        showDifferences();
    };
    // Wired to both signals, chosenChanged may run twice for one click. Both of its calls can be
    // repeated without harm to the result.
    connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, chosenChanged);
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, chosenChanged);
    // A change in a row's data, such as its favourite mark, its name or its broken state, can
    // change both the buttons and the differences.
    connect(filter_, &QAbstractItemModel::dataChanged, this, chosenChanged);
    connect(filter_, &QAbstractItemModel::rowsRemoved, this, &PresetLibraryWindow::updateButtons);
    connect(filter_, &QAbstractItemModel::layoutChanged, this, &PresetLibraryWindow::updateButtons);
    // Keeps the Undo Delete button enabled exactly while the stack has a step to undo.
    connect(&deletions_, &QUndoStack::canUndoChanged, this, &PresetLibraryWindow::updateButtons);
    // What the pedal plays changes with every edit, reply, link and unlink.
    connect(&history_.stack(), &QUndoStack::indexChanged, this,
            &PresetLibraryWindow::showDifferences);
    connect(history_.compareAction(), &QAction::triggered, this,
            &PresetLibraryWindow::showDifferences);
    connect(&session_, &PedalSession::statusReceived, this, &PresetLibraryWindow::showDifferences);
    connect(&session_, &PedalSession::unlinked, this, &PresetLibraryWindow::showDifferences);
    connect(&session_, &PedalSession::pedalValuesUnavailable, this,
            &PresetLibraryWindow::showDifferences);
    // updateButtons copies the enabled state of these two actions, and QAction::changed is emitted
    // when that state changes.
    for (QAction* action : {presets_.loadAction(), history_.keepAAction()})
        connect(action, &QAction::changed, this, &PresetLibraryWindow::updateButtons);
}

// The row the list's focus is on: a keyboard reaches it without selecting it.
QString PresetLibraryWindow::selectedPreset() const {
    // With no current row the index is invalid and its data is empty, so the result is an empty
    // string, which every caller treats as "nothing chosen".
    return list_->currentIndex().data(PresetLibrary::RelativePathRole).toString();
}

// Does nothing when the path is not in the library (row -1) or when the search or favourites
// filter hides the row (invalid proxy index).
void PresetLibraryWindow::selectPreset(const QString& relativePath) {
    const int row = library_->rowOf(relativePath);
    if (row < 0) return;
    const QModelIndex index =
        filter_->mapFromSource(library_->index(row, PresetLibrary::NameColumn));
    if (!index.isValid()) return;
    list_->setCurrentIndex(index);
    list_->scrollTo(index);
}

void PresetLibraryWindow::updateButtons() {
    const library::PresetEntry* chosen = library_->entry(selectedPreset());
    // A broken file can still be favourited, renamed, duplicated and deleted, but it cannot be
    // sent.
    const bool preset = chosen && !chosen->broken();
    // Whether a pedal can take a preset is read from the Load Preset action's enabled state, not
    // worked out here.
    const bool pedal = presets_.loadAction()->isEnabled();
    send_->setEnabled(preset && pedal);
    for (QWidget* side : {static_cast<QWidget*>(sideA_), static_cast<QWidget*>(sideB_)})
        side->setEnabled(pedal && history_.keepAAction()->isEnabled());
    for (QWidget* fileAction : {static_cast<QWidget*>(favourite_), static_cast<QWidget*>(rename_),
                                static_cast<QWidget*>(duplicate_), static_cast<QWidget*>(delete_)})
        fileAction->setEnabled(chosen != nullptr);
    newFromPedal_->setEnabled(pedal);
    undoDelete_->setEnabled(deletions_.canUndo());
}

// The preset's values against what the effect window holds for the linked pedal, each
// differing parameter on its scale.
void PresetLibraryWindow::showDifferences() {
    // Cleared first, so every early return leaves an empty table under its caption.
    differences_->clear();
    const library::PresetEntry* chosen = library_->entry(selectedPreset());
    if (!chosen) {
        differencesCaption_->setText(QStringLiteral("Differs from the pedal: choose a preset."));
        return;
    }
    if (chosen->broken()) {
        differencesCaption_->setText(
            QStringLiteral("Differs from the pedal: \"%1\" is not a preset (%2).")
                .arg(chosen->name, chosen->fault));
        return;
    }
    if (!effects_.holdsPedalValues()) {
        differencesCaption_->setText(
            QStringLiteral("Differs from the pedal: link the pedal to compare \"%1\" with it.")
                .arg(chosen->name));
        return;
    }
    const auto& parameters = effects_.parameters();
    // Goes only as far as the shorter of the preset's values and the effect parameters, so any
    // extra values on either side are never compared.
    for (std::size_t i = 0; i < chosen->values->size() && i < parameters.size(); ++i) {
        const std::uint32_t mine = (*chosen->values)[i].value;
        const std::uint32_t pedal = parameters.value(i);
        // The words are compared through PlayerValue for their parameter index, not as raw words.
        // Only parameters that differ there are listed, each shown through WordValueText.
        if (varkunda::protocol::PlayerValue(i, mine) == varkunda::protocol::PlayerValue(i, pedal))
            continue;
        differences_->addTopLevelItem(new QTreeWidgetItem(
            {QString::fromStdString(parameters.name(i)),
             QString::fromStdString(varkunda::protocol::WordValueText(i, mine)),
             QString::fromStdString(varkunda::protocol::WordValueText(i, pedal))}));
    }
    // For example, a count of 1 gives "sets 1 parameter otherwise", a count of 3 gives "3
    // parameters", and 0 gives the "plays now" wording.
    const int count = differences_->topLevelItemCount();
    differencesCaption_->setText(
        count == 0 ? QStringLiteral("Differs from the pedal: \"%1\" is what the pedal plays now.")
                         .arg(chosen->name)
                   : QStringLiteral("Differs from the pedal: \"%1\" sets %2 parameter%3 otherwise.")
                         .arg(chosen->name)
                         .arg(count)
                         .arg(count == 1 ? QString() : QStringLiteral("s")));
}

// Every problem in this window, from the library or from an operation, is shown through the
// context's dialogs.
void PresetLibraryWindow::report(const QString& problem) { context_.dialogs.showMessage(problem); }

void PresetLibraryWindow::sendSelected() {
    const QString chosen = selectedPreset();
    if (chosen.isEmpty()) return;
    // Loads through PresetCommands, the same path Load Preset takes, then redraws the differences
    // at once rather than waiting for a signal.
    presets_.loadPresetFile(library_->filePath(chosen));
    showDifferences();
}

void PresetLibraryWindow::toggleFavourite() {
    const library::PresetEntry* chosen = library_->entry(selectedPreset());
    if (!chosen) return;
    QString error;
    // Sets the opposite of the entry's current favourite flag. Only a failure is handled here.
    if (!library_->setFavourite(chosen->relativePath, !chosen->favourite, &error)) report(error);
}

void PresetLibraryWindow::renameSelected() {
    const QModelIndex current = list_->currentIndex();
    if (!current.isValid()) return;
    // Focus goes to the list first so the editor opens in the view. The editor always opens on the
    // name column, even when the current cell is the folder or date column.
    list_->setFocus();
    list_->edit(current.siblingAtColumn(PresetLibrary::NameColumn));
}

void PresetLibraryWindow::duplicateSelected() {
    const QString chosen = selectedPreset();
    if (chosen.isEmpty()) return;
    const PresetLibrary::Outcome copy = library_->duplicate(chosen);
    // The copy is selected and its name editor opened right away, so the new file can be named at
    // once.
    if (!copy.ok()) return report(copy.error);
    selectPreset(copy.relativePath);
    renameSelected();
}

// Saved as Save Preset saves: the pedal is asked for its values first.
void PresetLibraryWindow::newFromPedal() {
    // Stops, with whatever message RequireLinkedPedal gives, when no pedal is linked.
    if (!RequireLinkedPedal(context_, session_, QStringLiteral("Making a preset"))) return;
    // Asks the pedal for its status first. Whether the request was accepted goes to
    // ValuesReadFromPedal, which decides whether there are values to save.
    const bool accepted = session_.requestStatus() == PedalSession::StatusEnd::Accepted;
    const auto values = presets::ValuesReadFromPedal(context_, effects_, accepted,
                                                     QStringLiteral("No preset was made"));
    if (!values) return;
    const library::PresetEntry* chosen = library_->entry(selectedPreset());
    // The new preset goes into the chosen preset's folder. For "Live/Lead" this is "Live". A
    // preset at the top level gives "." from QFileInfo, which becomes an empty folder, and so does
    // having no preset chosen.
    const QString folder = chosen ? QFileInfo(chosen->relativePath).path() : QString();
    const PresetLibrary::Outcome made = library_->create(
        folder == QStringLiteral(".") ? QString() : folder, {values->begin(), values->end()});
    if (!made.ok()) return report(made.error);
    // The search is cleared and the favourites filter turned off before selecting, because
    // selectPreset cannot reach a row the filter hides.
    search_->clear();
    favouritesOnly_->setChecked(false);
    selectPreset(made.relativePath);
    renameSelected();
}

void PresetLibraryWindow::deleteSelected() {
    const QString chosen = selectedPreset();
    if (chosen.isEmpty()) return;
    QString error;
    // The file is moved before the step is pushed, so a failed move leaves nothing on the undo
    // stack.
    auto trashed = library_->moveToTrash(chosen, &error);
    if (!trashed) return report(error);
    deletions_.push(new DeleteStep(*this, *trashed));
}

// Read again at the drop, so a file changed since it was listed is taken as it is now.
void PresetLibraryWindow::compareWith(bool sideA, const QStringList& relativePaths) {
    // Only the first path is used. An empty first path comes from pressing a side button with no
    // current row.
    if (relativePaths.isEmpty() || relativePaths.first().isEmpty()) return;
    if (!RequireLinkedPedal(context_, session_, QStringLiteral("Comparing a preset"))) return;
    const QString path = library_->filePath(relativePaths.first());
    const library::PresetFileRead read = library::ReadPresetFile(path);
    if (!read.ok()) {
        report(QStringLiteral("Error loading file: ") + read.error);
        return;
    }
    // The values read from disk become side A or side B of the history's comparison.
    history_.compareWithValues(sideA ? EditHistory::Side::A : EditHistory::Side::B,
                               Words(*read.values));
    showDifferences();
}

// Delete in the list (a name being edited has the keys to itself).
bool PresetLibraryWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses sent to the list itself pass this test.
    if (watched == list_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Delete)) {
        deleteSelected();
        // Returning true consumes the key, so the view does not handle Delete as well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PresetLibraryWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Each time the window becomes active, the library is refreshed and the differences redrawn,
    // so both match what the files and the pedal hold at that moment.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        library_->refresh();
        showDifferences();
    }
}
