#pragma once

#include <QAccessibleTextInterface>
#include <QRect>
#include <QString>

// The text interface of a control whose text is one read-only line: what a screen reader
// speaks as the control's value. The control gives the line; nothing is selectable.
class ReadOnlyAccessibleText : public QAccessibleTextInterface {
  public:
    void selection(int, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override {
        return spokenText().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(spokenText().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

  protected:
    virtual QString spokenText() const = 0;
};
