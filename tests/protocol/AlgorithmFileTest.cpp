/*
 * Checks the validation of algorithm upload messages. Message builds a buffer with a command byte
 * and a big-endian 16-bit length field, CheckAlgorithmFile judges it, and the tests compare the
 * reported fault, length field and size. The two-argument form takes the bytes read so far
 * together with the whole file's size, so a file longer than what was read can still be judged.
 */
#include <gtest/gtest.h>

#include <vector>

#include "protocol/AlgorithmFile.h"

using namespace varkunda::protocol;
using Bytes = std::vector<std::uint8_t>;

namespace {

// An upload message of `size` bytes whose length field says `lengthField`.
Bytes Message(std::size_t size, std::size_t lengthField, std::uint8_t code = 0x00) {
    Bytes bytes(size, 0x5A);
    if (size > 0) bytes[0] = code;
    // Most significant byte first: a field of 4352 (0x1100) is stored as 0x11 then 0x00. Each
    // header write is skipped when size is too small, so sizes below 3 give partial headers.
    if (size > 1) bytes[1] = static_cast<std::uint8_t>(lengthField >> 8);
    if (size > 2) bytes[2] = static_cast<std::uint8_t>(lengthField & 0xFF);
    return bytes;
}

// From the header and address table up to what the 16-bit length field can say.
TEST(AlgorithmFile, AMessageWhoseLengthFieldIsItsSizeMayBeSent) {
    for (std::size_t size : {std::size_t{45}, std::size_t{4352}, std::size_t{65535}}) {
        const auto check = CheckAlgorithmFile(Message(size, size));
        EXPECT_TRUE(check.ok()) << size;
        EXPECT_EQ(check.lengthField, size);
    }
    EXPECT_EQ(kAlgorithmMessageLimit, 65535u);
    EXPECT_EQ(kAlgorithmMessageMinimum, 45u);
}

TEST(AlgorithmFile, EachFaultIsNamedWithTheFilesWholeSize) {
    struct Case {
        const char* what;
        Bytes start;             // what was read of the file
        std::uint64_t fileSize;  // the whole file
        AlgorithmFileFault fault;
    };
    // 65536 bytes is one past kAlgorithmMessageLimit. The same buffer also stands for a 70000-byte
    // file read only that far.
    const Bytes readToTheLimit = Message(65536, 0);
    // A field of 0x0011 is stored as 0x00, 0x11. A reader taking the low byte first would see
    // 0x1100, which is 4352 and would wrongly match, so that case pins the byte order.
    const Case cases[] = {
        {"empty", {}, 0, AlgorithmFileFault::Empty},
        {"one byte", {0x00}, 1, AlgorithmFileFault::TooShort},
        {"a header alone", Message(3, 3), 3, AlgorithmFileFault::TooShort},
        {"one byte short of the address table", Message(44, 44), 44, AlgorithmFileFault::TooShort},
        {"one byte over the limit", readToTheLimit, 65536, AlgorithmFileFault::TooLarge},
        {"far over the limit, read only to it", readToTheLimit, 70000,
         AlgorithmFileFault::TooLarge},
        {"another command", Message(4352, 4352, 0x02), 4352, AlgorithmFileFault::NotAnUpload},
        {"another command, one byte", {0x05}, 1, AlgorithmFileFault::NotAnUpload},
        {"field says more", Message(4352, 4353), 4352, AlgorithmFileFault::LengthMismatch},
        {"field says less", Message(4352, 0x1000), 4352, AlgorithmFileFault::LengthMismatch},
        {"field read LSB first", Message(4352, 0x0011), 4352, AlgorithmFileFault::LengthMismatch},
        {"read short of the file", Message(4000, 4352), 4352, AlgorithmFileFault::LengthMismatch},
    };
    for (const Case& c : cases) {
        const auto check = CheckAlgorithmFile(c.start, c.fileSize);
        ASSERT_TRUE(check.fault.has_value()) << c.what;
        EXPECT_EQ(*check.fault, c.fault) << c.what;
        // size echoes the whole file size in every case, even when fewer bytes were read, as in
        // the 70000-byte case.
        EXPECT_EQ(check.size, c.fileSize) << c.what;
    }
}

}  // namespace
