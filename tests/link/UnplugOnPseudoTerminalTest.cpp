// The software pedal's program ends under a linked port, as a pedal pulled out: the link
// finds the device lost at the editor's polling pace, and the hung-up port then costs
// nothing while the editor goes on running.
#include <gtest/gtest.h>

#ifdef VARKUNDA_PEDAL_SIM_PATH

#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <functional>
#include <optional>

#include "PseudoTerminalPedal.h"
#include "link/AlgorithmUpload.h"
#include "link/backends/SerialPortD2xx.h"
#include "tools/TestImages.h"

using namespace varkunda::link;
using namespace std::chrono_literals;

namespace {

// The editor's reply timer.
constexpr auto kPollInterval = 50ms;

// A linked port on the software pedal's terminal, with the device-lost handler noting
// when it was told.
class LinkedTerminal : public ::testing::Test {
  protected:
    explicit LinkedTerminal(QStringList simArguments = {QStringLiteral("--no-pacing")})
        : pedal(std::move(simArguments)),
          backend(CreateQtSerialPortSystem(), pedal.path()),
          access(backend),
          transport(access, environment, LinkLog{}) {
        access.setErrorReporter([](const LinkError&) {});
        access.setDeviceLostHandler([this](const LinkError& error) {
            lost = error;
            lostAfterKill = sinceKill.isValid() ? sinceKill.elapsed() : -1;
        });
    }

    void SetUp() override {
        ASSERT_FALSE(pedal.path().empty()) << "varkunda-pedal-sim printed no path";
        ASSERT_EQ(access.Open_USB_Device_By_Serial_Number(pedal.path()), ft::OK);
        access.SetLineParameters(LineMode::NormalLine);
        ASSERT_EQ(access.SetDeviceBaudRate(), ft::OK);
        ASSERT_EQ(access.SetDeviceDataCharacteristics(), ft::OK);
    }

    void PullThePedal() {
        pedal.kill();
        sinceKill.start();
    }

    // Runs the event loop as the idle editor does, polling every 50 ms, for `duration`
    // or until `done` says so.
    void RunLinkedIdle(
        std::chrono::milliseconds duration,
        const std::function<bool()>& done = [] { return false; }) {
        QEventLoop loop;
        QTimer poll;
        poll.setInterval(kPollInterval);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            transport.PollDeviceInput();
            if (done()) loop.quit();
        });
        QTimer::singleShot(duration, &loop, &QEventLoop::quit);
        poll.start();
        loop.exec();
    }

    PedalSimProcess pedal;
    SerialPortD2xx backend;
    D2xxAccess access;
    ShortPauseEnvironment environment;
    Transport transport;
    std::optional<LinkError> lost;
    qint64 lostAfterKill = -1;
    QElapsedTimer sinceKill;
};

TEST_F(LinkedTerminal, AnIdleLinkFindsThePedalGoneAndThenStaysQuiet) {
    RunLinkedIdle(200ms);
    ASSERT_FALSE(lost) << "the pedal is still there";

    PullThePedal();
    RunLinkedIdle(2s, [&] { return lost.has_value(); });
    ASSERT_TRUE(lost) << "no loss noticed within 2 s";
    EXPECT_EQ(lost->kind, LinkErrorKind::DeviceLost);
    EXPECT_EQ(lost->device, pedal.path());
    EXPECT_LT(lostAfterKill, 1000);

    // The editor keeps running (and polling) with the port still open: a port that
    // spins on its hang-up burns the whole of a core here.
    const auto cpuBefore = ProcessCpuTime();
    QElapsedTimer wall;
    wall.start();
    RunLinkedIdle(500ms);
    const auto cpu = ProcessCpuTime() - cpuBefore;
    const auto wallTime = std::chrono::milliseconds(wall.elapsed());
    EXPECT_LT(cpu, wallTime / 4) << "CPU " << cpu.count() << " us in " << wallTime.count()
                                 << " ms of wall time";
    EXPECT_EQ(access.CloseDevice(), ft::OK);
}

// The pedal pulled while the editor waits for its answer to an upload: the wait ends at
// once with the device lost, long before the answer's time limit.
TEST_F(LinkedTerminal, AnUploadsAnswerWaitEndsAtOnceWhenThePedalGoes) {
    AlgorithmUploadHooks hooks;
    hooks.sent = [&](const SendResult&) { PullThePedal(); };
    const std::string message = varkunda::images::AlgorithmTestImageHex();
    const AlgorithmUploadResult result = UploadAlgorithm(transport, message, hooks);
    ASSERT_TRUE(sinceKill.isValid()) << "the image was not sent";
    EXPECT_LT(sinceKill.elapsed(), 1000);
    ASSERT_FALSE(result.ok());
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->kind, LinkErrorKind::DeviceLost);
    EXPECT_TRUE(access.DeviceLoss());
}

// The pedal pulled while a large image is being written at the line's pace: the next
// piece finds it gone, and the upload tells how many bytes had left by then.
TEST_F(LinkedTerminal, AnUploadCutShortByThePullTellsHowFarItGot) {
    std::string message = "00FFFF";
    message.resize(2 * 0xFFFF, 'A');
    constexpr std::size_t kPulledAfter = 8 * kWritePieceSize;  // 0.7 s into the writing
    AlgorithmUploadHooks hooks;
    hooks.written = [&](std::size_t written, std::size_t) {
        if (written >= kPulledAfter && !sinceKill.isValid()) PullThePedal();
    };
    QtLinkEnvironment realTime;  // the pieces keep to the line's real pace
    Transport paced(access, realTime, LinkLog{});

    const AlgorithmUploadResult result = UploadAlgorithm(paced, message, hooks);

    ASSERT_TRUE(sinceKill.isValid());
    EXPECT_LT(sinceKill.elapsed(), 1000);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error->kind, LinkErrorKind::DeviceLost);
    ASSERT_TRUE(lost);
    EXPECT_GE(result.sent.bytesWritten, kPulledAfter);
    EXPECT_LE(result.sent.bytesWritten, kPulledAfter + 2 * kWritePieceSize);
}

// A port another program holds is busy, not refused: a second open of the linked
// terminal names the holder (here this very process) from the system's lock file.
TEST_F(LinkedTerminal, ASecondOpenFindsThePortBusyAndWhoHoldsIt) {
    SerialPortD2xx secondBackend(CreateQtSerialPortSystem(), pedal.path());
    D2xxAccess second(secondBackend);
    std::vector<LinkError> reports;
    second.setErrorReporter([&](const LinkError& error) { reports.push_back(error); });
    second.ErrorReportsOn = false;  // only the player can free the port: told even so

    EXPECT_EQ(second.Open_USB_Device_By_Serial_Number(pedal.path()), ft::DEVICE_NOT_OPENED);
    ASSERT_EQ(reports.size(), 1u);
    const LinkError& busy = reports[0];
    EXPECT_EQ(busy.kind, LinkErrorKind::PortBusy);
    EXPECT_EQ(busy.device, pedal.path());
    EXPECT_EQ(busy.holderPid, static_cast<long>(getpid()));
    EXPECT_EQ(busy.holder, QFileInfo(QCoreApplication::applicationFilePath())
                               .fileName()
                               .left(15)  // the kernel's name of a program is that short
                               .toStdString());

    // Once the first lets go, the port is free.
    EXPECT_EQ(access.CloseDevice(), ft::OK);
    EXPECT_EQ(second.Open_USB_Device_By_Serial_Number(pedal.path()), ft::OK);
    EXPECT_EQ(second.CloseDevice(), ft::OK);
}

}  // namespace

#endif  // VARKUNDA_PEDAL_SIM_PATH
