/*
 * Tests the upgrade journal, which keeps one file per pedal serial under a folder. Entries are
 * written, found again with the same fields, counted with all() and removed one at a time. A
 * second test checks that a file which does not parse completely through UpgradeJournal::Parse is
 * treated by find as no journal at all.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/UpgradeJournal.h"

namespace {

// Sixty-four hex characters, the length of a SHA-256 digest written in hex. The broken-journal
// test swaps it for a four-character value.
const QString kSha = QString(64, u'a');

UpgradeJournalEntry Entry(const QString& serial) {
    return {.serial = serial,
            .imageSha256 = kSha,
            .firmware = 13,
            .started = QDateTime(QDate(2026, 12, 13), QTime(16, 5, 0)),
            .lastPageConfirmed = 36};
}

TEST(UpgradeJournal, WrittenFoundAndRemovedPerPedal) {
    QTemporaryDir root;
    // The folder does not exist yet, so writing must create it.
    const UpgradeJournal journal(QDir(root.path()).filePath("Upgrades"));
    // A serial number with a path's characters stays one file in the folder.
    for (const QString& serial : {QString("VKTZ5001"), QString("/dev/pts/7")}) {
        SCOPED_TRACE(serial.toStdString());
        ASSERT_TRUE(journal.write(Entry(serial)));
        // Even a serial holding slashes maps to a file directly inside Upgrades, not to a nested
        // path.
        EXPECT_EQ(QFileInfo(journal.pathFor(serial)).dir().dirName(), "Upgrades");
        const auto found = journal.find(serial);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->imageSha256, kSha);
        EXPECT_EQ(found->firmware, 13u);
        EXPECT_EQ(found->started, Entry(serial).started);
        EXPECT_EQ(found->lastPageConfirmed, 36u);
    }
    // One file for each of the two serials written.
    EXPECT_EQ(journal.all().size(), 2);
    EXPECT_FALSE(journal.find("VKTZ5002"));
    // Removing one pedal's journal leaves the other's in place.
    journal.remove("VKTZ5001");
    EXPECT_FALSE(journal.find("VKTZ5001"));
    EXPECT_EQ(journal.all().size(), 1);
}

// A journal that cannot be read as one is taken for none: no run is offered on it.
TEST(UpgradeJournal, ABrokenJournalIsNone) {
    // Each broken case is derived from the writer's own text, so the cases track the file format.
    const QByteArray good = UpgradeJournal::Text(Entry("VKTZ5001"));
    const QByteArray cases[] = {
        "",
        "garbage without colons\n",
        QByteArray(good).replace(kSha.toLatin1(), "1234"),
        QByteArray(good).replace("firmware: 13", "firmware: thirteen"),
        QByteArray(good).replace("serial: VKTZ5001", "serial: "),
        good.left(good.indexOf("image")),
    };
    QTemporaryDir root;
    const UpgradeJournal journal(root.path());
    for (const QByteArray& text : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(UpgradeJournal::Parse(text));
        // The broken text is written at the pedal's own path, so find reads it rather than finding
        // no file.
        QFile file(journal.pathFor("VKTZ5001"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        EXPECT_FALSE(journal.find("VKTZ5001"));
    }
    // The unaltered text still parses, so each refusal above comes from its own change.
    EXPECT_TRUE(UpgradeJournal::Parse(good));
}

}  // namespace
