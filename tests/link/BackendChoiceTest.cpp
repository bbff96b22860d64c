/*
 * Checks ParseBackendChoice, which reads the --device option from the command line, falls back to
 * an environment value, and returns the backend kind with its detail. That detail is a serial
 * port, a simulated pedal count or a library path. Parameterised cases cover the accepted forms,
 * and a loop covers refusals and what their error records.
 */
#include <gtest/gtest.h>

#include "link/backends/BackendChoice.h"

using namespace varkunda::link;

namespace {

// One accepted choice: the arguments after the program name, the environment value, and the
// expected kind, port, pedal count and library. pedals is 1 wherever no count is given.
struct ChoiceCase {
    QStringList arguments;
    QString environment;
    BackendKind kind;
    std::string serialPort;
    unsigned pedals;
    std::string library;
};

class BackendChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(BackendChoiceTest, ReadsTheChoice) {
    const ChoiceCase& c = GetParam();
    // The program name "editor" is prepended, so each case's arguments begin where real ones
    // would, after argv[0].
    const BackendChoice choice =
        ParseBackendChoice(QStringList{"editor"} + c.arguments, c.environment);
    EXPECT_FALSE(choice.error);
    EXPECT_EQ(choice.kind, c.kind);
    EXPECT_EQ(choice.serialPort, c.serialPort);
    EXPECT_EQ(choice.simulatedPedals, c.pedals);
    EXPECT_EQ(choice.vendorLibrary, c.library);
}

// Both "--device value" and "--device=value" are read. The spaced serial case shows that
// environment text is trimmed, and the last case shows that an unrelated argument before --device
// is skipped.
INSTANTIATE_TEST_SUITE_P(
    CommandLineAndEnvironment, BackendChoiceTest,
    ::testing::Values(
        ChoiceCase{{}, "", BackendKind::Auto, "", 1, ""},
        ChoiceCase{{"--device", "sim"}, "", BackendKind::Simulated, "", 1, ""},
        ChoiceCase{{"--device=sim:2"}, "", BackendKind::Simulated, "", 2, ""},
        ChoiceCase{{"--device", "serial:/dev/pts/3"}, "", BackendKind::Serial, "/dev/pts/3", 1, ""},
        ChoiceCase{{"--device", "serial:COM3"}, "", BackendKind::Serial, "COM3", 1, ""},
        ChoiceCase{{"--device", "serial"}, "", BackendKind::Serial, "", 1, ""},
        ChoiceCase{{"--device", "d2xx"}, "", BackendKind::Vendor, "", 1, ""},
        ChoiceCase{{"--device", "d2xx:C:/ftdi/ftd2xx.dll"},
                   "",
                   BackendKind::Vendor,
                   "",
                   1,
                   "C:/ftdi/ftd2xx.dll"},
        ChoiceCase{{}, "sim", BackendKind::Simulated, "", 1, ""},
        ChoiceCase{{}, " serial:/dev/ttyUSB0 ", BackendKind::Serial, "/dev/ttyUSB0", 1, ""},
        // The command line wins over the environment.
        ChoiceCase{{"--device", "auto"}, "sim", BackendKind::Auto, "", 1, ""},
        ChoiceCase{{"other", "--device", "d2xx"}, "serial", BackendKind::Vendor, "", 1, ""}));

// An unknown kind is told apart from a known one with the wrong part after its colon.
TEST(BackendChoice, UnreadableChoicesAreRefusedWithTheValueGiven) {
    // Each refusal keeps the value as given in detail and puts the kind word in device, left empty
    // when no known kind was found. "SIM:9" is reported under "sim", so the kind word is matched
    // regardless of case.
    const struct {
        const char* value;
        LinkErrorKind kind;
        const char* kindWord;
    } cases[] = {
        {"bluetooth", LinkErrorKind::UnknownDeviceChoice, ""},
        {":1", LinkErrorKind::UnknownDeviceChoice, ""},
        {"sim:0", LinkErrorKind::BadDeviceChoiceDetail, "sim"},
        {"sim:x", LinkErrorKind::BadDeviceChoiceDetail, "sim"},
        {"SIM:9", LinkErrorKind::BadDeviceChoiceDetail, "sim"},
        {"serial:", LinkErrorKind::BadDeviceChoiceDetail, "serial"},
        {"d2xx:", LinkErrorKind::BadDeviceChoiceDetail, "d2xx"},
        {"auto:1", LinkErrorKind::BadDeviceChoiceDetail, "auto"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const BackendChoice choice = ParseBackendChoice({"editor", "--device", c.value}, "");
        ASSERT_TRUE(choice.error);
        EXPECT_EQ(choice.error->kind, c.kind);
        EXPECT_EQ(choice.error->detail, c.value);
        EXPECT_EQ(choice.error->device, c.kindWord);
    }
    // For a pedal count over the limit, expected carries kMaxSimulatedPedals, which shows that 9
    // lies beyond it.
    EXPECT_EQ(ParseBackendChoice({"editor", "--device", "sim:9"}, "").error->expected,
              kMaxSimulatedPedals);
    // --device with nothing after it is refused even though the environment holds a usable "sim".
    // The environment does not fill in a missing command-line value.
    const auto missing = ParseBackendChoice({"editor", "--device"}, "sim").error;
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->kind, LinkErrorKind::DeviceChoiceMissing);
}

}  // namespace
