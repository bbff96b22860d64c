// The bash completion of varkunda-cli, run as bash runs it: COMP_WORDS and COMP_CWORD set,
// the completion function called, COMPREPLY read.
#if defined(VARKUNDA_CLI_PROGRAM) && defined(VARKUNDA_CLI_COMPLETION)

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "CliFixture.h"
#include "cli/CommandCatalogue.h"
#include "protocol/Parameters.h"

namespace {

// Each test builds a fresh bash for every call to Complete, so nothing from one completion carries
// over to the next.
class CliCompletion : public ::testing::Test {
  protected:
    // COMPREPLY for the words after the program's name, the last one being typed.
    QStringList Complete(const QStringList& words) {
        // With -c, the first argument after the script text becomes $0 (the completion file) and
        // the rest become "$@", so COMP_WORDS holds the program name followed by the words. For
        // example, {"set", "dr"} gives COMP_WORDS=(program set dr) and COMP_CWORD=2, which points
        // at the word being typed. --norc and --noprofile keep the user's startup files from
        // defining or changing completions.
        QProcess bash;
        bash.start(QStringLiteral("bash"),
                   QStringList{"--norc", "--noprofile", "-c",
                               "source \"$0\"; COMP_WORDS=(\"$@\"); "
                               "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _varkunda_cli; "
                               "printf '%s\\n' \"${COMPREPLY[@]}\"",
                               QStringLiteral(VARKUNDA_CLI_COMPLETION),
                               QStringLiteral(VARKUNDA_CLI_PROGRAM)} +
                       words);
        // If bash is still running after ten seconds, it is killed and reaped so no process
        // outlives the test. The empty list returned then also fails the caller's comparison.
        if (!bash.waitForFinished(10000)) {
            bash.kill();
            bash.waitForFinished();
            ADD_FAILURE() << "bash did not finish";
            return {};
        }
        // A nonzero exit means the script or function failed, so stderr is attached to the failure
        // message.
        EXPECT_EQ(bash.exitCode(), 0) << bash.readAllStandardError().toStdString();
        // printf writes one reply per line. SkipEmptyParts makes an empty COMPREPLY come back as
        // an empty list rather than one empty string, which is what the "nonsense" case expects.
        return QString::fromUtf8(bash.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }
};

// Commands, their options, sub-commands and choices, in any case, with the blanks of
// parameter names escaped, or left as they are inside an opened quote.
TEST_F(CliCompletion, OffersWhatTheToolTakesAtEachPlace) {
    const struct {
        QStringList words;
        QStringList offered;
    } cases[] = {
        {{"tu"}, {"tuning", "tuning-data"}},
        {{"--"}, {"--help", "--help-all", "--version", "--device", "--serial"}},
        {{"--device", "s"}, {"sim", "serial"}},
        {{"--device", "sim", ":", ""}, {"1", "2", "3", "4", "5", "6", "7", "8"}},
        {{"--device", "=", "d"}, {"d2xx"}},
        {{"--device", "sim", "FOOT"}, {"footswitch"}},
        {{"status", "--"}, {"--help", "--json"}},
        {{"erase-settings", "--"}, {"--help", "--yes", "--save-preset"}},
        {{"set", "dr"}, {"Dry", "Dry\\ HPF"}},
        {{"get", "\"dry h"}, {"Dry HPF"}},
        {{"get", "-1"}, {"-1\\ Oct"}},
        {{"footswitch", "bypass", "P"}, {"preset"}},
        {{"eeprom", "d"}, {"dump"}},
        {{"eeprom", "dump", "5"}, {"50", "51"}},
        {{"range", ""}, {"standard", "low"}},
        {{"midi", "1"}, {"1", "10", "11", "12", "13", "14", "15", "16"}},
        {{"tuning", "2", "+"}, {"+1", "+2", "+3"}},
        {{"assign", "remote", ""}, {"none", "bypass", "preset"}},
        {{"assign", "iii", "h"}, {"High\\ Notes\\ Cut"}},
        {{"assign", "I", "none", "re"}, {"remote"}},
        {{"upgrade", "1"}, {"12", "13"}},
        {{"nonsense", ""}, {}},
    };
    // The trace names the typed words, so a failure shows which case it came from.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words.join(u' ').toStdString());
        EXPECT_EQ(Complete(c.words), c.offered);
    }
}

// Every command, and every parameter name of the one list the tool reads.
TEST_F(CliCompletion, NamesComeFromTheToolsOwnLists) {
    // An empty first word must list the commands in exactly the order CommandNames gives them.
    EXPECT_EQ(Complete({""}), varkunda::cli::CommandNames());
    QStringList names;
    for (const auto& info : varkunda::protocol::kParameterInfo)
        names << QString::fromLatin1(info.name).replace(u' ', QStringLiteral("\\ "));
    EXPECT_EQ(Complete({"set", ""}), names);
}

// Two files share the letter s, so the prefix "so" must pick only sound.txt. get takes no file, so
// the same prefix gives nothing there.
TEST_F(CliCompletion, FileNamesWhereAFileIsTaken) {
    QTemporaryDir folder;
    // Opening for writing creates the empty file; the temporary QFile closes it at the end of the
    // statement.
    QFile(folder.filePath("sound.txt")).open(QIODevice::WriteOnly);
    QFile(folder.filePath("second.txt")).open(QIODevice::WriteOnly);
    const QString typed = folder.filePath("so");
    const QStringList sound{folder.filePath("sound.txt")};
    EXPECT_EQ(Complete({"preset", "save", typed}), sound);
    EXPECT_EQ(Complete({"erase-settings", "--save-preset", typed}), sound);
    EXPECT_EQ(Complete({"--device", "serial", ":", typed}), sound);
    EXPECT_EQ(Complete({"upload", typed}), sound);
    EXPECT_EQ(Complete({"get", typed}), QStringList{});
}

}  // namespace

#endif
