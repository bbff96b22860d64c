#pragma once

// Finding the editor's controls the way a player does: menu items and buttons by their
// captions, the other widgets by their object names. A control that is not there is a
// test failure, never a crash.

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace find {

namespace detail {
inline QAction* ItemIn(const QList<QAction*>& actions, const QString& caption) {
    for (QAction* action : actions) {
        if (action->text() == caption) return action;
        if (QMenu* menu = action->menu())
            if (QAction* found = ItemIn(menu->actions(), caption)) return found;
    }
    return nullptr;
}
}  // namespace detail

// A menu item by its caption without the & of its Alt key, in the bar's menus and their
// submenus; the first one found.
inline QAction* MenuItem(QMainWindow& window, const QString& caption) {
    QAction* found = detail::ItemIn(window.menuBar()->actions(), caption);
    if (!found) {
        for (QAction* title : window.menuBar()->actions())
            if (title->text().remove(u'&') == caption) found = title;
    }
    if (!found) ADD_FAILURE() << "no menu item " << caption.toStdString();
    return found;
}

// A menu item whose caption starts with `prefix`, for items that show a value after
// their caption ("Device Serial: ", "Editor Version: "); the first one found.
inline QAction* MenuItemStartingWith(QMainWindow& window, const QString& prefix) {
    QList<QAction*> pending = window.menuBar()->actions();
    while (!pending.isEmpty()) {
        QAction* action = pending.takeFirst();
        if (action->text().startsWith(prefix)) return action;
        if (QMenu* menu = action->menu()) pending += menu->actions();
    }
    ADD_FAILURE() << "no menu item starting with " << prefix.toStdString();
    return nullptr;
}

// The menu a title names ("File", "Settings"...).
inline QMenu* Menu(QMainWindow& window, const QString& title) {
    for (QAction* action : window.menuBar()->actions())
        if (action->text().remove(u'&') == title) return action->menu();
    ADD_FAILURE() << "no menu " << title.toStdString();
    return nullptr;
}

inline QPushButton* Button(QWidget& window, const QString& caption) {
    for (QPushButton* button : window.findChildren<QPushButton*>())
        if (button->text() == caption) return button;
    ADD_FAILURE() << "no button " << caption.toStdString();
    return nullptr;
}

template <typename Widget>
Widget* Child(QObject& root, const QString& name) {
    auto* found = root.findChild<Widget*>(name);
    if (!found) ADD_FAILURE() << "no " << name.toStdString();
    return found;
}

}  // namespace find
