#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>

// Parameter values as the player reads and types them: each parameter's one scale (a
// level, a step, on/off, a pitch), as the window and screen readers show it too.
namespace varkunda::cli {

// The parameter of that name, in any case.
std::optional<std::size_t> ParameterIndexOf(const QString& name);

// "512", "12", "on", "off", "+7"; "-" for a word the parameter cannot hold.
QString ShownValue(std::size_t parameter, std::uint32_t value);
// The same value as a number (on 1, off 0); nothing for a word the parameter cannot hold.
std::optional<int> PlayerValueOf(std::size_t parameter, std::uint32_t value);

struct TypedValue {
    std::optional<std::uint32_t> value;
    QString error;  // why the text was refused
};

// The word to send for `text`: a value on the parameter's scale, or raw:0xHHHHHHHH with
// a word the parameter can hold (a stepped dial's step number sets that step). Anything
// else is refused.
TypedValue ParseParameterValue(std::size_t parameter, const QString& text);

}  // namespace varkunda::cli
