// The preset library's model: the folder tree read and checked, search, favourites and
// the file operations, on a scratch preset folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <set>

#include "PresetFileCases.h"
#include "library/PresetLibrary.h"
#include "library/PresetLibraryFilter.h"
#include "protocol/PresetFile.h"

namespace {

using library::PresetLibrary;
using library::PresetLibraryFilter;

const std::string kSaved = varkunda::protocol::PresetFileBytes(
    std::vector<std::uint32_t>(preset_cases::kSound.begin(), preset_cases::kSound.end()));
// A value with a letter that is not a hexadecimal digit on line 3.
const std::string kBroken =
    preset_cases::Lines(preset_cases::With(preset_cases::SoundLines(), 3, "0000XY12"), "\r");

// Each test starts from a fresh temporary folder. It holds presets at the top, in nested folders
// and in a hidden folder, plus a 17-value file, a damaged file, one with an upper-case extension
// and a file that is not a preset.
class Library : public ::testing::Test {
  protected:
    Library() {
        write("Song.txt", kSaved);
        write("Live/Clean.txt", kSaved);
        write("Live/Crunch.txt", kSaved);
        write("Live/Old/Seventeen.txt", preset_cases::Lines(preset_cases::SoundLines(17), "\r"));
        write("Live/Damaged.txt", kBroken);
        write("Studio/Shouted.TXT", kSaved);
        write("Studio/notes.md", "not a preset file name");
        write(".hidden/Secret.txt", kSaved);
    }

    // The preset folder ends in "Preset", matching folders such as "Preset/Live/Old" that entries
    // report. The index lies apart from it under AppData.
    QString folder() const { return root_.filePath(QStringLiteral("Documents/Preset")); }
    QString indexPath() const { return root_.filePath(QStringLiteral("AppData/library.json")); }
    // Creates any missing parent folders first. A failed open stops the test through ASSERT_TRUE,
    // which returns from this void helper.
    void write(const QString& relative, const std::string& bytes) {
        const QString path = QDir(folder()).filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    QByteArray read(const QString& path) {
        QFile file(path);
        // A missing file reads as "(missing)" rather than as empty bytes, so a comparison cannot
        // pass just because nothing was read.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    std::set<QString> listed(const PresetLibrary& library) {
        std::set<QString> paths;
        // A set compares without regard to the model's row order.
        for (const auto& entry : library.entries()) paths.insert(entry.relativePath);
        return paths;
    }
    std::set<QString> shown(const PresetLibraryFilter& filter) {
        std::set<QString> names;
        for (int row = 0; row < filter.rowCount(); ++row)
            names.insert(filter.index(row, PresetLibrary::NameColumn).data().toString());
        return names;
    }
    // A trash of our own, so the tests never fill the player's.
    void useScratchTrash(PresetLibrary& library) {
        // The counter prefix gives each trashed file its own name, so trashing the same preset
        // twice cannot clash in the bin.
        library.setTrash([this](const QString& path, QString* inTrash, QString*) {
            const QString bin = root_.filePath(QStringLiteral("Trash"));
            QDir().mkpath(bin);
            *inTrash = QDir(bin).filePath(QString::number(++trashed_) + QFileInfo(path).fileName());
            return QFile::rename(path, *inTrash);
        });
    }

    // Removed with everything in it when the fixture ends.
    QTemporaryDir root_;
    int trashed_ = 0;
};

// Only .txt files count, in either letter case, and the hidden folder is skipped, so notes.md and
// .hidden/Secret.txt are absent from the listing.
TEST_F(Library, ListsThePresetFilesOfEveryFolderAndTellsWhichAreNoPresets) {
    PresetLibrary library(folder(), indexPath());
    EXPECT_EQ(listed(library), (std::set<QString>{"Song.txt", "Live/Clean.txt", "Live/Crunch.txt",
                                                  "Live/Old/Seventeen.txt", "Live/Damaged.txt",
                                                  "Studio/Shouted.TXT"}));

    const auto* old = library.entry("Live/Old/Seventeen.txt");
    ASSERT_TRUE(old);
    EXPECT_EQ(old->name, "Seventeen");
    EXPECT_EQ(old->folder, "Preset/Live/Old");
    EXPECT_FALSE(old->broken());
    // A file of 17 values is accepted as a preset.
    EXPECT_EQ(old->values->size(), 17u);
    EXPECT_EQ(library.entry("Song.txt")->folder, "Preset");

    const auto* damaged = library.entry("Live/Damaged.txt");
    ASSERT_TRUE(damaged);
    EXPECT_TRUE(damaged->broken());
    EXPECT_FALSE(damaged->values.has_value()) << "never half read";
    EXPECT_TRUE(damaged->fault.contains("line 3")) << damaged->fault.toStdString();
    // The broken flag and the fault also reach views, through BrokenRole and the tooltip with its
    // "Not a preset: " prefix.
    const QModelIndex row = library.index(library.rowOf("Live/Damaged.txt"), 0);
    EXPECT_TRUE(row.data(PresetLibrary::BrokenRole).toBool());
    EXPECT_EQ(row.data(Qt::ToolTipRole).toString(), "Not a preset: " + damaged->fault);
    EXPECT_FALSE(
        library.index(library.rowOf("Song.txt"), 0).data(PresetLibrary::BrokenRole).toBool());

    // An unreadable file is listed too, with the system's reason.
    write("Huge.txt", std::string(70 * 1024, '0'));
    // A file of 70 × 1024 = 71680 bytes gets the size fault. refresh reads the tree again, so the
    // file written after construction is seen at once.
    library.refresh();
    ASSERT_TRUE(library.entry("Huge.txt"));
    EXPECT_EQ(library.entry("Huge.txt")->fault, "the file is larger than any preset");
}

// Search splits the text into words. It keeps a row only when every word is found, ignoring case,
// in its name or its folder path.
TEST_F(Library, SearchFindsEveryWordInNameOrFolderWithoutRegardToCase) {
    PresetLibrary library(folder(), indexPath());
    PresetLibraryFilter filter;
    filter.setSourceModel(&library);
    // "cr" finds Crunch but not Clean. "live  c" with two spaces still means two words and keeps
    // the Live presets whose name holds a c. "old live" matches Seventeen through its folder
    // Preset/Live/Old, whatever the word order.
    const std::vector<std::pair<QString, std::set<QString>>> cases = {
        {"", {"Song", "Clean", "Crunch", "Seventeen", "Damaged", "Shouted"}},
        {"cr", {"Crunch"}},
        {"LIVE", {"Clean", "Crunch", "Seventeen", "Damaged"}},
        {"live  c", {"Clean", "Crunch"}},
        {"old live", {"Seventeen"}},
        {"studio", {"Shouted"}},
        {"nothing like it", {}},
    };
    for (const auto& [search, expected] : cases) {
        filter.setSearchText(search);
        EXPECT_EQ(shown(filter), expected) << search.toStdString();
    }
}

// The index starts with an empty favourites list and a column width. The test checks that the
// width survives the library's writes.
TEST_F(Library, FavouritesAreKeptInTheIndexFollowRenamesAndLeaveThePresetsAlone) {
    const QByteArray before = read(QDir(folder()).filePath("Live/Clean.txt"));
    QDir().mkpath(QFileInfo(indexPath()).path());
    {
        QFile index(indexPath());
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        index.write(R"({"version": 1, "favourites": [], "columns": {"name": 200}})");
    }
    {
        // The library lives only in this block, so the checks after it read what it left on disk.
        PresetLibrary library(folder(), indexPath());
        QString error;
        ASSERT_TRUE(library.setFavourite("Live/Clean.txt", true, &error)) << error.toStdString();
        // Ticking the favourite column is the same.
        const QModelIndex box =
            library.index(library.rowOf("Song.txt"), PresetLibrary::FavouriteColumn);
        EXPECT_TRUE(library.flags(box) & Qt::ItemIsUserCheckable);
        // Checking the favourite box through setData with CheckStateRole marks Song.txt just as
        // setFavourite does.
        ASSERT_TRUE(library.setData(box, Qt::Checked, Qt::CheckStateRole));
        ASSERT_TRUE(library.rename("Live/Clean.txt", "Sparkle").ok());
    }
    // Renaming moves the file without touching its bytes.
    EXPECT_EQ(read(QDir(folder()).filePath("Live/Sparkle.txt")), before);
    const QJsonObject index = QJsonDocument::fromJson(read(indexPath())).object();
    EXPECT_EQ(index.value("version").toInt(), 1);
    // The renamed preset's favourite is stored under its new path.
    EXPECT_EQ(index.value("favourites").toArray(), QJsonArray({"Live/Sparkle.txt", "Song.txt"}));
    EXPECT_EQ(index.value("columns").toObject().value("name").toInt(), 200) << "kept as it was";

    // A fresh library reads the favourites back from the index.
    PresetLibrary again(folder(), indexPath());
    EXPECT_TRUE(again.entry("Live/Sparkle.txt")->favourite);
    EXPECT_TRUE(again.entry("Song.txt")->favourite);
    EXPECT_FALSE(again.entry("Live/Crunch.txt")->favourite);
    PresetLibraryFilter filter;
    filter.setSourceModel(&again);
    filter.setFavouritesOnly(true);
    EXPECT_EQ(shown(filter), (std::set<QString>{"Sparkle", "Song"}));
    // Both filters apply at once, so only favourites whose name or folder holds "live" stay.
    filter.setSearchText("live");
    EXPECT_EQ(shown(filter), (std::set<QString>{"Sparkle"}));
}

// Three index files the library cannot use: cut-off JSON, favourites that are not an array, and a
// top level that is an array.
TEST_F(Library, AnIndexItCannotReadIsPutAsideNotOverwritten) {
    QDir().mkpath(QFileInfo(indexPath()).path());
    for (const QByteArray& bad :
         {QByteArray("{\"favourites\": [\"Song.txt\""),
          QByteArray("{\"favourites\": \"Song.txt\"}"), QByteArray("[1, 2]")}) {
        QFile::remove(indexPath());
        // The whole index folder is wiped each round, so the copy put aside in an earlier round
        // cannot satisfy this round's checks.
        QDir(QFileInfo(indexPath()).path()).removeRecursively();
        QDir().mkpath(QFileInfo(indexPath()).path());
        {
            QFile file(indexPath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bad);
        }
        PresetLibrary library(folder(), indexPath());
        // The unreadable index is kept beside the index path as "library unreadable.json". The
        // problem text names that path with native separators.
        const QString aside = QFileInfo(indexPath()).path() + "/library unreadable.json";
        EXPECT_TRUE(library.indexProblem().contains("could not be read")) << bad.toStdString();
        EXPECT_TRUE(library.indexProblem().contains(QDir::toNativeSeparators(aside)));
        EXPECT_EQ(read(aside), bad);
        QString error;
        // Saving a favourite then writes a new index and leaves the copy put aside untouched.
        EXPECT_TRUE(library.setFavourite("Song.txt", true, &error)) << error.toStdString();
        EXPECT_EQ(read(aside), bad) << "the unreadable list is kept as it was";
    }
}

TEST_F(Library, RenameRefusesNamesThatCannotBeAndNamesTaken) {
    PresetLibrary library(folder(), indexPath());
    QSignalSpy problems(&library, &PresetLibrary::problem);
    // "   .txt" is refused as having no name, so surrounding spaces and the extension are
    // disregarded in the check. "Crunch" clashes with Live/Crunch.txt in the same folder, which is
    // named with native separators.
    const std::vector<std::pair<QString, QString>> refused = {
        {"", "A preset needs a name."},
        {"   .txt", "A preset needs a name."},
        {"a/b", "A preset's name cannot hold any of / \\ : * ? \" < > |."},
        {"what?", "A preset's name cannot hold any of / \\ : * ? \" < > |."},
        {".secret", "A preset's name cannot begin with a dot."},
        {"Crunch", "There is already a preset named \"Crunch\" in " +
                       QDir::toNativeSeparators(QDir(folder()).filePath("Live")) + "."},
    };
    for (const auto& [name, reason] : refused) {
        const auto outcome = library.rename("Live/Clean.txt", name);
        EXPECT_EQ(outcome.error, reason) << name.toStdString();
    }
    // Every refusal left both the renamed file and the file whose name was asked for as they were.
    EXPECT_TRUE(library.entry("Live/Clean.txt"));
    EXPECT_EQ(read(QDir(folder()).filePath("Live/Crunch.txt")), QByteArray::fromStdString(kSaved));

    // Edited in a view: the name column, ".txt" added, a refusal said as a problem.
    const QModelIndex name =
        library.index(library.rowOf("Live/Clean.txt"), PresetLibrary::NameColumn);
    // A refused edit in a view returns false and reports its reason through one problem signal.
    EXPECT_FALSE(library.setData(name, "Crunch", Qt::EditRole));
    EXPECT_EQ(problems.size(), 1);
    // Spaces around the name are dropped and ".txt" is added, giving Live/Glass.txt.
    EXPECT_TRUE(library.setData(name, "  Glass  ", Qt::EditRole));
    EXPECT_FALSE(QFileInfo::exists(QDir(folder()).filePath("Live/Clean.txt")));
    // The old file is gone at once, but the new entry may show up only later, so the check polls
    // for up to 5000 ms.
    QTRY_VERIFY_WITH_TIMEOUT(library.entry("Live/Glass.txt"),
                             5000);  // once the view's editor closed
    // A name that already ends in .txt gets no second extension.
    EXPECT_EQ(library.rename("Live/Glass.txt", "Glass.txt").relativePath, "Live/Glass.txt");
}

// Trashing takes the favourite out of the index. Restoring puts the file back byte for byte, with
// its favourite.
TEST_F(Library, TrashedPresetComesBackWithItsFavouriteAndAnotherNameWhenItsOwnIsTaken) {
    PresetLibrary library(folder(), indexPath());
    useScratchTrash(library);
    QString error;
    ASSERT_TRUE(library.setFavourite("Live/Crunch.txt", true, &error));
    const QByteArray bytes = read(QDir(folder()).filePath("Live/Crunch.txt"));

    auto trashed = library.moveToTrash("Live/Crunch.txt", &error);
    ASSERT_TRUE(trashed) << error.toStdString();
    EXPECT_FALSE(library.entry("Live/Crunch.txt"));
    EXPECT_FALSE(QFileInfo::exists(QDir(folder()).filePath("Live/Crunch.txt")));
    EXPECT_EQ(QJsonDocument::fromJson(read(indexPath())).object().value("favourites").toArray(),
              QJsonArray())
        << "the favourite went with the file";

    auto back = library.restore(*trashed);
    ASSERT_TRUE(back.ok()) << back.error.toStdString();
    EXPECT_EQ(back.relativePath, "Live/Crunch.txt");
    EXPECT_EQ(read(QDir(folder()).filePath("Live/Crunch.txt")), bytes);
    EXPECT_TRUE(library.entry("Live/Crunch.txt")->favourite);

    // Trashed again, and a new file takes the name meanwhile: both are kept.
    trashed = library.moveToTrash("Live/Crunch.txt", &error);
    // A new file written at Crunch.txt while the old one is in the trash sends the restore to
    // Crunch (2).txt, and both files keep their contents.
    ASSERT_TRUE(trashed);
    write("Live/Crunch.txt", "newer");
    back = library.restore(*trashed);
    EXPECT_EQ(back.relativePath, "Live/Crunch (2).txt");
    EXPECT_EQ(read(QDir(folder()).filePath("Live/Crunch (2).txt")), bytes);
    EXPECT_EQ(read(QDir(folder()).filePath("Live/Crunch.txt")), "newer");
}

// A trash function that fails stands for a system without a trash. moveToTrash reports false, the
// error names the file's native path and the trash's reason, and the file stays listed and
// unchanged.
TEST_F(Library, WithoutATrashNothingIsDeleted) {
    PresetLibrary library(folder(), indexPath());
    library.setTrash([](const QString&, QString*, QString* error) {
        *error = QStringLiteral("no trash on this system");
        return false;
    });
    QString error;
    EXPECT_FALSE(library.moveToTrash("Song.txt", &error));
    EXPECT_EQ(
        error,
        QDir::toNativeSeparators(QDir(folder()).filePath("Song.txt")) +
            " could not be moved to the trash, so it was not deleted: no trash on this system");
    EXPECT_TRUE(library.entry("Song.txt"));
    EXPECT_EQ(read(QDir(folder()).filePath("Song.txt")), QByteArray::fromStdString(kSaved));
}

// The system's own trash, pointed at a scratch data folder: the file goes there and
// comes back, and the trash keeps no record of it.
TEST_F(Library, TheSystemTrashGivesThePresetBack) {
    // The template places the scratch data folder beside the Preset folder, inside the fixture's
    // temporary root.
    QTemporaryDir data(QDir(folder()).filePath("../trash-home-XXXXXX"));
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    // Pointing XDG_DATA_HOME here sends the system trash into the scratch folder. The old value is
    // put back on each way out, the skip included.
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    PresetLibrary library(folder(), indexPath());
    QString error;
    auto trashed = library.moveToTrash("Song.txt", &error);
    // Where the system offers no trash, the test is skipped rather than failed.
    if (!trashed) {
        qputenv("XDG_DATA_HOME", oldData);
        GTEST_SKIP() << "no trash here: " << error.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(QDir(folder()).filePath("Song.txt")));
    EXPECT_TRUE(QFileInfo::exists(trashed->pathInTrash));
    const auto back = library.restore(*trashed);
    qputenv("XDG_DATA_HOME", oldData);
    ASSERT_TRUE(back.ok()) << back.error.toStdString();
    EXPECT_EQ(read(QDir(folder()).filePath("Song.txt")), QByteArray::fromStdString(kSaved));
    // The freedesktop trash keeps each file under files/ and its record under info/ as
    // name.trashinfo. After the restore, that record must be gone.
    const QString record =
        QFileInfo(trashed->pathInTrash)
            .dir()
            .filePath("../info/" + QFileInfo(trashed->pathInTrash).fileName() + ".trashinfo");
    EXPECT_FALSE(QFileInfo::exists(record));
}

// Copies take " copy" and then " copy (2)" to avoid existing names. A broken file is copied byte
// for byte and its copy is listed as broken.
TEST_F(Library, DuplicateAndNewMakeFilesBesideTheOthersWithoutReplacingAny) {
    PresetLibrary library(folder(), indexPath());
    EXPECT_EQ(library.duplicate("Live/Clean.txt").relativePath, "Live/Clean copy.txt");
    EXPECT_EQ(library.duplicate("Live/Clean.txt").relativePath, "Live/Clean copy (2).txt");
    EXPECT_EQ(library.duplicate("Live/Damaged.txt").relativePath, "Live/Damaged copy.txt");
    EXPECT_EQ(read(QDir(folder()).filePath("Live/Clean copy (2).txt")),
              QByteArray::fromStdString(kSaved));
    EXPECT_EQ(read(QDir(folder()).filePath("Live/Damaged copy.txt")),
              QByteArray::fromStdString(kBroken));
    EXPECT_TRUE(library.entry("Live/Damaged copy.txt")->broken());

    const std::vector<std::uint32_t> values(19, 0);
    // A file that is not a preset still takes the name, so create moves on to New preset (2).txt
    // and leaves "taken" as it was.
    write("Live/New preset.txt", "taken");
    const auto made = library.create("Live", values);
    ASSERT_TRUE(made.ok()) << made.error.toStdString();
    EXPECT_EQ(made.relativePath, "Live/New preset (2).txt");
    EXPECT_EQ(read(QDir(folder()).filePath(made.relativePath)).toStdString(),
              varkunda::protocol::PresetFileBytes(values));
    EXPECT_EQ(read(QDir(folder()).filePath("Live/New preset.txt")), "taken");
    // An empty folder means the top of the preset folder.
    EXPECT_EQ(library.create("", values).relativePath, "New preset.txt");
}

// Files added and removed show up without a refresh once the library notices them, so the check
// polls for up to 5000 ms.
TEST_F(Library, FilesChangedElsewhereShowUpOnTheirOwn) {
    PresetLibrary library(folder(), indexPath());
    write("Live/Later.txt", kSaved);
    QFile::remove(QDir(folder()).filePath("Song.txt"));
    QTRY_VERIFY_WITH_TIMEOUT(library.entry("Live/Later.txt") && !library.entry("Song.txt"), 5000);
    write("Live/Later.txt", kBroken);
    // The content change is checked after an explicit refresh, so the check does not wait on the
    // library noticing the change.
    library.refresh();
    EXPECT_TRUE(library.entry("Live/Later.txt")->broken());
}

}  // namespace
