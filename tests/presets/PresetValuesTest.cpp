// Load Preset takes a file only when every value fits its parameter, and sends the same
// words the command line sends for it.
#include <QComboBox>
#include <algorithm>

#include "Find.h"
#include "PedalFixture.h"
#include "PresetFileCases.h"
#include "app/EditorApplication.h"
#include "presets/PresetFiles.h"
#include "protocol/Messages.h"
#include "protocol/PresetFile.h"

namespace pedal_test {
namespace {

using preset_cases::Values;

class PresetValues : public ::testing::Test {
  protected:
    PresetValues() {
        editor.link();
        // The note cuts take a tuning; without one the window turns them off again.
        find::Child<QComboBox>(editor.effects(), "cmbGuitarTuning")->setCurrentIndex(1);
    }

    QString path(const QString& name) {
        return QDir(presets::FolderPath(editor.editor.folders)).filePath(name);
    }
    void load(const std::string& bytes) {
        EditorHarness::writeFile(path("preset.txt"), QByteArray::fromStdString(bytes));
        editor.editor.dialogs.clear();
        editor.editor.dialogs.openFileNames = {path("preset.txt")};
        editor.item("Load Preset")->trigger();
    }
    // The set-parameter messages the pedal received, in a fixed order.
    std::vector<Bytes> sentMessages() {
        std::vector<Bytes> sent;
        // The store of the question before a load that replaces values not saved on the
        // pedal (Save, its default) is none of them.
        for (const auto& record : editor.pedal().wireLog())
            if (record.bytes.front() != 0x03) sent.push_back(record.bytes);
        std::sort(sent.begin(), sent.end());
        return sent;
    }
    std::vector<Bytes> expectedMessages(std::size_t count) {
        std::vector<Bytes> expected;
        const auto& table = editor.pedal().state().addressTable;
        for (std::size_t p = 0; p < count; ++p) {
            const auto slot = static_cast<std::size_t>(varkunda::protocol::kParameterInfo[p].slot);
            const auto word = varkunda::protocol::WordToSend(p, preset_cases::kSound[p]);
            expected.push_back(varkunda::protocol::HexTextToBytes(
                                   varkunda::protocol::SetParameterMessage(table[slot], *word))
                                   .value());
        }
        std::sort(expected.begin(), expected.end());
        return expected;
    }

    PedalEditor editor;
};

TEST_F(PresetValues, FilesThatFitAreSentWordForWordAndOthersSendNothing) {
    for (const auto& c : preset_cases::Cases()) {
        SCOPED_TRACE(c.name);
        load(varkunda::protocol::PresetFileBytes(preset_cases::Unlike(preset_cases::kSound)));
        const Values before = editor.pedal().state().parameters;
        editor.clearWire();
        load(c.bytes);
        const QString message = editor.editor.dialogs.messages.value(0);
        if (c.valueCount == 0) {
            EXPECT_TRUE(message.startsWith(
                QStringLiteral("Error loading file: line %1 holds ").arg(c.refusedLine)))
                << message.toStdString();
            EXPECT_TRUE(editor.wire().empty());
            EXPECT_EQ(editor.pedal().state().parameters, before);
            continue;
        }
        EXPECT_TRUE(message.startsWith("File loaded successfully: ")) << message.toStdString();
        EXPECT_EQ(sentMessages(), expectedMessages(c.valueCount));
        for (std::size_t p = 0; p < c.valueCount; ++p)
            EXPECT_EQ(editor.pedal().state().parameters[p], preset_cases::kSound[p]) << p;
    }
}

}  // namespace
}  // namespace pedal_test
