#pragma once

#include <QString>

#include "protocol/PresetFile.h"

// Why a preset file is refused, naming its first bad line, in the player's words
// ("line 3 holds \"0000XY12\", not a value of 8 hexadecimal digits"); empty for a file
// that was read.
QString PresetFileRefusalText(const varkunda::protocol::PresetReadResult& result);
