// "Upload Selected" and File > "Load Effect From File" against the software pedal.
#include <QApplication>
#include <QProgressDialog>
#include <QTemporaryDir>

#include "ControlStates.h"
#include "PedalFixture.h"
#include "core/EffectCatalogue.h"
#include "session/SessionTexts.h"

namespace pedal_test {
namespace {

using Answer = Dialogs::Answer;
using varkunda::sim::Fault;
using namespace std::chrono_literals;

// The one question that both "Upload Selected" and "Load Effect From File" ask before they write.
// Tests compare the whole list of questions asked against copies of it, so any change to its
// wording fails every such check.
const QString kQuestion = "Upload the selected algorithm?";

class AlgorithmUploads : public ::testing::Test {
  protected:
    // Each test starts linked, with the wire log, the dialog script and the console mark emptied.
    // What a test reads afterwards therefore comes only from the action under test.
    AlgorithmUploads() {
        editor.link();
        editor.clearWire();
        dialogs().clear();
        // Called at every pause the link takes. It keeps each pause's length and, at the first
        // pause only, a snapshot of which controls were enabled, which is what the player sees
        // while an exchange is in progress.
        editor.editor.linkEnvironment.onSleep = [this](std::chrono::milliseconds pause) {
            pauses.push_back(pause);
            if (!during) during = EnabledControls(editor.main());
        };
        editor.markConsole();
        // Taken after linking and clearing, so the enabled controls after an action can be
        // compared to the state before it.
        before = EnabledControls(editor.main());
    }

    ScriptedDialogs& dialogs() { return editor.editor.dialogs; }
    MainWindow& main() { return editor.main(); }
    PedalSession& session() { return editor.session(); }
    void uploadSelected() { editor.button("Upload Selected")->click(); }
    void loadEffectFromFile() { editor.item("Load Effect From File")->trigger(); }
    // One entry per write the software pedal logged, in order. A test that needs the joined byte
    // stream concatenates them or uses editor.wire().
    std::vector<Bytes> writes() {
        std::vector<Bytes> received;
        for (const auto& record : editor.pedal().wireLog()) received.push_back(record.bytes);
        return received;
    }
    // Writes the bytes as a file in the per-test temporary folder and returns its path, ready to
    // be scripted as the file dialog's answer.
    QString datFile(const QString& name, const Bytes& bytes) {
        const QString path = folder.filePath(name);
        EditorHarness::writeFile(path, QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                                  static_cast<qsizetype>(bytes.size())));
        return path;
    }
    // An upload message of `size` bytes with its length field set to `lengthField`.
    static Bytes Message(std::size_t size, std::size_t lengthField) {
        // Body bytes are filler. The refusals below depend only on the size, the first byte and
        // the length field.
        Bytes bytes(size, 0x21);
        bytes[0] = 0x00;
        // The length field is big-endian in bytes 1 and 2: Message(100, 100) starts 00 00 64, and
        // Message(65535, 65535) starts 00 FF FF. A lengthField above 65535 keeps only its low 16
        // bits, so Message(65536, 0) is used to state a field of 0.
        bytes[1] = static_cast<std::uint8_t>(lengthField >> 8);
        bytes[2] = static_cast<std::uint8_t>(lengthField & 0xFF);
        return bytes;
    }
    // Reads the link environment's clock, the same one the pauses pass through, so the length of a
    // wait can be measured across an action.
    std::chrono::milliseconds clock() { return editor.editor.linkEnvironment.now(); }

    PedalEditor editor;
    QTemporaryDir folder;
    std::vector<std::chrono::milliseconds> pauses;
    ControlStates before;
    std::optional<ControlStates> during;  // as the first pause of an exchange found them
};

TEST_F(AlgorithmUploads, UploadSelectedSendsTheImageAndShowsOnlyThePedalsAnswer) {
    // The image sent is the catalogue's loaded entry, and its name appears in the console as
    // "resource name" with underscores.
    ASSERT_EQ(editor.editor.app().catalogue().loadedName(), "Varkunda TZ5 0014");
    uploadSelected();

    EXPECT_EQ(dialogs().questions, QStringList{kQuestion});
    const auto received = writes();
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0], (Bytes{0x0D, 0x01}));
    // The second write is the whole image. Its bytes 1 and 2 read 11 00, the big-endian length
    // 0x1100 = 4352, which matches the write's own size.
    ASSERT_EQ(received[1].size(), 4352u);
    EXPECT_EQ(Bytes(received[1].begin(), received[1].begin() + 7),
              (Bytes{0x00, 0x11, 0x00, 0x00, 0x27, 0x00, 0x07}));
    EXPECT_EQ(received[2], (Bytes{0x02, 0x00})) << "the status is requested again";
    ASSERT_FALSE(pauses.empty());
    // The built-in upload's first pause is 40 ms, while the file upload below expects 400 ms, so
    // the two paths pause differently.
    EXPECT_EQ(pauses.front(), 40ms);

    // The status reply before left digits in the receive buffer; none of them show.
    EXPECT_EQ(editor.label("status"), "Upload OK");  // shown without its CR LF
    // The console shows the answer's line end as a line break.
    const QStringList console = editor.consoleSinceMark();
    for (const QString& line : {QString("resource name: Varkunda_TZ5_0014"), QString("size: 4352"),
                                QString("num of bytes: 4352"), QString("write to device"),
                                QString("received: Upload OK")})
        EXPECT_TRUE(console.contains(line)) << line.toStdString();
    // Polling resumes after the upload, and the enabled controls match the snapshot taken before
    // it.
    EXPECT_TRUE(session().polling());
    // The upload reports driver failures while it runs; afterwards the preference holds.
    EXPECT_TRUE(session().access().ErrorReportsOn);
    EXPECT_EQ(EnabledControls(main()), before);
}

TEST_F(AlgorithmUploads, NoUploadCanStartWhileOneWaits) {
    uploadSelected();
    // during is set only if the upload paused at least once. The controls it holds must be off,
    // while before shows the button was on.
    ASSERT_TRUE(during.has_value());
    EXPECT_FALSE(during->at("Upload Selected"));
    EXPECT_FALSE(during->at("Load Effect From File"));
    EXPECT_FALSE(during->at("Request"));
    EXPECT_TRUE(before.at("Upload Selected"));
}

TEST_F(AlgorithmUploads, NoToTheQuestionSendsNothing) {
    dialogs().answer({Answer::No});
    uploadSelected();
    EXPECT_TRUE(writes().empty());
    EXPECT_TRUE(session().polling());

    dialogs().answer({Answer::No});
    // The file path is scripted too, so it is the No, not a cancelled file dialog, that stops the
    // second upload.
    dialogs().openFileNames = {datFile("a.dat", Message(64, 64))};
    loadEffectFromFile();
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(dialogs().questions, (QStringList{kQuestion, kQuestion}));
}

TEST_F(AlgorithmUploads, ASilentPedalLeavesUploadFailedAndGivesTheControlsBack) {
    // Silence means the pedal never answers. The wait is expected to last at least 15 s and to end
    // before 16 s on the link clock, with no status request sent afterwards.
    editor.pedal().injectFault(Fault::Silence);
    const auto start = clock();
    uploadSelected();

    EXPECT_GE(clock() - start, 15s);
    EXPECT_LT(clock() - start, 16s);
    EXPECT_EQ(editor.label("status"), "Upload Failed");
    EXPECT_EQ(editor.statusRequests(), 0);
    EXPECT_TRUE(session().polling());
    ASSERT_TRUE(during.has_value());
    EXPECT_FALSE(during->at("Upload Selected"));
    EXPECT_EQ(EnabledControls(main()), before);
    EXPECT_TRUE(
        editor.consoleSinceMark().contains("The pedal did not answer the upload within 15 s."));
}

TEST_F(AlgorithmUploads, ADatFileGoesAsItIsAndTheAnswerShows) {
    const Bytes message = Message(100, 100);
    const QString path = datFile("effect.dat", message);
    dialogs().openFileNames = {path};
    loadEffectFromFile();

    EXPECT_EQ(dialogs().questions, QStringList{kQuestion});
    // A file is written exactly as it stands, after the same two-byte message the built-in upload
    // starts with.
    EXPECT_EQ(writes(), (std::vector<Bytes>{{0x0D, 0x01}, message}));
    ASSERT_FALSE(pauses.empty());
    EXPECT_EQ(pauses.front(), 400ms);
    EXPECT_EQ(editor.label("status"), "Upload OK");  // shown without its CR LF
    const QStringList console = editor.consoleSinceMark();
    // The two receive counts are 11 and then 0, and 11 matches "Upload OK" (9 characters) plus its
    // CR LF.
    for (const QString& line :
         {"Opening - " + path, QString("100 Bytes Sent ..."), QString("received: Upload OK"),
          QString("num of bytes received from device: 11"),
          QString("num of bytes received from device: 0")})
        EXPECT_TRUE(console.contains(line)) << line.toStdString();
    EXPECT_TRUE(session().polling());
    EXPECT_EQ(EnabledControls(main()), before);

    // An empty file name stands for a cancelled dialog. Only the folder that dialog opened in is
    // checked, and it must be the one the previous file came from.
    dialogs().openFileNames = {QString()};
    loadEffectFromFile();
    EXPECT_EQ(dialogs().fileDialogs.last().folder, folder.path()) << "starts where it was left";
}

// The sizes at the edges: an upload holds its header and the 21 parameter addresses at
// least, and at most what its 16-bit length field can say.
TEST_F(AlgorithmUploads, DatFilesAtTheEdgesAreSentWhole) {
    // 45 is the smallest accepted size and 65535 the largest a 16-bit length field can state. Each
    // is expected whole on the wire after the two-byte prefix.
    for (const std::size_t size : {std::size_t{45}, std::size_t{65535}}) {
        // The wire is cleared each round so the comparison sees only this upload.
        editor.clearWire();
        const Bytes message = Message(size, size);
        dialogs().openFileNames = {datFile("edge.dat", message)};
        loadEffectFromFile();
        Bytes expected = {0x0D, 0x01};
        expected.insert(expected.end(), message.begin(), message.end());
        EXPECT_TRUE(editor.wire() == expected) << size << ": " << editor.wire().size() << " bytes";
        EXPECT_TRUE(editor.consoleSinceMark().contains(QString::number(size) + " Bytes Sent ..."));
    }
}

TEST_F(AlgorithmUploads, ABadDatFileIsRefusedWithItsReasonAndNothingIsSent) {
    struct Case {
        const char* name;
        Bytes bytes;
        QString message;
    };
    // A well-formed message with only its first byte changed, so the first-byte check is the only
    // one it can fail.
    Bytes notAnUpload = Message(64, 64);
    notAnUpload[0] = 0x02;
    // The cases are checked in their listed order against the whole message list. For limit.dat
    // the reason given is the size, not its length field of 0. short.dat has a valid size but a
    // field of 4352.
    const Case cases[] = {
        {"empty.dat", {}, "The effect file is empty. Nothing was sent."},
        {"one.dat",
         {0x00},
         "The effect file holds 1 byte, fewer than the 45 bytes of an algorithm upload's header "
         "and parameter addresses. Nothing was sent."},
        {"header.dat", Message(44, 44),
         "The effect file holds 44 bytes, fewer than the 45 bytes of an algorithm upload's "
         "header and parameter addresses. Nothing was sent."},
        {"limit.dat", Message(65536, 0),
         "The effect file holds 65536 bytes, more than the 65535 bytes an algorithm upload can "
         "hold. Nothing was sent."},
        {"large.dat", Message(70000, 0),
         "The effect file holds 70000 bytes, more than the 65535 bytes an algorithm upload can "
         "hold. Nothing was sent."},
        {"status.dat", notAnUpload,
         "The effect file is not an algorithm upload: its first byte is not 00. Nothing was "
         "sent."},
        {"short.dat", Message(64, 4352),
         "The effect file holds 64 bytes, but its length field says 4352 bytes. Nothing was "
         "sent."},
    };
    for (const Case& c : cases) {
        dialogs().clear();
        dialogs().openFileNames = {datFile(c.name, c.bytes)};
        loadEffectFromFile();
        EXPECT_EQ(dialogs().messages, QStringList{c.message}) << c.name;
        EXPECT_TRUE(dialogs().questions.isEmpty()) << c.name;
        EXPECT_TRUE(writes().empty()) << c.name;
        // No question, write or pause happens for any refused file, because the checks come before
        // the confirmation.
        EXPECT_TRUE(pauses.empty()) << c.name;
    }

    dialogs().clear();
    // A path that was never written. Only the fixed start of the message is checked, not the
    // details after it.
    dialogs().openFileNames = {folder.filePath("missing.dat")};
    loadEffectFromFile();
    ASSERT_EQ(dialogs().messages.size(), 1);
    EXPECT_TRUE(dialogs().messages[0].startsWith("The effect file could not be read"));
    EXPECT_TRUE(writes().empty());
}

// The progress bar of a file upload, while it is up.
QProgressDialog* UploadProgress() {
    // Scans the top-level widgets for a visible progress dialog, so a hidden one left behind after
    // an upload reads as none.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* bar = qobject_cast<QProgressDialog*>(window); bar && bar->isVisible()) return bar;
    return nullptr;
}

// A file takes seconds to cross the line: a bar shows how far it got, and the status
// line says nothing of the upload until the pedal answers it.
TEST_F(AlgorithmUploads, AFileShowsHowFarItGotAndOnlyThePedalsAnswer) {
    const Bytes message = Message(5000, 5000);
    dialogs().openFileNames = {datFile("big.dat", message)};
    std::vector<int> progress;
    QStringList statusWhileSending;
    // This replaces the fixture's hook, so pauses and during are not recorded in this test. Each
    // pause samples the bar's value and the status line while the bar is up.
    editor.editor.linkEnvironment.onSleep = [&](std::chrono::milliseconds) {
        if (QProgressDialog* bar = UploadProgress()) {
            progress.push_back(bar->value());
            statusWhileSending << editor.label("status");
        }
    };
    loadEffectFromFile();

    Bytes received;
    // The image may go out over several writes. Joined, they must equal the prefix followed by the
    // file.
    for (const Bytes& write : writes()) received.insert(received.end(), write.begin(), write.end());
    Bytes expected = {0x0D, 0x01};
    expected.insert(expected.end(), message.begin(), message.end());
    EXPECT_EQ(received, expected);
    ASSERT_GE(progress.size(), 2u);
    // The bar only moves forward, and it ends above 0 and no higher than the 5000 bytes of the
    // file.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_GT(progress.back(), 0);
    EXPECT_LE(progress.back(), 5000);
    EXPECT_FALSE(statusWhileSending.contains("Upload Failed"));
    EXPECT_EQ(UploadProgress(), nullptr);
    EXPECT_EQ(editor.label("status"), "Upload OK");
    EXPECT_TRUE(editor.consoleSinceMark().contains("5000 Bytes Sent ..."));
}

// A pedal pulled out part-way: the one message is that it is gone, and the console says
// how much of the file reached it, never that all of it did; also one byte short of the
// largest upload.
TEST_F(AlgorithmUploads, AFileCutOffPartWaySaysHowMuchLeft) {
    // Pairs of file size and the bytes that reach the pedal before it disappears: 3000 of 5000,
    // and 65534 of 65535, which is one byte short.
    for (const auto& [size, reached] :
         {std::pair<std::size_t, std::size_t>{5000, 3000}, {65535, 65534}}) {
        // A fresh editor each round, since the pedal of the round before is left unplugged. The
        // fixture's editor and its hooks take no part.
        PedalEditor pedal;
        pedal.link();
        pedal.editor.dialogs.clear();
        pedal.markConsole();
        pedal.editor.dialogs.openFileNames = {datFile("big.dat", Message(size, size))};
        // The fault counts the two-byte prefix too, so 2 + 3000 leaves exactly 3000 file bytes
        // delivered.
        pedal.pedal().injectFault(Fault::UnplugAfterBytes, 2 + reached);
        pedal.item("Load Effect From File")->trigger();

        EXPECT_EQ(pedal.editor.dialogs.messages, QStringList{session_text::kDeviceLost});
        const QStringList console = pedal.consoleSinceMark();
        // There must be no " Bytes Sent ..." line at all, since that line would claim the whole
        // file arrived.
        EXPECT_TRUE(console.filter(" Bytes Sent ...").isEmpty()) << size;
        const QString partly =
            QString("The algorithm was sent only in part (%1 of %2 bytes)").arg(reached).arg(size);
        EXPECT_TRUE(std::any_of(console.begin(), console.end(), [&](const QString& line) {
            return line.startsWith(partly);
        })) << console.join("\n").toStdString();
        EXPECT_EQ(pedal.label("status"), "Upload Failed");
        EXPECT_EQ(UploadProgress(), nullptr);
    }
}

TEST_F(AlgorithmUploads, CancellingTheFileDialogSendsNothing) {
    // Nothing is scripted for the file dialog, which here stands for a cancel. No question, write
    // or pause follows.
    loadEffectFromFile();
    EXPECT_TRUE(dialogs().questions.isEmpty());
    EXPECT_TRUE(writes().empty());
    EXPECT_TRUE(pauses.empty());
}

}  // namespace
}  // namespace pedal_test
