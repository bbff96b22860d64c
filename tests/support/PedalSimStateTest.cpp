// varkunda-pedal-sim --state: the pedal's memory kept in files across runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PedalSimProcess.h"

namespace {

using namespace varkunda::simtool;
namespace fs = std::filesystem;

constexpr std::size_t kFlashSize = 128 * 1024;

class PedalSimState : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "varkunda-state-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the buffer it is given, so `pattern` holds the created
        // folder's name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        // The state folder inside `root` is left for the program to create; TearDown removes the
        // whole tree.
        state = (root / "pedal").string();
    }
    void TearDown() override { fs::remove_all(root); }

    std::string FileBytes(const std::string& name) const {
        std::ifstream stream(fs::path(state) / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    }

    fs::path root;
    std::string state;  // not there until the program makes it
};

std::string WithChecksum(std::string bytes) {
    // A single byte is followed by its complement, and longer input by the XOR of all its bytes.
    // Address(0x08000100) gives 08 00 01 00, whose XOR is 09, and a lone FF gets 00.
    char sum = bytes.size() == 1 ? static_cast<char>(~bytes[0]) : 0;
    if (bytes.size() > 1)
        for (char byte : bytes) sum = static_cast<char>(sum ^ byte);
    return bytes + sum;
}

std::string Address(std::uint32_t address) {
    // The most significant byte comes first.
    return {static_cast<char>(address >> 24), static_cast<char>(address >> 16),
            static_cast<char>(address >> 8), static_cast<char>(address)};
}

std::string Chunk(int index) { return std::string(256, static_cast<char>(0x10 + index)); }

// One exchange with the bootloader: `bytes` sent, `answer` bytes read back.
std::string Exchange(int fd, const std::string& bytes, std::size_t answer = 1) {
    // A short write returns an empty string, which then fails the comparison with kAck.
    if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return {};
    return ReadBytes(fd, answer);
}

const std::string kAck = "\x79";
const std::string kNack = "\x1F";

TEST_F(PedalSimState, AnUpgradeStoppedPartWayKeepsTheChunksWrittenBeforeIt) {
    {
        PedalSimProcess pedal(
            {"--bootloader", "--no-pacing", "--state", state, "--fault", "write-nack:3"});
        const int fd = OpenRaw(pedal.firstLine());
        ASSERT_GE(fd, 0);
        ASSERT_EQ(Exchange(fd, "\x7F"), kAck);
        ASSERT_EQ(Exchange(fd, "\x43\xBC"), kAck);
        ASSERT_EQ(Exchange(fd, std::string("\xFF\x00", 2)), kAck) << "global erase";
        for (int index = 0; index < 3; ++index) {
            ASSERT_EQ(Exchange(fd, "\x31\xCE"), kAck);
            // Chunks are placed 256 bytes apart from 0x08000000.
            ASSERT_EQ(Exchange(fd, WithChecksum(Address(0x08000000 + 256 * index))), kAck);
            const std::string answer = Exchange(fd, WithChecksum("\xFF" + Chunk(index)));
            EXPECT_EQ(answer, index < 2 ? kAck : kNack) << "chunk " << index;
        }
        close(fd);
    }  // SIGKILL: no chance to write anything on the way out

    // The process had no chance to save anything on exit, so these bytes reached flash.bin as the
    // chunks were accepted.
    const std::string flash = FileBytes("flash.bin");
    ASSERT_EQ(flash.size(), kFlashSize);
    EXPECT_EQ(flash.substr(0, 512), Chunk(0) + Chunk(1));
    EXPECT_EQ(flash.find_first_not_of('\xFF', 512), std::string::npos) << "erased after them";

    PedalSimProcess restarted({"--bootloader", "--no-pacing", "--state", state});
    const int fd = OpenRaw(restarted.firstLine());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(Exchange(fd, "\x7F"), kAck);
    ASSERT_EQ(Exchange(fd, "\x11\xEE"), kAck);
    ASSERT_EQ(Exchange(fd, WithChecksum(Address(0x08000100))), kAck);
    // The 257 bytes are the ACK and the second chunk, read back from the kept flash.
    EXPECT_EQ(Exchange(fd, WithChecksum("\xFF"), 257), kAck + Chunk(1));
    close(fd);
    EXPECT_EQ(restarted.terminate(), 0);
}

TEST_F(PedalSimState, AStateFileOfTheWrongSizeIsRefusedAndLeftAsItWas) {
    fs::create_directories(state);
    const std::string damaged(1000, '\x5A');
    std::ofstream(fs::path(state) / "eeprom-51.bin", std::ios::binary) << damaged;
    PedalSimProcess pedal({"--no-pacing", "--state", state});
    // A wrong-size file stops the program before it prints its first line, with exit status 2, and
    // flash.bin is never written.
    EXPECT_EQ(pedal.firstLine(), "");
    EXPECT_EQ(pedal.terminate(), 2);
    EXPECT_EQ(FileBytes("eeprom-51.bin"), damaged);
    EXPECT_FALSE(fs::exists(fs::path(state) / "flash.bin")) << "nothing written";
}

}  // namespace
