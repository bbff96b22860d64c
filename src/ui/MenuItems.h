#pragma once

#include <QAction>
#include <QObject>

// Connects a check item whose mark belongs to its handler: the toggle Qt makes on a
// click is undone before the handler runs.
template <typename Handler>
void ConnectWithoutAutoCheck(QAction* action, QObject* receiver, Handler handler) {
    QObject::connect(action, &QAction::triggered, receiver, [action, handler](bool checked) {
        if (action->isCheckable()) action->setChecked(!checked);
        handler();
    });
}
