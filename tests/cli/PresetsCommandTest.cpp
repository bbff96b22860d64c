// presets: the preset library listed from a terminal, as the editor's window lists it.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "CliFixture.h"
#include "PresetFileCases.h"
#include "protocol/PresetFile.h"

namespace {

namespace exitstatus = varkunda::cli::exitstatus;

// Each test gets a scratch tree with three preset files and a library file in a scratch
// application data folder. One of the presets sits in the Live subfolder. Every listing below is
// checked against this fixed set.
class CliPresets : public CliFixture {
  protected:
    // VARKUNDA_APP_DATA is pointed at the scratch AppData folder, so favourites come from the
    // library.json written here. The earlier value is kept and put back by the destructor.
    CliPresets() : oldAppData_(qgetenv("VARKUNDA_APP_DATA")) {
        qputenv("VARKUNDA_APP_DATA", root_.filePath("AppData").toUtf8());
        const std::string saved = varkunda::protocol::PresetFileBytes(
            std::vector<std::uint32_t>(preset_cases::kSound.begin(), preset_cases::kSound.end()));
        write("Preset/Clean.txt", saved);
        write("Preset/Live/Crunch.txt", saved);
        // Damaged.txt holds bytes that are not a saved preset, so the listing shows it with a
        // fault instead of leaving it out.
        write("Preset/Live/Damaged.txt", "0000XY12");
        // Favourites are named by their path relative to the preset folder, with forward slashes,
        // in the same form the listing prints.
        write("AppData/library.json", R"({"version": 1, "favourites": ["Live/Crunch.txt"]})");
    }
    ~CliPresets() override { qputenv("VARKUNDA_APP_DATA", oldAppData_); }

    void write(const QString& relative, const std::string& bytes) {
        const QString path = root_.filePath(relative);
        // Creates missing parent folders such as Preset/Live before the file is opened.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // A fatal assertion in this void helper only leaves the helper, so the calling test
        // carries on and reports further failures.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    QString folder() const { return root_.filePath("Preset"); }
    // The listed paths with their favourite mark and fault, without the dates.
    QStringList listed(const QStringList& options) {
        // Each output line must have four tab-separated fields. Field 1 is dropped and the rest
        // are joined with '|', so a plain preset reads "Clean.txt||" and a favourite reads
        // "Live/Crunch.txt|favourite|".
        const auto result = Run(QStringList{"presets", "--folder", folder()} + options);
        EXPECT_EQ(result.status, exitstatus::kDone) << result.err.toStdString();
        QStringList lines;
        // SkipEmptyParts drops the empty piece after the final newline, so a search with no match
        // gives an empty list.
        for (const QString& line : result.out.split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList fields = line.split(u'\t');
            EXPECT_EQ(fields.size(), 4) << line.toStdString();
            lines << QStringList{fields.value(0), fields.value(2), fields.value(3)}.join(u'|');
        }
        return lines;
    }

    QTemporaryDir root_;
    QByteArray oldAppData_;
};

TEST_F(CliPresets, ListsSearchesAndNarrowsToFavourites) {
    const QStringList all = listed({});
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0], "Clean.txt||");
    EXPECT_EQ(all[1], "Live/Crunch.txt|favourite|");
    EXPECT_TRUE(all[2].startsWith("Live/Damaged.txt||not a preset: ")) << all[2].toStdString();
    // "LIVE cr" keeps only Crunch. Damaged.txt matches LIVE but not cr, and Clean.txt is outside
    // Live, so matching ignores case and needs both words.
    EXPECT_EQ(listed({"--search", "LIVE cr"}), QStringList{"Live/Crunch.txt|favourite|"});
    EXPECT_EQ(listed({"--favourites"}), QStringList{"Live/Crunch.txt|favourite|"});
    EXPECT_EQ(listed({"--search", "nothing"}), QStringList{});
    // Listing reads only the files, so nothing at all goes to the pedal.
    EXPECT_EQ(wire(), "");
}

TEST_F(CliPresets, JsonNamesEachFileAndWhyOneIsNoPreset) {
    const auto result = Run({"presets", "--folder", folder(), "--json", "--search", "live"});
    ASSERT_EQ(result.status, exitstatus::kDone);
    const QJsonArray list = QJsonDocument::fromJson(result.out.toUtf8()).array();
    // "live" keeps both files under Live, in the same order as the plain listing.
    ASSERT_EQ(list.size(), 2);
    const QJsonObject crunch = list[0].toObject();
    EXPECT_EQ(crunch["path"].toString(), "Live/Crunch.txt");
    EXPECT_EQ(crunch["file"].toString(), QDir(folder()).filePath("Live/Crunch.txt"));
    EXPECT_EQ(crunch["folder"].toString(), "Preset/Live");
    EXPECT_TRUE(crunch["favourite"].toBool());
    EXPECT_TRUE(crunch["preset"].toBool());
    // A readable preset has no fault key at all, rather than an empty one.
    EXPECT_FALSE(crunch.contains("fault"));
    const QJsonObject damaged = list[1].toObject();
    EXPECT_FALSE(damaged["preset"].toBool());
    EXPECT_FALSE(damaged["fault"].toString().isEmpty());
}

TEST_F(CliPresets, AMissingFolderIsSaidOnce) {
    const auto result = Run({"presets", "--folder", root_.filePath("none")});
    EXPECT_EQ(result.status, exitstatus::kBadInputFile);
    // The message is a single line and shows the path with the platform's native separators.
    EXPECT_EQ(result.errLines(),
              QStringList{"varkunda-cli: No preset folder at " +
                          QDir::toNativeSeparators(root_.filePath("none")) + "."});
    EXPECT_TRUE(result.out.isEmpty());
}

}  // namespace
