// The commands that only read: list, status, get.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "cli/BuiltinAddresses.h"
#include "cli/Commands.h"
#include "cli/DeviceErrorText.h"
#include "cli/ParameterText.h"
#include "cli/PedalSession.h"
#include "cli/StatusText.h"

namespace varkunda::cli {

namespace {

// Shared by list, status and get. When it is set, they print indented JSON to standard output
// instead of tab-separated text.
const QCommandLineOption kJsonOption(QStringLiteral("json"),
                                     QStringLiteral("Prints JSON instead of text."));

QString Text(const std::string& text) { return QString::fromStdString(text); }

void PrintJson(CommandContext& context, const QJsonDocument& document) {
    context.out << document.toJson(QJsonDocument::Indented);
}

}  // namespace

// Needs only a backend, not a linked device: it lists what the backend reports without opening any
// bridge.
int ListCommand(CommandContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    if (auto end = ParseCommand(context, parser,
                                {.name = QStringLiteral("list"),
                                 .description = QStringLiteral("Lists the attached bridges: index, "
                                                               "serial number, description."),
                                 .options = {kJsonOption}},
                                arguments))
        return *end;
    int status = exitstatus::kDone;
    auto session = PedalSession::Create(context, status);
    if (!session) return status;
    // The list's position becomes the printed index, starting at 0, in both output forms.
    const auto devices = session->List();
    if (parser.isSet(kJsonOption)) {
        QJsonArray list;
        for (std::size_t i = 0; i < devices.size(); ++i)
            list.append(QJsonObject{{QStringLiteral("index"), static_cast<int>(i)},
                                    {QStringLiteral("serial"), Text(devices[i].serial)},
                                    {QStringLiteral("description"), Text(devices[i].description)}});
        PrintJson(context, QJsonDocument(list));
    } else {
        for (std::size_t i = 0; i < devices.size(); ++i)
            context.out << i << '\t' << Text(devices[i].serial) << '\t'
                        << Text(devices[i].description) << '\n';
    }
    // The empty list is printed first (an empty JSON array with --json, nothing otherwise), and
    // only then is the no-device failure reported.
    if (devices.empty()) return context.Fail(exitstatus::kNoDevice, NoPedalFoundText());
    return exitstatus::kDone;
}

int StatusCommand(CommandContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    if (auto end = ParseCommand(
            context, parser,
            {.name = QStringLiteral("status"),
             .description = QStringLiteral("Prints the pedal's state: versions, every parameter, "
                                           "assignments and settings."),
             .options = {kJsonOption}},
            arguments))
        return *end;
    int status = exitstatus::kDone;
    auto session = PedalSession::Create(context, status);
    if (!session) return status;
    // Create, then Open, as CreateLinked does; each step hands back its own exit status on
    // failure.
    if (auto failed = session->Open()) return *failed;
    const auto reply = session->RequestStatus(status);
    if (!reply) return status;
    // Any error text from BuiltinParameterAddresses is dropped here. Whatever it returns is passed
    // to the formatters as is, so status does not stop on it the way set and preset load do.
    QString ignored;
    const auto addresses = BuiltinParameterAddresses(ignored);
    const QString serial = Text(session->serial());
    if (parser.isSet(kJsonOption))
        PrintJson(context, QJsonDocument(StatusJson(*reply, serial, addresses)));
    else
        context.out << StatusLines(*reply, serial, addresses).join(u'\n') << '\n';
    return exitstatus::kDone;
}

int GetCommand(CommandContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    if (auto end = ParseCommand(context, parser,
                                {.name = QStringLiteral("get"),
                                 .description = QStringLiteral(
                                     "Prints one parameter's raw word and its value on its scale."),
                                 .arguments = {QStringLiteral("NAME")},
                                 .options = {kJsonOption},
                                 .values = {{.parameter = true}}},
                                arguments))
        return *end;
    // The name is checked before any device is touched, so an unknown one fails as a usage error
    // without opening the pedal.
    const QString name = parser.positionalArguments().first();
    const auto parameter = ParameterIndexOf(name);
    if (!parameter)
        return context.Fail(exitstatus::kUsage,
                            QStringLiteral("unknown parameter \"%1\"").arg(name));
    int status = exitstatus::kDone;
    auto session = PedalSession::Create(context, status);
    if (!session) return status;
    if (auto failed = session->Open()) return *failed;
    const auto reply = session->RequestStatus(status);
    if (!reply) return status;
    // The parameter index selects from the reply's full parameter array. The raw word is printed
    // next to its value on the parameter's scale, separated by a tab.
    const std::uint32_t value = reply->parameters[*parameter];
    if (parser.isSet(kJsonOption))
        PrintJson(context, QJsonDocument(ParameterJson(*parameter, value)));
    else
        context.out << RawText(value) << '\t' << ShownValue(*parameter, value) << '\n';
    return exitstatus::kDone;
}

}  // namespace varkunda::cli
