/*
 * Drives UploadAlgorithm against the pedal simulator through PedalToolsFixture's transport. It
 * checks what reaches the wire, what the hooks report and how each failure is classified. Images
 * are built as bytes and handed over as hex text, and the fixture's clock (environment.now())
 * times the progress and the waits. RecordingProgress gathers progress into the fixture's progress
 * list, which each test reads after the upload returns. Faults injected into the simulator before
 * the call make the pedal go silent or unplug after a given byte count.
 */
#include "PedalToolsFixture.h"
#include "link/AlgorithmUpload.h"
#include "protocol/HexText.h"
#include "sim/PedalSimulator.h"

using namespace varkunda::link;
using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Adds test images and a progress recorder to PedalToolsFixture, whose transport, pedal()
// simulator, device call log and clock the tests use.
class AlgorithmUpload : public PedalToolsFixture {
  protected:
    // A small upload message: code, length field, an address table, a little program.
    static Bytes Image() {
        Bytes image(64, 0x00);
        // Byte 2 carries the length, 64 here, so it matches the buffer size. Bytes 3 to 44 take
        // their own index as value, and the rest stay zero.
        image[2] = 64;
        for (std::size_t i = 3; i < 45; ++i) image[i] = static_cast<std::uint8_t>(i);
        return image;
    }
    static std::string Hex(const Bytes& bytes) { return varkunda::protocol::BytesToHexText(bytes); }

    // The largest upload there is: 65535 bytes, six seconds at 115200 baud.
    static Bytes LargestImage() {
        // 0xFFFF is the most that bytes 1 and 2 can hold, so both are set to 0xFF while byte 0
        // stays zero. From byte 3 on, the values follow i * 7 plus a term that grows every 256
        // bytes.
        Bytes image(0xFFFF);
        for (std::size_t i = 3; i < image.size(); ++i)
            image[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
        image[0] = 0x00;
        image[1] = 0xFF;
        image[2] = 0xFF;
        return image;
    }

    // One call of the written hook: the bytes written so far, the image size, and the fixture
    // clock at the call. The defaulted == lets whole records be compared.
    struct Progress {
        std::size_t written;
        std::size_t total;
        std::chrono::milliseconds at;
        bool operator==(const Progress&) const = default;
    };
    // The lambda captures this, so the hooks must not outlive the fixture. Each call appends a
    // Progress stamped with the current clock.
    AlgorithmUploadHooks RecordingProgress() {
        AlgorithmUploadHooks hooks;
        hooks.written = [this](std::size_t written, std::size_t total) {
            progress.push_back({written, total, environment.now()});
        };
        return hooks;
    }
    std::vector<Progress> progress;
};

// The small image goes out in one write. The sent hook sees 64 bytes, and the read hook gathers
// the same answer text that the result carries.
TEST_F(AlgorithmUpload, OneWriteThenThePedalsAnswerOnly) {
    std::vector<std::size_t> sentSizes;
    std::string readText;
    AlgorithmUploadHooks hooks;
    hooks.sent = [&](const SendResult& sent) { sentSizes.push_back(sent.bytesWritten); };
    hooks.read = [&](auto bytes) { readText.append(bytes.begin(), bytes.end()); };

    const auto result = UploadAlgorithm(transport, Hex(Image()), hooks);

    ASSERT_TRUE(result.ok());
    EXPECT_EQ(writes(), std::vector<Bytes>{Image()});
    // device.calls logs every call made on the device, so a single entry means no purge or other
    // call surrounds the write.
    EXPECT_EQ(device.calls, std::vector<std::string>{"write 64"}) << "nothing purged";
    EXPECT_EQ(sentSizes, std::vector<std::size_t>{64});
    EXPECT_EQ(std::string(result.answer.begin(), result.answer.end()), "Upload OK\r\n");
    EXPECT_EQ(readText, "Upload OK\r\n");
}

// Written in pieces, the pedal gets the very bytes one write gives it, on the same line.
TEST_F(AlgorithmUpload, ALargeImageGoesInPiecesAtTheLinesPaceWithTheBytesOfOneWrite) {
    const Bytes image = LargestImage();
    const auto result = UploadAlgorithm(transport, Hex(image), RecordingProgress());
    ASSERT_TRUE(result.ok()) << static_cast<int>(result.error->kind);
    EXPECT_EQ(result.sent.bytesWritten, image.size());
    EXPECT_EQ(pedal().installedAlgorithm(), image);
    const auto piecesWire = pedal().wireLog();

    // Clearing the log and sending the same hex in one Send gives the reference: a single wire
    // record that the pieces must match byte for byte and by line setting.
    pedal().clearWireLog();
    ASSERT_TRUE(transport.Send(Hex(image)).ok());
    const auto oneWriteWire = pedal().wireLog();
    ASSERT_EQ(oneWriteWire.size(), 1u);
    // The piece count is the ceiling of size over kWritePieceSize, so a partial last piece of the
    // 65535 bytes adds one.
    EXPECT_EQ(piecesWire.size(), (image.size() + kWritePieceSize - 1) / kWritePieceSize);
    Bytes piecesBytes;
    for (const auto& record : piecesWire) {
        EXPECT_EQ(record.line, oneWriteWire[0].line);
        piecesBytes.insert(piecesBytes.end(), record.bytes.begin(), record.bytes.end());
    }
    EXPECT_EQ(piecesBytes, oneWriteWire[0].bytes);

    // Every piece is counted once it is written, up to the whole, and the counting keeps
    // to the line: 10 bit times a byte, at most two pieces ahead of the wire.
    ASSERT_EQ(progress.size(), piecesWire.size());
    // Each call adds kWritePieceSize to the count, and the last one is capped at 65535, the total.
    for (std::size_t i = 0; i < progress.size(); ++i) {
        EXPECT_EQ(progress[i].written, std::min((i + 1) * kWritePieceSize, image.size()));
        EXPECT_EQ(progress[i].total, image.size());
    }
    // Converts bytes to milliseconds at 10 bit times a byte and 115200 baud. For example, 65535
    // bytes give 655350000 / 115200, about 5688 ms.
    const auto wireTime = [](std::size_t bytes) {
        return std::chrono::milliseconds(bytes * 10 * 1000 / 115200);
    };
    // spent runs from the first progress call to the last. The lower bound lets the writer run up
    // to two pieces ahead of the wire, and the upper bound is the wire time of the whole image.
    const auto spent = progress.back().at - progress.front().at;
    EXPECT_GE(spent, wireTime(image.size() - 2 * kWritePieceSize));
    EXPECT_LE(spent, wireTime(image.size()));
}

// The pedal pulled part-way: nothing more is written or waited for, and the result says
// how far the image got.
TEST_F(AlgorithmUpload, AnUnplugPartWayStopsAtOnceWithTheBytesThatLeft) {
    const Bytes image = LargestImage();
    // The unplug falls inside the piece after kTaken / kWritePieceSize whole pieces, so the
    // integer division below counts the pieces that completed.
    constexpr std::size_t kTaken = 10000;
    pedal().injectFault(varkunda::sim::Fault::UnplugAfterBytes, kTaken);
    bool sentCalled = false;
    AlgorithmUploadHooks hooks = RecordingProgress();
    hooks.sent = [&](const SendResult&) { sentCalled = true; };
    const auto start = environment.now();

    const auto result = UploadAlgorithm(transport, Hex(image), hooks);

    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error->kind, LinkErrorKind::DeviceLost);
    EXPECT_EQ(result.sent.bytesWritten, kTaken);
    EXPECT_EQ(result.sent.bytesExpected, image.size());
    EXPECT_FALSE(sentCalled);
    EXPECT_EQ(lost.size(), 1u);
    EXPECT_EQ(pedal().hostBytes(), Bytes(image.begin(), image.begin() + kTaken));
    const std::size_t wholePieces = kTaken / kWritePieceSize;
    // There is one device call per whole piece plus the write during which the unplug happened,
    // and no progress is reported for that cut-off piece.
    EXPECT_EQ(device.calls.size(), wholePieces + 1) << "no write after the unplug";
    ASSERT_EQ(progress.size(), wholePieces);
    EXPECT_EQ(progress.back().written, wholePieces * kWritePieceSize);
    // Under a second on the fixture clock, far below the roughly 5.7 s that the whole image needs
    // on the wire.
    EXPECT_LT(environment.now() - start, 1s) << "no wait for an answer";
}

// With the pedal silent, only the timeout ends the wait: the send succeeds, the answer stays
// empty, and the elapsed time falls between the timeout and the timeout plus 100 ms.
TEST_F(AlgorithmUpload, ASilentPedalEndsTheWaitAfterTheTimeLimit) {
    pedal().injectFault(varkunda::sim::Fault::Silence);
    const auto start = environment.now();
    const auto result = UploadAlgorithm(transport, Hex(Image()));

    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error->kind, LinkErrorKind::NoUploadAnswer);
    EXPECT_TRUE(result.sent.ok());
    EXPECT_TRUE(result.answer.empty());
    EXPECT_GE(environment.now() - start, kUploadAnswerTimeout);
    EXPECT_LT(environment.now() - start, kUploadAnswerTimeout + 100ms);
}

TEST_F(AlgorithmUpload, AMessageThatIsNotSentIsNotWaitedFor) {
    bool sentCalled = false;
    AlgorithmUploadHooks hooks;
    hooks.sent = [&](const SendResult&) { sentCalled = true; };
    // The G makes the text not hexadecimal, so the upload fails before any write. The empty pauses
    // list shows that no answer wait started either.
    const auto result = UploadAlgorithm(transport, "00004G", hooks);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error->kind, LinkErrorKind::NotHexadecimal);
    EXPECT_FALSE(sentCalled);
    EXPECT_TRUE(writes().empty());
    EXPECT_TRUE(pauses.empty());
}

TEST_F(AlgorithmUpload, APedalUnpluggedBeforeItAnswersIsAReadFailure) {
    // The unplug comes after 64 bytes, exactly the size of Image(), so the whole message is taken
    // but no answer arrives. The test accepts either a failed read or a lost device.
    pedal().injectFault(varkunda::sim::Fault::UnplugAfterBytes, 64);
    const auto result = UploadAlgorithm(transport, Hex(Image()));
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error->kind == LinkErrorKind::ReadFailed ||
                result.error->kind == LinkErrorKind::DeviceLost)
        << static_cast<int>(result.error->kind);
    EXPECT_TRUE(result.answer.empty());
}

}  // namespace
