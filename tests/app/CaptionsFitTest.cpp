// Every caption and list entry of the main window, the effect window and the console
// is whole in every look, at start-up and after switching looks.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>

#include "EditorHarness.h"
#include "effects/ArcDial.h"
#include "effects/EffectWindow.h"
#include "effects/ToggleSwitch.h"
#include "link/backends/SimulatedD2xx.h"
#include "ui/Styles.h"
#include "ui/WrappingButton.h"

namespace {

// The smallest text that stays legible, in pixels.
constexpr int kSmallestTextPixels = 9;

// Identifies a widget in a report as window title / object name (or class name when the object has
// none) / the quoted text.
QString nameOf(const QWidget* widget, const QString& text) {
    const QString window = widget->window()->windowTitle();
    const QString name =
        widget->objectName().isEmpty() ? widget->metaObject()->className() : widget->objectName();
    return QStringLiteral("%1 / %2 \"%3\"").arg(window, name, text);
}

// Collects every text that does not fit its place, one line each.
class FitReport {
  public:
    // Reports an empty text as nothing. Any other text needs a pixel-sized font of at least 9 px.
    // Wrapped text needs each word to fit the width and the wrapped block to fit the height.
    // Unwrapped text needs its single line to fit both the width and the height.
    void text(const QWidget* widget, const QString& text, const QFont& font, const QRect& area,
              bool wraps = false) {
        if (text.isEmpty()) return;
        const QFontMetrics metrics(font);
        const QString who = nameOf(widget, text);
        // QFontInfo gives the resolved pixel size, so it is measured even when the font was set in
        // points.
        const int pixels = QFontInfo(font).pixelSize();
        if (font.pixelSize() <= 0) problem(who + " has a font in points, not pixels");
        if (pixels < kSmallestTextPixels)
            problem(who + QStringLiteral(" is %1 px, too small to read").arg(pixels));
        if (wraps) {
            // Empty parts are skipped, so a double space does not produce an empty word to
            // measure.
            for (const QString& word : text.split(u' ', Qt::SkipEmptyParts))
                if (metrics.horizontalAdvance(word) > area.width())
                    problem(who + QStringLiteral(": \"%1\" is %2 px wide, the place %3 px")
                                      .arg(word)
                                      .arg(metrics.horizontalAdvance(word))
                                      .arg(area.width()));
            // The wrapped text's height is taken from its bounding rectangle within the area's
            // width.
            const QRect needed =
                metrics.boundingRect(area, Qt::AlignCenter | Qt::TextWordWrap, text);
            if (needed.height() > area.height())
                problem(who + QStringLiteral(" needs %1 px in height wrapped, the place has %2")
                                  .arg(needed.height())
                                  .arg(area.height()));
            return;
        }
        // One line is as wide as its horizontal advance and as tall as the font's line height.
        const QSize needed(metrics.horizontalAdvance(text), metrics.height());
        if (needed.width() > area.width() || needed.height() > area.height())
            problem(who + QStringLiteral(" needs %1 x %2 px, the place is %3 x %4")
                              .arg(needed.width())
                              .arg(needed.height())
                              .arg(area.width())
                              .arg(area.height()));
    }
    void problem(const QString& line) { lines_.append(line); }
    QString lines() const { return lines_.join(u'\n'); }
    bool empty() const { return lines_.isEmpty(); }

  private:
    QStringList lines_;
};

void checkLabel(FitReport& report, const QLabel* label) {
    const int margin = label->margin();
    // The text area is the contents rectangle shrunk by the label's margin on every side.
    const QRect area = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    report.text(label, label->text(), label->font(), area, label->wordWrap());
}

void checkButton(FitReport& report, const QAbstractButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    // Check boxes and radio buttons measure their text area apart from the indicator. Every other
    // button, WrappingButton included, uses the push-button contents area.
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(button)) contents = QStyle::SE_CheckBoxContents;
    if (qobject_cast<const QRadioButton*>(button)) contents = QStyle::SE_RadioButtonContents;
    const QRect area = button->style()->subElementRect(contents, &option, button);
    report.text(button, button->text(), button->font(), area,
                qobject_cast<const WrappingButton*>(button) != nullptr);
}

// The shown entry fits the field, and the open list shows every entry whole and no more
// rows than the list allows.
void checkDropDown(FitReport& report, QComboBox* list) {
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = list->isEditable();
    // Every entry is checked against the edit field, because any one of them may be the shown
    // entry.
    const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                      QStyle::SC_ComboBoxEditField, list);
    for (int i = 0; i < list->count(); ++i)
        report.text(list, list->itemText(i), list->font(), field);

    // The popup is opened only to measure its view, and `hidePopup` closes it again before the
    // function returns.
    list->showPopup();
    QAbstractItemView* view = list->view();
    const int needed = view->sizeHintForColumn(0);
    if (needed > view->viewport()->width())
        report.problem(nameOf(list, {}) + QStringLiteral(" open list needs %1 px, shows %2")
                                              .arg(needed)
                                              .arg(view->viewport()->width()));
    const int rowHeight = view->sizeHintForRow(0);
    // The shown row count is the viewport height divided by the first row's height. For example, a
    // 240 px viewport with 20 px rows shows 12. A zero row height counts as 0 rows.
    const int rowsShown = rowHeight > 0 ? view->viewport()->height() / rowHeight : 0;
    // With 5 entries and at most 12 visible rows, the list should show exactly 5 rows, with 30
    // entries, exactly 12.
    const int rowsWanted = std::min(list->count(), list->maxVisibleItems());
    if (rowsShown != rowsWanted)
        report.problem(
            nameOf(list, {}) +
            QStringLiteral(" open list shows %1 rows, not %2").arg(rowsShown).arg(rowsWanted));
    list->hidePopup();
}

void checkListBox(FitReport& report, const QListWidget* list) {
    const QRect viewport = list->viewport()->rect();
    for (int i = 0; i < list->count(); ++i) {
        const QString text = list->item(i)->text();
        report.text(list, text, list->font(), viewport);
        // The item's size hint includes its margins, so it can exceed the text width checked just
        // above.
        const QSize needed = list->sizeHintForIndex(list->model()->index(i, 0));
        if (needed.width() > viewport.width())
            report.problem(nameOf(list, text) +
                           QStringLiteral(" needs %1 px with its margins, the list shows %2")
                               .arg(needed.width())
                               .arg(viewport.width()));
    }
}

// Menu titles that do not fit the bar move into an overflow button.
void checkMenuBar(FitReport& report, const QMenuBar* bar) {
    for (QAction* title : bar->actions()) {
        const QRect place = bar->actionGeometry(title);
        // A title with empty geometry, or one that lies outside the bar, counts as pushed off the
        // bar.
        if (place.isEmpty() || !bar->rect().contains(place))
            report.problem(nameOf(bar, title->text()) + " is not on the menu bar");
        report.text(bar, title->text(), bar->font(), place);
    }
}

void checkWindow(FitReport& report, QWidget* window) {
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // Widgets hidden within their window are skipped, so pages and panels that are not shown
        // do not fail the test.
        if (!widget->isVisibleTo(window)) continue;
        if (auto* label = qobject_cast<QLabel*>(widget)) checkLabel(report, label);
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) checkButton(report, button);
        if (auto* list = qobject_cast<QComboBox*>(widget)) checkDropDown(report, list);
        if (auto* list = qobject_cast<QListWidget*>(widget)) checkListBox(report, list);
        if (auto* bar = qobject_cast<QMenuBar*>(widget)) checkMenuBar(report, bar);
        // An ArcDial's label is checked against the whole dial rectangle.
        if (auto* dial = qobject_cast<ArcDial*>(widget))
            report.text(dial, dial->label(), dial->font(),
                        QRect(0, 0, dial->width(), dial->height()));
    }
}

// Every text's font, keyed by where it is shown.
QMap<QString, QString> fontsOf(const QList<QWidget*>& windows) {
    QMap<QString, QString> fonts;
    for (QWidget* window : windows)
        for (QWidget* widget : window->findChildren<QWidget*>())
            fonts[nameOf(widget, QString::number(quintptr(widget)))] = widget->font().toString();
    return fonts;
}

// The editor linked to a software pedal, so the labels show what a pedal makes them
// show, with its three windows open.
class OpenEditor {
  public:
    explicit OpenEditor(int look) : editor(&device) {
        // The look is written to style.txt before `start`, so start-up applies it rather than the
        // Look menu.
        EditorHarness::writeFile(editor.makerFile("style.txt"), QByteArray::number(look));
        editor.start();
        editor.main().show();
        editor.item("Link")->trigger();
        // A value played but not kept shows the not-saved marks and status line too.
        auto* gate = find::Child<ToggleSwitch>(editor.app().effectWindow(), "swtNoiseGateStatus");
        // Flipping the switch plays a value without keeping it, which brings out the not-saved
        // texts as well.
        gate->setOn(!gate->isOn());
        editor.console().show();
    }
    QList<QWidget*> windows() {
        return {&editor.main(), &editor.app().effectWindow(), &editor.console()};
    }
    QString misfits() {
        FitReport report;
        for (QWidget* window : windows()) {
            // Polishing first makes sure the style's fonts and sizes are in place before anything
            // is measured.
            window->ensurePolished();
            checkWindow(report, window);
        }
        return report.lines();
    }
    // As the Look menu does; the menu offers Style_0 .. Style_6 only.
    void switchTo(int look) {
        // Looks past the menu's items are applied directly through ApplyStyle.
        if (look < kLookItemCount)
            editor.item("Look")->menu()->actions().at(look)->trigger();
        else
            ApplyStyle(editor.resources, look);
    }

    // `device` is declared before `editor`, so it exists when the editor is built with its address
    // and outlives the editor.
    varkunda::link::SimulatedD2xx device;
    EditorHarness editor;
};

class CaptionsFit : public ::testing::TestWithParam<int> {};

TEST_P(CaptionsFit, AtStartUpAfterASwitchAndBackWithTheSameFonts) {
    const int look = GetParam();
    OpenEditor editor(look);
    // These assertions pin the start-up state, so that a failure below concerns fit alone.
    ASSERT_EQ(AppliedStyleIndex(), look);
    EffectWindow& effects = editor.editor.app().effectWindow();
    ASSERT_TRUE(effects.isVisible());
    ASSERT_TRUE(editor.editor.label("algorithmVersion").endsWith("0014"));
    ASSERT_EQ(find::Child<QComboBox>(effects, "cmbVariableWavePitch")->maxVisibleItems(), 12);
    EXPECT_EQ(editor.misfits().toStdString(), "") << "look " << look << " at start-up";
    const auto startUpFonts = fontsOf(editor.windows());

    // The other look wraps around, so look 7 is followed by look 0.
    const int other = (look + 1) % 8;
    editor.switchTo(other);
    EXPECT_EQ(editor.misfits().toStdString(), "") << "look " << other << " after a switch";

    editor.switchTo(look);
    EXPECT_EQ(editor.misfits().toStdString(), "") << "look " << look << " switched back";
    // Switching away and back must leave every widget with the fonts it had at start-up.
    EXPECT_EQ(fontsOf(editor.windows()), startUpFonts) << "look " << look;
}

// Runs the test once for each look from 0 to 7.
INSTANTIATE_TEST_SUITE_P(Looks, CaptionsFit, ::testing::Range(0, 8));

}  // namespace
