#pragma once

#include <string>

#include "link/BootloaderClient.h"

// A failed bootloader run in the player's words, for the editor and the command-line
// tool: one sentence naming the failed step and, where there is one, the chunk counted
// from 1 and of how many ("The written data of chunk 150 of 208 was not acknowledged.").
// A std::string, as its callers have always taken it.
std::string BootloaderErrorText(const varkunda::link::BootloaderError& error);
