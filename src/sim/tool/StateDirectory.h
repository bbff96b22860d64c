#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sim/PedalSimulator.h"

namespace varkunda::simtool {

// The pedal's flash and its two EEPROMs kept in files in one directory, so that the
// software pedal keeps its memory across runs as a real one keeps it across power
// cycles. Each file is replaced whole (a temporary file renamed over it), so a program
// killed at any moment leaves either the old bytes or the new ones.
class StateDirectory {
  public:
    explicit StateDirectory(std::string path) : path_(std::move(path)) {}

    // Creates the directory if missing and starts the pedal from the files in it; files
    // that are missing are written from the pedal's start state. Returns whether kept
    // memory was loaded, or a one-line message (a damaged file: nothing is written).
    struct Opened {
        bool loaded = false;
        std::optional<std::string> error;
    };
    Opened open(sim::PedalSimulator& pedal);

    // Writes the files of the memories that changed since the last write; a one-line
    // message when a file cannot be written.
    std::optional<std::string> keep(const sim::PedalSimulator& pedal);

  private:
    std::optional<std::string> write(const sim::PedalSimulator& pedal, int file);

    std::string path_;
    std::uint64_t revisions_[3] = {};
};

}  // namespace varkunda::simtool
