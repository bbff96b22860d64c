// The two algorithm uploads: the selected effect's built-in image and a .dat file, each
// answered by the pedal once it has installed the image.
#include <QFile>
#include <QProgressDialog>
#include <algorithm>
#include <memory>
#include <vector>

#include "core/ConsoleLog.h"
#include "core/EditorContext.h"
#include "core/EffectCatalogue.h"
#include "firmware/FirmwareCommands.h"
#include "frontend/AlgorithmFileText.h"
#include "frontend/LinkErrorText.h"
#include "link/AlgorithmUpload.h"
#include "link/D2xxAccess.h"
#include "platform/Dialogs.h"
#include "protocol/AlgorithmFile.h"
#include "protocol/HexText.h"
#include "protocol/Messages.h"
#include "session/PedalSession.h"
#include "session/SendReports.h"

namespace {

using namespace std::chrono_literals;

using varkunda::link::kBypassBeforeFilePause;
using varkunda::link::kBypassBeforeImagePause;
// The status line shows at most this many bytes of the pedal's answer.
constexpr std::size_t kAnswerTextBytes = 17;

const QString kUploadQuestion = QStringLiteral("Upload the selected algorithm?");
const QString kFileFilter = QStringLiteral("Dat files (*.dat)");
const QString kUploadFailed = QStringLiteral("Upload Failed");

// The start of this upload's answer, one character per byte.
QString AnswerText(const std::vector<std::uint8_t>& answer) {
    const std::size_t count = std::min(answer.size(), kAnswerTextBytes);
    return QString::fromLatin1(reinterpret_cast<const char*>(answer.data()),
                               static_cast<qsizetype>(count));
}

// The answer ends in CR LF; on the one-line status label it would lift the text out of
// sight.
QString WithoutLineEnd(QString text) {
    while (text.endsWith(u'\r') || text.endsWith(u'\n')) text.chop(1);
    return text;
}

// The bar of a file upload: how many of the file's bytes have crossed the line. It has
// no Cancel: an image cut off would leave the pedal without an algorithm.
std::unique_ptr<QProgressDialog> MakeUploadProgress(std::size_t bytes) {
    auto progress = std::make_unique<QProgressDialog>(
        QStringLiteral("Uploading the effect algorithm to the pedal..."), QString(), 0,
        static_cast<int>(bytes));
    progress->setWindowTitle(QStringLiteral("Varkunda Editor"));
    progress->setObjectName(QStringLiteral("uploadProgress"));
    progress->setWindowModality(Qt::ApplicationModal);
    progress->setMinimumDuration(0);
    progress->setAutoReset(false);
    progress->setValue(0);
    return progress;
}

// An upload cut off part-way says how far it got.
QString NotSentText(const varkunda::link::SendResult& sent) {
    if (sent.bytesWritten == 0) return QStringLiteral("The algorithm was not sent");
    return QStringLiteral("The algorithm was sent only in part (%1 of %2 bytes)")
        .arg(sent.bytesWritten)
        .arg(sent.bytesExpected);
}

// The start of a file: one byte more than an upload holds at most, so that a larger file
// is seen as such, and the whole file's size.
struct AlgorithmFileStart {
    std::vector<std::uint8_t> bytes;
    std::uint64_t fileSize = 0;
};

// Nothing, with a message, when the file cannot be read.
std::optional<AlgorithmFileStart> ReadAlgorithmFile(EditorContext& context, const QString& path) {
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.read(static_cast<qint64>(varkunda::protocol::kAlgorithmMessageLimit) + 1);
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        context.dialogs.showMessage(QStringLiteral("The effect file could not be read (%1). "
                                                   "Nothing was sent.")
                                        .arg(file.errorString()));
        return std::nullopt;
    }
    return AlgorithmFileStart{{bytes.begin(), bytes.end()},
                              static_cast<std::uint64_t>(std::max<qint64>(file.size(), 0))};
}

}  // namespace

void FirmwareCommands::uploadSelected() {
    if (context_.dialogs.askYesNo(kUploadQuestion) == Dialogs::Answer::No) return;
    const bool answered = runAlgorithmUpload(
        kBypassBeforeImagePause, [this] { return selectedAlgorithmMessage(); }, UploadKind::BuiltIn);
    if (answered) session_.requestStatus();
}

std::optional<std::string> FirmwareCommands::selectedAlgorithmMessage() {
    EffectCatalogue& catalogue = session_.catalogue();
    if (!catalogue.loadImage(catalogue.loadedName()) || catalogue.imageLines().isEmpty())
        return std::nullopt;
    const QString image = catalogue.imageText();
    log(QStringLiteral("size: ") + QString::number(image.size() / 2));
    log(QStringLiteral("filecontent (first 128 bytes): ") + image.left(256));
    return image.toStdString();
}

void FirmwareCommands::uploadFromFile() {
    const QString path = context_.dialogs.openFileName(
        QString(), algorithmFolder_.startFolder(QString()), kFileFilter);
    if (path.isEmpty()) return;
    algorithmFolder_.remember(path);
    log(QStringLiteral("Opening - ") + path);
    const auto file = ReadAlgorithmFile(context_, path);
    if (!file) return;
    const auto check = varkunda::protocol::CheckAlgorithmFile(file->bytes, file->fileSize);
    if (!check.ok()) {
        const QString refusal = AlgorithmFileRefusalText(check);
        log(refusal);
        context_.dialogs.showMessage(refusal);
        return;
    }
    if (context_.dialogs.askYesNo(kUploadQuestion) == Dialogs::Answer::No) return;
    const std::string message = varkunda::protocol::BytesToHexText(file->bytes);
    runAlgorithmUpload(
        kBypassBeforeFilePause, [&] { return message; }, UploadKind::File);
}

// The upload's waits take the pedal's answer while the session's poll is off. A file may
// take seconds to cross the line: it goes in pieces, with a bar that shows how far.
bool FirmwareCommands::runAlgorithmUpload(
    std::chrono::milliseconds bypassPause,
    const std::function<std::optional<std::string>()>& prepareMessage, UploadKind kind) {
    const bool logEachRead = kind == UploadKind::File;
    const PedalSession::Exchange exchange(session_);
    const auto bypass = session_.send(varkunda::protocol::BypassMessage(true));
    if (!bypass.ok()) {
        showStatus(kUploadFailed);
        return false;
    }
    session_.pause(bypassPause);
    const PedalSession::ReportsSwitch reports(session_, true);

    const auto message = prepareMessage();
    if (!message) {
        showStatus(kUploadFailed);
        return false;
    }
    varkunda::link::AlgorithmUploadHooks hooks;
    hooks.sent = [&](const varkunda::link::SendResult& sent) {
        if (logEachRead) {
            log(QString::number(sent.bytesWritten) + QStringLiteral(" Bytes Sent ..."));
            return;
        }
        log(QStringLiteral("num of bytes: ") + QString::number(sent.bytesExpected));
        log(QStringLiteral("write to device"));
        showStatus(QStringLiteral("Uploading..."));
    };
    std::unique_ptr<QProgressDialog> progress;
    if (kind == UploadKind::File) {
        progress = MakeUploadProgress(message->size() / 2);
        hooks.written = [&progress](std::size_t written, std::size_t) {
            progress->setValue(static_cast<int>(written));
        };
    }
    std::vector<std::uint8_t> answer;
    hooks.read = [&](std::span<const std::uint8_t> bytes) {
        answer.insert(answer.end(), bytes.begin(), bytes.end());
        const QString text = AnswerText(answer);
        log(QStringLiteral("received: ") + text);
        showStatus(WithoutLineEnd(text));
        if (logEachRead)
            log(QStringLiteral("num of bytes received from device: ") +
                QString::number(bytes.size()));
    };
    const auto result = varkunda::link::UploadAlgorithm(session_.transport(), *message, hooks);
    progress.reset();
    if (result.ok()) {
        // The read that found the line quiet.
        if (logEachRead) log(QStringLiteral("num of bytes received from device: 0"));
        return true;
    }
    showStatus(kUploadFailed);
    if (!result.sent.ok())
        ReportSendFailure(context_, session_, NotSentText(result.sent), result.sent);
    else
        log(LinkErrorText(*result.error));
    return false;
}

void FirmwareCommands::showStatus(const QString& text) { session_.statusLine().show(text); }

void FirmwareCommands::log(const QString& text) { context_.console.print(text); }
