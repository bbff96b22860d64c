/*
 * Keeps the simulated pedal's flash and its two EEPROMs in three files and loads them back. open
 * reads whichever files exist and fills any absent memory from the pedal's current contents. It
 * then passes all three memories to restoreMemory, records each memory's revision and writes each
 * file that is absent. keep compares each memory's current revision with the recorded one and
 * rewrites only the files whose revision moved. Every write goes to a dot-prefixed temporary file,
 * which is then renamed over the real one. open has to run first, because keep compares against
 * the revisions that open records.
 */
#include "StateDirectory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "sim/Eeprom.h"
#include "sim/Flash.h"

namespace varkunda::simtool {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One state file: its name inside the directory and the exact byte count it must have; open
// refuses a file of any other length.
struct StateFile {
    const char* name;
    std::size_t size;
};
// The order of this table is the file index used everywhere below: 0 is the flash, 1 the settings
// EEPROM and 2 the data EEPROM, as in Memory and Revision.
constexpr StateFile kFiles[] = {{"flash.bin", sim::kFlashSize},
                                {"eeprom-50.bin", sim::kEepromSize},
                                {"eeprom-51.bin", sim::kEepromSize}};
// Must match the number of entries in kFiles and the size of revisions_ in the class.
constexpr int kFileCount = 3;

// File 0 reads the whole flash from kFlashStart; files 1 and 2 take the settings and data EEPROM.
Bytes Memory(const sim::PedalSimulator& pedal, int file) {
    if (file == 0) return pedal.readFlash(sim::kFlashStart, sim::kFlashSize);
    return pedal.eeprom(file == 1 ? sim::kSettingsEeprom : sim::kDataEeprom);
}

// A changed value for a memory is how keep decides that its file must be rewritten.
std::uint64_t Revision(const sim::PedalSimulator& pedal, int file) {
    if (file == 0) return pedal.flashRevision();
    return pedal.eepromRevision(file == 1 ? sim::kSettingsEeprom : sim::kDataEeprom);
}

// Loops over partial writes and retries on EINTR; returns errno's text on failure, nullopt once
// every byte is written.
std::optional<std::string> WriteAll(int fd, const Bytes& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::strerror(errno);
        done += static_cast<std::size_t>(n);
    }
    return std::nullopt;
}

}  // namespace

StateDirectory::Opened StateDirectory::open(sim::PedalSimulator& pedal) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_directories(path_, error);
    // The is_directory check also refuses a path that exists as something other than a directory.
    if (error || !fs::is_directory(path_))
        return {.error = "cannot use " + path_ + " as the state directory: " +
                         (error ? error.message() : "not a directory")};
    // Contents of the files read so far, by index; an empty slot stands for a file that was
    // absent.
    std::optional<Bytes> kept[kFileCount];
    bool loaded = false;  // any file was there
    for (int file = 0; file < kFileCount; ++file) {
        const fs::path path = fs::path(path_) / kFiles[file].name;
        if (!fs::exists(path, error)) continue;
        std::ifstream stream(path, std::ios::binary);
        Bytes bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        // Stopping at end of file leaves the stream not good but at eof, which is the normal end
        // here; only other failures count.
        if (!stream.good() && !stream.eof())
            return {.error = "cannot read state file " + path.string()};
        // A wrong size ends open before anything is restored or written, so every file stays as
        // found.
        if (bytes.size() != kFiles[file].size)
            return {.error = "state file " + path.string() +
                             " is damaged: " + std::to_string(bytes.size()) + " bytes, not " +
                             std::to_string(kFiles[file].size)};
        kept[file] = std::move(bytes);
        loaded = true;
    }
    // When at least one file was present, the absent ones take the pedal's current memory so that
    // restoreMemory gets all three. When none was present, restoreMemory is not called.
    if (loaded) {
        for (int file = 0; file < kFileCount; ++file)
            if (!kept[file]) kept[file] = Memory(pedal, file);
        pedal.restoreMemory(*kept[0], *kept[1], *kept[2]);
    }
    // Revisions are recorded after restoring, so the first keep does not rewrite the files just
    // loaded. Only absent files are written here.
    for (int file = 0; file < kFileCount; ++file) {
        revisions_[file] = Revision(pedal, file);
        if (fs::exists(fs::path(path_) / kFiles[file].name)) continue;
        if (auto failed = write(pedal, file)) return {.error = failed};
    }
    return {.loaded = loaded, .error = std::nullopt};
}

std::optional<std::string> StateDirectory::keep(const sim::PedalSimulator& pedal) {
    for (int file = 0; file < kFileCount; ++file) {
        const std::uint64_t revision = Revision(pedal, file);
        // The revision is recorded only after a successful write, so a file that failed is tried
        // again on the next keep; a failure also skips the remaining files for this call.
        if (revision == revisions_[file]) continue;
        if (auto failed = write(pedal, file)) return failed;
        revisions_[file] = revision;
    }
    return std::nullopt;
}

// No fsync: the files have to outlive the program, not the machine, and an upgrade
// rewrites the flash file once per chunk.
std::optional<std::string> StateDirectory::write(const sim::PedalSimulator& pedal, int file) {
    const std::string path = path_ + "/" + kFiles[file].name;
    const std::string temporary = path_ + "/." + kFiles[file].name + ".new";
    // O_TRUNC empties a temporary file left over from an earlier run before the new bytes go in.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return "cannot write state file " + temporary + ": " + std::strerror(errno);
    auto failed = WriteAll(fd, Memory(pedal, file));
    // A close error is reported only when writing succeeded, so the first error is the one
    // returned.
    if (::close(fd) != 0 && !failed) failed = std::strerror(errno);
    // The rename runs only after all bytes are written and the file is closed; it replaces the
    // real file in one step.
    if (!failed && std::rename(temporary.c_str(), path.c_str()) != 0) failed = std::strerror(errno);
    // On any failure the temporary file is removed, and the real file keeps its previous bytes.
    if (!failed) return std::nullopt;
    ::unlink(temporary.c_str());
    return "cannot write state file " + path + ": " + *failed;
}

}  // namespace varkunda::simtool
