#pragma once

#include <QObject>
#include <QString>
#include <QVector>

// The debug console's log as the rest of the editor writes it. Lines written before
// the console window exists are kept until it takes them, so nothing of the start-up
// is lost; afterwards each line goes straight to the window.
class ConsoleLog : public QObject {
    Q_OBJECT

public:
    struct Line {
        QString text;
        bool scroll;  // the view follows the end of the log, when it follows at all
    };

    using QObject::QObject;

    // Appends `text` as one new line.
    void print(const QString& text);
    // Appends a line without scrolling the view.
    void appendDirect(const QString& text);

    // The lines kept so far; from now on each line is only signalled.
    QVector<Line> takeBacklog();

signals:
    void lineAdded(const QString& text, bool scroll);

private:
    void add(const QString& text, bool scroll);

    bool viewAttached_ = false;
    QVector<Line> backlog_;
};
