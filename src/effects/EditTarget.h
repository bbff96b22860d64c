#pragma once

#include <QString>
#include <cstddef>

#include "effects/EditedValues.h"

// What the edit history needs of the window whose edits it keeps.
class EditTarget {
public:
    virtual ~EditTarget() = default;

    // The values and dial positions shown now.
    virtual EditedValues currentValues() const = 0;
    // Puts back every parameter whose value or dial position differs from `values`;
    // each sends as the player's change of its control does (a dial at once when
    // `immediately`, otherwise through its send timer).
    virtual void restoreValues(const EditedValues& values, bool immediately) = 0;
    // The control of a parameter as the player knows it, and whether it is a dial.
    virtual QString controlName(std::size_t parameter) const = 0;
    virtual bool isDial(std::size_t parameter) const = 0;
    // The side of an A/B comparison shown in the window's caption (" [A]", " [B]"), or
    // none: the mark follows the rest of the caption, which the window keeps.
    virtual void setComparisonMark(const QString& mark) = 0;
};
