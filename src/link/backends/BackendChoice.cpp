/*
 * Reads which device backend to use from the first device option in the arguments, or else from
 * the environment variable's value, and turns that text into a BackendChoice. The text is a kind,
 * optionally followed by a colon and a detail: a pedal count for sim, a port for serial, a library
 * path for d2xx. A result carries either a kind with its details or an error, never both.
 */
#include "link/backends/BackendChoice.h"

#include <QProcessEnvironment>

namespace varkunda::link {
namespace {

BackendChoice Unreadable(const QString& value) {
    BackendChoice choice;
    choice.error =
        LinkError{.kind = LinkErrorKind::UnknownDeviceChoice, .detail = value.toStdString()};
    return choice;
}

// A known kind with a part after its colon that it does not take.
BackendChoice BadDetail(const QString& kind, const QString& value) {
    BackendChoice choice;
    choice.error = LinkError{.kind = LinkErrorKind::BadDeviceChoiceDetail,
                             .device = kind.toStdString(),
                             .detail = value.toStdString(),
                             .expected = kMaxSimulatedPedals};
    return choice;
}

BackendChoice ParseValue(const QString& text) {
    const QString value = text.trimmed();
    // Example: " Sim:4 " trims to kind "sim" with detail "4", and "serial:COM3:x" keeps "COM3:x"
    // as its detail. Empty text gives an empty kind, which means Auto, while ":x" has no kind and
    // is unreadable.
    const QString kind = value.section(':', 0, 0).toLower();
    const bool hasDetail = value.contains(':');
    const QString detail = value.section(':', 1);  // a port or library path may hold ':'

    BackendChoice choice;
    if (kind.isEmpty() || kind == "auto") {
        if (hasDetail) return kind.isEmpty() ? Unreadable(value) : BadDetail(kind, value);
        choice.kind = BackendKind::Auto;
    } else if (kind == "sim") {
        choice.kind = BackendKind::Simulated;
        if (hasDetail) {
            bool isNumber = false;
            const unsigned pedals = detail.toUInt(&isNumber);
            // "sim:0", "sim:two" and any count above kMaxSimulatedPedals are refused; plain "sim"
            // leaves simulatedPedals at its default.
            if (!isNumber || pedals == 0 || pedals > kMaxSimulatedPedals)
                return BadDetail(kind, value);
            choice.simulatedPedals = pedals;
        }
    } else if (kind == "serial") {
        choice.kind = BackendKind::Serial;
        if (hasDetail && detail.isEmpty()) return BadDetail(kind, value);
        choice.serialPort = detail.toStdString();
    } else if (kind == "d2xx") {
        choice.kind = BackendKind::Vendor;
        if (hasDetail && detail.isEmpty()) return BadDetail(kind, value);
        choice.vendorLibrary = detail.toStdString();
    } else {
        return Unreadable(value);
    }
    return choice;
}

}  // namespace

BackendChoice ParseBackendChoice(const QStringList& arguments, const QString& environmentValue) {
    const QString option = QString::fromLatin1(kDeviceOption);
    // Starts at 1 to skip the program's name; the first device option found wins and later ones
    // are not looked at.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument.startsWith(option + '=')) return ParseValue(argument.mid(option.size() + 1));
        if (argument == option) {
            // The option as the last argument has no value to take.
            if (i + 1 >= arguments.size()) {
                BackendChoice choice;
                choice.error = LinkError{.kind = LinkErrorKind::DeviceChoiceMissing};
                return choice;
            }
            return ParseValue(arguments[i + 1]);
        }
    }
    // With no device option, an unset variable reads as empty text, which ParseValue turns into
    // Auto.
    return ParseValue(environmentValue);
}

BackendChoice ParseBackendChoice(const QStringList& arguments) {
    return ParseBackendChoice(arguments, QProcessEnvironment::systemEnvironment().value(
                                             QString::fromLatin1(kDeviceEnvironmentVariable)));
}

}  // namespace varkunda::link
