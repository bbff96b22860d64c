#pragma once

#include <QAccessible>

class QWidget;

// What assistive tools (Orca, NVDA) are told a widget is, where Qt's own guess misleads
// them: an outlined QFrame would be a top-level "frame", a window made of a plain QWidget
// a "filler". The widget keeps its Qt class; only its accessible role changes. Set the
// role right after creating the widget, before anything asks for its accessible object.
void SetAccessibleRole(QWidget& widget, QAccessible::Role role);

// Lets assistive tools read a drop-down list's chosen entry as its value and its text,
// which Orca speaks for a list that is closed.
void InstallComboBoxAccessibility();
