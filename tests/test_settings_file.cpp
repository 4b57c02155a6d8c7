// One settings file read and written, through the calls of SettingsFile.h on real files in a
// temporary folder: what a read finds in hand-edited files, what a write leaves behind, and how
// both behave on files that are broken, unreadable or not writable, or when the writing process
// dies.
#include "platform/settings/SettingsFile.h"
#include "platform/settings/SettingsFileScan.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#if defined(Q_OS_UNIX)
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using settings::ReadSettingsFile;
using settings::WriteSettingsFile;

// A literal with NUL bytes in it, all of it.
template <std::size_t N> std::string bytes(const char (&literal)[N]) {
    // N counts the NUL that ends every literal, so N - 1 keeps just what was written.
    // bytes("Cl\0ear") has N = 7 and gives 6 bytes, while a std::string made from the plain
    // pointer would stop at the first NUL and hold only "Cl".
    return std::string(literal, N - 1);
}

// The value of one key; nothing when the file, the section or the key is missing.
std::optional<std::string> readValue(const QString& path, const char* section, const char* key) {
    // One key is asked for, so values has one entry and front() is valid even when there is no
    // file: a read gives one entry per key whatever the state.
    return ReadSettingsFile(section, {key}, path).values.front();
}

// True also when nothing had to change, as for a value that is already there or a removal from a
// missing file. A null value removes the key and a null key removes the section, so both pointers
// go through unchecked.
bool stored(const char* section, const char* key, const char* value, const QString& path) {
    return WriteSettingsFile(section, key, value, path).stored();
}

// GoogleTest builds a new fixture object for each test and each parameter row, so every one starts
// with an empty folder of its own and no file carries over.
class SettingsFileTest : public testing::Test {
protected:
    QString filePath() const { return folder.filePath("zivo.ini"); }
    // The path as the bytes that the POSIX calls stat, chmod and open take.
    QByteArray fileName() const { return QFile::encodeName(filePath()); }
    // Hidden and system entries are listed too, so that a temporary or lock file left beside the
    // settings file shows up in the comparisons, whatever its name.
    QStringList folderEntries() const {
        return QDir(folder.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    // Deleted with its contents at the end of the test. That works only while the folder is
    // writable, so a test that closes it has to open it again.
    QTemporaryDir folder;
};

// ---------------------------------------------------------------------------------------------
// Reads

const std::nullopt_t missing = std::nullopt;

// One file content, one lookup and its result. An expected value of missing differs from "": the
// first means that no such key was found, the second that the key is there with nothing after the
// equals sign.
struct ReadCase {
    // Becomes part of the test's name, so it has to be unique in its table and may hold only
    // letters, digits and underscores.
    const char* name;
    // A std::string and not a pointer, because some rows hold NUL bytes that would cut a C string
    // short.
    std::string content;
    const char* section;
    const char* key;
    std::optional<std::string> expected;
};

// GoogleTest finds this by argument lookup and prints the row's name where it would otherwise dump
// the bytes of the struct.
void PrintTo(const ReadCase& row, std::ostream* out) {
    *out << row.name;
}

class SettingsFileReads : public SettingsFileTest, public testing::WithParamInterface<ReadCase> {};

// The file is written byte for byte and read back through the public call, so the rows cover line
// splitting, name matching and value trimming together. Both sides of the comparison are
// optionals, which keeps an empty value apart from a missing one.
TEST_P(SettingsFileReads, FindsTheValueAHumanEditorWouldExpect) {
    const ReadCase& row = GetParam();
    testing_support::PutFile(filePath(), row.content);
    EXPECT_EQ(readValue(filePath(), row.section, row.key), row.expected);
}

// 600 letters running from a to z over and over. Since neighbouring letters differ, a value that
// is cut, shifted or joined wrongly at some length does not compare equal; the last one, for i =
// 599, is 'b' because 599 % 26 is 1.
const std::string longValue = [] {
    std::string value;
    for (int i = 0; i < 600; ++i)
        value.push_back(char('a' + i % 26));
    return value;
}();

// The rows fix the reading rules. The first match decides and the search does not go on: in
// FirstSectionWins the second [CLEAR] holds Level1, yet the result is missing. Blanks are trimmed
// from names and values before one matching pair of quotes is removed, so "  quoted  " keeps its
// inner blanks. A NUL ends the content of its own line only, so Level1=Cl\0ear reads as Cl and the
// lines after it still count. The last argument takes each test's name from its row.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsFileReads,
    testing::Values(
        ReadCase{"CrLf", "[Clear]\r\nLevel1=One\r\nLevel2=Two\r\n", "Clear", "Level2", "Two"},
        ReadCase{"Lf", "[Clear]\nLevel1=One\nLevel2=Two\n", "Clear", "Level2", "Two"},
        ReadCase{"CrOnly", "[Clear]\rLevel1=One\rLevel2=Two\r", "Clear", "Level1", "One"},
        ReadCase{"MixedLineEnds", "[A]\r\nx=1\n[Clear]\rLevel1=Mixed\r\n", "Clear", "Level1",
                 "Mixed"},
        ReadCase{"NoFinalLineBreak", "[Clear]\r\nLevel1=Last", "Clear", "Level1", "Last"},
        ReadCase{"ByteOrderMarkBeforeSection", "\xEF\xBB\xBF[Clear]\r\nLevel1=Marked\r\n", "Clear",
                 "Level1", "Marked"},
        ReadCase{"SectionNameIgnoresCase", "[cLEAR]\r\nLevel1=x\r\n", "Clear", "Level1", "x"},
        ReadCase{"KeyNameIgnoresCase", "[Clear]\r\nLEVEL1=x\r\n", "Clear", "level1", "x"},
        ReadCase{"BlanksAroundSectionName", " \t[ \tClear\t ] \t\r\nLevel1=x\r\n", "Clear",
                 "Level1", "x"},
        ReadCase{"BlanksAroundKeyAndValue", "[Clear]\r\n \tLevel1 \t= \tx y \t\r\n", "Clear",
                 "Level1", "x y"},
        ReadCase{"BlanksAroundRequestedNames", "[Clear]\r\nLevel1=x\r\n", " Clear\t", "\tLevel1 ",
                 "x"},
        ReadCase{"QuotesRemoved", "[Clear]\r\nLevel1 =  \"  quoted  \"  \r\n", "Clear", "Level1",
                 "  quoted  "},
        ReadCase{"UnmatchedQuoteKept", "[Clear]\r\nLevel1=\"half\r\n", "Clear", "Level1", "\"half"},
        ReadCase{"LoneQuoteKept", "[Clear]\r\nLevel1=\"\r\n", "Clear", "Level1", "\""},
        ReadCase{"EqualsInsideValue", "[Clear]\r\nLevel1=a=b\r\n", "Clear", "Level1", "a=b"},
        ReadCase{"FirstKeyWins", "[Clear]\r\nLevel1=first\r\nlevel1=second\r\n", "Clear", "Level1",
                 "first"},
        ReadCase{"FirstSectionWins", "[Clear]\r\nA=1\r\n[CLEAR]\r\nLevel1=second\r\n", "Clear",
                 "Level1", missing},
        ReadCase{"KeyOfAnotherSection", "[Other]\r\nLevel1=other\r\n[Clear]\r\nLevel2=x\r\n",
                 "Clear", "Level1", missing},
        ReadCase{"KeyBeforeAnySection", "Level1=top\r\n[Clear]\r\n", "Clear", "Level1", missing},
        ReadCase{"NamesAreNotPrefixes", "[Clear2]\r\nLevel1=x\r\n[Clear]\r\nLevel10=y\r\n", "Clear",
                 "Level1", missing},
        ReadCase{"CommentLinesAreNotKeys",
                 "[Clear]\r\n;Level1=commented\r\n  ; Level1=too\r\nLevel1=real\r\n", "Clear",
                 "Level1", "real"},
        ReadCase{"LinesWithoutEqualsAreNotKeys", "[Clear]\r\nLevel1\r\nLevel1 Clear\r\nLevel1=real",
                 "Clear", "Level1", "real"},
        ReadCase{"SingleQuotesRemoved", "[Clear]\r\nLevel1='x y'\r\n", "Clear", "Level1", "x y"},
        ReadCase{"TwoSingleQuotesReadEmpty", "[Clear]\r\nLevel1=''\r\n", "Clear", "Level1", ""},
        ReadCase{"MixedQuotesKept", "[Clear]\r\nLevel1=\"x'\r\n", "Clear", "Level1", "\"x'"},
        ReadCase{"HeaderWithoutClosingBracketIsNoSection", "[Other]\r\n[Clear\r\nLevel1=x\r\n",
                 "Clear", "Level1", missing},
        ReadCase{"KeysAfterABrokenHeaderStayInTheirSection", "[Clear]\r\n[Other\r\nLevel1=x\r\n",
                 "Clear", "Level1", "x"},
        ReadCase{"NulEndsTheValue", bytes("[Clear]\r\nLevel1=Cl\0ear\r\n"), "Clear", "Level1",
                 "Cl"},
        ReadCase{"NulEndsTheHeader", bytes("[Cl\0ear]\r\nLevel1=x\r\n"), "Clear", "Level1",
                 missing},
        ReadCase{"LinesAfterANulAreRead", bytes("[Clear]\r\nLevel2=\0\0\0\r\nLevel1=after\r\n"),
                 "Clear", "Level1", "after"},
        ReadCase{"EmptyValueIsNotMissing", "[Clear]\r\nLevel1=\r\n", "Clear", "Level1", ""},
        ReadCase{"MissingSection", "[Other]\r\nLevel1=x\r\n", "Clear", "Level1", missing},
        ReadCase{"MissingKey", "[Clear]\r\nLevel2=x\r\n", "Clear", "Level1", missing},
        ReadCase{"EmptyFile", "", "Clear", "Level1", missing},
        ReadCase{"BytesPassThrough", "[Clear]\r\nLevel1=\xE9\x82\xA3\xFF\x80\r\n", "Clear",
                 "Level1", "\xE9\x82\xA3\xFF\x80"},
        ReadCase{"LongValueReadWhole", "[Clear]\r\nLevel1=" + longValue + "\r\n", "Clear", "Level1",
                 longValue}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// Three ways for a file not to be there: no file in an existing folder, no folder either, and no
// path at all. They give the same state, so a caller need not tell them apart.
TEST_F(SettingsFileTest, MissingFileOrFolderReadsAsMissing) {
    for (const QString& path : {filePath(), folder.filePath("none/zivo.ini"), QString()}) {
        SCOPED_TRACE(path.toStdString());
        const settings::SettingsFileRead read =
            ReadSettingsFile("Clear", {"Level1", "Level2"}, path);
        EXPECT_EQ(read.state, settings::SettingsFileState::Missing);
        // Two keys asked for, two empty entries back. Callers can index values by the position of
        // the key without looking at the state first.
        EXPECT_EQ(read.values, (std::vector<std::optional<std::string>>{missing, missing}));
    }
}

// The values alone look like those of a missing file; the state tells the two apart. The
// difference matters to a write, which creates a missing file but refuses here.
TEST_F(SettingsFileTest, DirectoryInPlaceOfTheFileReadsAsMissingAndRefusesWrites) {
    ASSERT_TRUE(QDir(folder.path()).mkdir("zivo.ini"));
    const settings::SettingsFileRead read = ReadSettingsFile("Clear", {"Level1"}, filePath());
    EXPECT_EQ(read.state, settings::SettingsFileState::Unreadable);
    EXPECT_EQ(read.values.front(), missing);
    EXPECT_EQ(WriteSettingsFile("Clear", "Level1", "Clear", filePath()).error,
              settings::SettingsWriteError::FileNotReadable);
    // The refused write must leave the directory where it was and put no file in its place.
    EXPECT_TRUE(QFileInfo(filePath()).isDir());
}

// ---------------------------------------------------------------------------------------------
// Writes

struct WriteCase {
    const char* name;
    // An empty optional and an empty string are different starts: NewFileGetsCrLf has no file at
    // all, EmptyFileGetsCrLf has one of zero bytes. Both end with the same content.
    std::optional<std::string> before; // no file when empty
    const char* section;
    const char* key;                  // null removes the section
    // Key and value stay C pointers because null has a meaning of its own for WriteSettingsFile,
    // one that an empty string could not carry.
    const char* value;                // null removes the key
    std::optional<std::string> after; // no file when empty
};

void PrintTo(const WriteCase& row, std::ostream* out) {
    *out << row.name;
}

class SettingsFileWrites : public SettingsFileTest,
                           public testing::WithParamInterface<WriteCase> {};

// Each row is checked in four ways: the call reports success, the whole file has exactly the
// expected bytes, a read gives back what was stored, and the folder holds nothing else. The byte
// comparison is what catches a write that stores the value but disturbs comments, blanks or line
// breaks around it.
TEST_P(SettingsFileWrites, ChangesOnlyWhatItStores) {
    const WriteCase& row = GetParam();
    if (row.before)
        testing_support::PutFile(filePath(), *row.before);
    // Success is expected of every row, including those where the file already holds the value or
    // there is nothing to remove.
    EXPECT_TRUE(stored(row.section, row.key, row.value, filePath()));
    if (row.after) {
        EXPECT_EQ(testing_support::FileBytes(filePath()), *row.after);
    } else {
        EXPECT_FALSE(QFileInfo::exists(filePath()));
    }
    // A row that removes a whole section has no key to read back, so Level1 is read instead: the
    // removed section held it, and it must be gone.
    const char* key = row.key != nullptr ? row.key : "Level1";
    // What was passed in must come out again, whatever form it has in the file. The value " x " is
    // stored within double quotes and 'x' as "'x'", and each reads back without the added pair.
    // After a removal the key must be missing.
    const std::optional<std::string> expected = row.key != nullptr && row.value != nullptr
                                                    ? std::optional<std::string>(row.value)
                                                    : missing;
    EXPECT_EQ(readValue(filePath(), row.section, key), expected);
    // An exact list, so that a leftover lock or temporary file fails the row, and so does a file
    // created by a removal that had nothing to remove.
    EXPECT_EQ(folderEntries(), row.after ? QStringList{"zivo.ini"} : QStringList{});
}

// A new key goes after the last key of the first matching section, or right after the header if
// that section has no keys, and a new section goes to the end. Added lines follow the file's own
// line breaks, with CR LF where it has none. CrOnlyBreakDoesNotJoinFollowingLf is the exception: a
// lone CR written before the LF of the blank line would form one break with it and swallow that
// line, so CR LF is written. A last line without a break gets one before anything is added.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsFileWrites,
    testing::Values(
        WriteCase{"NewFileGetsCrLf", std::nullopt, "Clear", "Level1", "Clear",
                  "[Clear]\r\nLevel1=Clear\r\n"},
        WriteCase{"EmptyFileGetsCrLf", "", "Clear", "Level1", "Clear",
                  "[Clear]\r\nLevel1=Clear\r\n"},
        WriteCase{"ReplacesValueInPlace",
                  "; settings\r\n[Clear]\r\n  Level1 = old \t\r\nLevel2=Clear\r\n\r\n"
                  "[Other]\r\nLevel1=other\r\n",
                  "Clear", "Level1", "Clear",
                  "; settings\r\n[Clear]\r\n  Level1 = Clear \t\r\nLevel2=Clear\r\n\r\n"
                  "[Other]\r\nLevel1=other\r\n"},
        WriteCase{"ReplacesQuotedValue", "[Clear]\r\nLevel1=\"old value\"\r\n", "Clear", "Level1",
                  "Clear", "[Clear]\r\nLevel1=Clear\r\n"},
        WriteCase{"ReplacesEmptyValue", "[Clear]\r\nLevel1=\r\nLevel2=x\r\n", "Clear", "Level1",
                  "Clear", "[Clear]\r\nLevel1=Clear\r\nLevel2=x\r\n"},
        WriteCase{"ReplacesWhateverTheCase", "[CLEAR]\nlevel1=old\n", "Clear", "Level1", "Clear",
                  "[CLEAR]\nlevel1=Clear\n"},
        WriteCase{"ReplacesFirstOfDuplicateKeys", "[Clear]\r\nLevel1=a\r\nLevel1=b\r\n", "Clear",
                  "Level1", "Clear", "[Clear]\r\nLevel1=Clear\r\nLevel1=b\r\n"},
        WriteCase{
            "NewKeyAfterLastKeyOfItsSection",
            "[Clear]\r\nLevel1=Clear\r\n; note\r\n\r\n\r\n[Other]\r\nA=1\r\n", "Clear", "Level2",
            "Clear",
            "[Clear]\r\nLevel1=Clear\r\nLevel2=Clear\r\n; note\r\n\r\n\r\n[Other]\r\nA=1\r\n"},
        WriteCase{"NewKeyInSectionWithoutKeys", "[Clear]\r\n\r\n[Other]\r\n", "Clear", "Level2",
                  "Clear", "[Clear]\r\nLevel2=Clear\r\n\r\n[Other]\r\n"},
        WriteCase{"NewKeyInFirstOfDuplicateSections", "[Clear]\r\nA=1\r\n[Clear]\r\nB=2\r\n",
                  "Clear", "Level1", "Clear",
                  "[Clear]\r\nA=1\r\nLevel1=Clear\r\n[Clear]\r\nB=2\r\n"},
        WriteCase{"CommentedKeyIsNotReplaced", "[Clear]\r\n;Level1=old\r\n", "Clear", "Level1",
                  "Clear", "[Clear]\r\nLevel1=Clear\r\n;Level1=old\r\n"},
        WriteCase{"KeepsLf", "[Clear]\nLevel1=Clear\n", "Clear", "Level2", "Clear",
                  "[Clear]\nLevel1=Clear\nLevel2=Clear\n"},
        WriteCase{"KeepsCrOnly", "[Clear]\rLevel1=Clear\r", "Clear", "Level2", "Clear",
                  "[Clear]\rLevel1=Clear\rLevel2=Clear\r"},
        WriteCase{"CrOnlyBreakDoesNotJoinFollowingLf", "[Clear]\rLevel1=Clear\n\n", "Clear",
                  "Level2", "Clear", "[Clear]\rLevel1=Clear\nLevel2=Clear\r\n\n"},
        WriteCase{"EndsTheLastLineFirst", "[Clear]\r\nLevel1=Clear", "Clear", "Level2", "Clear",
                  "[Clear]\r\nLevel1=Clear\r\nLevel2=Clear\r\n"},
        WriteCase{"NewSectionAtTheEnd", "[Other]\nA=1\n\n", "Clear", "Level1", "Clear",
                  "[Other]\nA=1\n\n[Clear]\nLevel1=Clear\n"},
        WriteCase{"NewSectionAfterUnendedLine", "; only a comment", "Clear", "Level1", "Clear",
                  "; only a comment\r\n[Clear]\r\nLevel1=Clear\r\n"},
        WriteCase{"KeyOfAnotherSectionUntouched", "[Other]\r\nLevel1=x\r\n", "Clear", "Level1",
                  "Clear", "[Other]\r\nLevel1=x\r\n[Clear]\r\nLevel1=Clear\r\n"},
        WriteCase{
            "OtherBytesKept",
            "\xEF\xBB\xBF; \xE9\x82\xA3\r\n[Clear] \t\r\ngarbage line \xFF\r\n\t Level1=Clear "
            " \r\n\r\n",
            "Clear", "Level2", "Clear",
            "\xEF\xBB\xBF; \xE9\x82\xA3\r\n[Clear] \t\r\ngarbage line \xFF\r\n\t Level1=Clear "
            " \r\nLevel2=Clear\r\n\r\n"},
        WriteCase{"SameValueWithBlanksIsNotRewritten", "[Clear]\r\n Level1 =  Clear \t\r\n",
                  "Clear", "Level1", "Clear", "[Clear]\r\n Level1 =  Clear \t\r\n"},
        WriteCase{"SameQuotedValueIsNotRewritten", "[Clear]\r\nLevel1=\"Clear\"\r\n", "Clear",
                  "Level1", "Clear", "[Clear]\r\nLevel1=\"Clear\"\r\n"},
        WriteCase{"ValueWithBlanksIsQuoted", std::nullopt, "Clear", "Level1", " x ",
                  "[Clear]\r\nLevel1=\" x \"\r\n"},
        WriteCase{"QuotedValueKeepsItsQuotes", std::nullopt, "Clear", "Level1", "'x'",
                  "[Clear]\r\nLevel1=\"'x'\"\r\n"},
        WriteCase{"NullValueRemovesKey", "[Clear]\r\nLevel1=Clear\r\nLevel2=Clear\r\n", "Clear",
                  "Level1", nullptr, "[Clear]\r\nLevel2=Clear\r\n"},
        WriteCase{"NullKeyRemovesSection",
                  "[Other]\r\nA=1\r\n[Clear]\r\nLevel1=Clear\r\n\r\n[Last]\r\nB=2", "Clear",
                  nullptr, nullptr, "[Other]\r\nA=1\r\n[Last]\r\nB=2"},
        WriteCase{"RemovingFromMissingFileCreatesNothing", std::nullopt, "Clear", "Level1", nullptr,
                  std::nullopt}),
    [](const testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// Arguments are refused when the line they make would mean something else on the next read. The
// first value would add lines and a second [Clear]; a line break splits a name; ']' ends a header
// early and '=' ends a key early; a key that begins with ';' reads as a comment, and one that
// begins with '[' after blanks as a header.
TEST_F(SettingsFileTest, WriteThatCouldNotReadBackIsRefused) {
    const std::string before = "[Clear]\r\nLevel1=Clear\r\n";
    // Written once for all the calls below, since none of them may change it.
    testing_support::PutFile(filePath(), before);
    struct Refused {
        const char* section;
        const char* key;
        const char* value;
    };
    for (const Refused& call : {
             Refused{"Clear", "Level2", "a\r\n[Clear]\r\nLevel2=b"},
             Refused{"Clear", "Level2\n", "x"},
             Refused{"Cl\rear", "Level2", "x"},
             Refused{"Cl]ear", "Level2", "x"},
             Refused{"Clear", "Lev=el2", "x"},
             Refused{"Clear", ";Level2", "x"},
             Refused{"Clear", " [Level2", "x"},
             Refused{nullptr, "Level2", "x"},
         }) {
        SCOPED_TRACE(testing::Message() << (call.section ? call.section : "<null>") << " / "
                                        << call.key << " / " << call.value);
        EXPECT_EQ(WriteSettingsFile(call.section, call.key, call.value, filePath()).error,
                  settings::SettingsWriteError::InvalidArguments);
        EXPECT_EQ(testing_support::FileBytes(filePath()), before);
    }
    // A write needs a path, so an empty one is an invalid argument here, although a read of the
    // same path only reports a missing file.
    EXPECT_EQ(WriteSettingsFile("Clear", "Level2", "x", QString()).error,
              settings::SettingsWriteError::InvalidArguments);
}

#if defined(Q_OS_UNIX)
TEST_F(SettingsFileTest, WriteReplacesTheFileInsteadOfRewritingIt) {
    testing_support::PutFile(filePath(), "[Clear]\r\nLevel1=Clear\r\n");
    // Owner read and write plus group read is 0640, set explicitly so that the result does not
    // depend on the umask under which the file was created.
    ASSERT_TRUE(
        QFile::setPermissions(filePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    // Opened before the write and not read until after it. The bytes read later therefore come
    // from the file itself and not from a buffer that was filled earlier.
    QFile oldFile(filePath());
    ASSERT_TRUE(oldFile.open(QIODevice::ReadOnly));

    EXPECT_TRUE(stored("Clear", "Level2", "Clear", filePath()));

    // The file that was open still holds the old bytes: the new ones went to another file
    // that took its name, so a reader never sees a half-written file.
    EXPECT_EQ(oldFile.readAll().toStdString(), "[Clear]\r\nLevel1=Clear\r\n");
    EXPECT_EQ(testing_support::FileBytes(filePath()),
              "[Clear]\r\nLevel1=Clear\r\nLevel2=Clear\r\n");
    struct stat status {};
    ASSERT_EQ(stat(fileName().constData(), &status), 0);
    // The mask drops the file type and keeps the permission bits: a regular file with mode 0100640
    // gives 0640.
    EXPECT_EQ(status.st_mode & 07777, 0640u) << "the new file lost the old one's permissions";
}
#endif

#if defined(Q_OS_UNIX)
// A value that is already there, however it is written, is not stored again: the file is not
// replaced (same inode) and a value with blanks around it does not grow with every write.
TEST_F(SettingsFileTest, StoringWhatIsAlreadyThereLeavesTheFileAlone) {
    // A replacement exists beside the old file before it takes the name, so the two cannot share
    // an inode number and a changed number shows a replacement. Zero stands for a failed stat.
    const auto inode = [this] {
        struct stat status {};
        return stat(fileName().constData(), &status) == 0 ? status.st_ino : ino_t(0);
    };
    // Level1 has blanks around its value and Level2 has quotes, two spellings of the value Clear
    // that a plain comparison of the line's bytes would take for changes.
    const std::string before = "[Clear]\r\n Level1 =  Clear \t\r\nLevel2=\"Clear\"\r\n";
    testing_support::PutFile(filePath(), before);
    const ino_t original = inode();
    EXPECT_TRUE(stored("Clear", "Level1", "Clear", filePath()));
    // The lower-case name must find Level2 as well; otherwise a second key would be added after
    // it.
    EXPECT_TRUE(stored("Clear", "level2", "Clear", filePath()));
    EXPECT_EQ(inode(), original) << "the file was replaced";
    EXPECT_EQ(testing_support::FileBytes(filePath()), before);

    // The first round adds the key and the next two must find it unchanged. The value has to be
    // stored in quotes to keep its blanks, so a comparison that forgot the quotes would write it
    // again each time.
    for (int round = 0; round < 3; ++round)
        EXPECT_TRUE(stored("Clear", "Level3", "  spaced  ", filePath()));
    EXPECT_EQ(testing_support::FileBytes(filePath()), before + "Level3=\"  spaced  \"\r\n");
    EXPECT_EQ(readValue(filePath(), "Clear", "Level3"), "  spaced  ");
}
#endif

// ---------------------------------------------------------------------------------------------
// Files that are not as a settings file should be: what is read, what is written, what is kept

enum class WriteOutcome { Refused, Stored };

// One damaged or unusual file, read and then written to with the same call in every row,
// Level3=Clear in the section Clear.
struct UnusualCase {
    const char* name;
    std::string content;
    // Checked before the write and again after a stored one, so the write may not change what the
    // rest of the file means.
    std::optional<std::string> level1; // what a read of Level1 gives
    WriteOutcome write;                // of Level3=Clear
    // Left empty in a row with a stored write, it asks for less: all the old bytes must still
    // stand at the start of the file. In a refused row it is not looked at, because the content
    // itself must come back.
    std::optional<std::string> after;  // the whole file after a stored write, when it matters
};

void PrintTo(const UnusualCase& row, std::ostream* out) {
    *out << row.name;
}

class SettingsFileUnusual : public SettingsFileTest,
                            public testing::WithParamInterface<UnusualCase> {};

// The read comes first and the write second, so the row shows both what can be understood and what
// is kept. Either the write is refused and no byte changes, or it succeeds, the old content
// survives and both keys read back.
TEST_P(SettingsFileUnusual, ReadsWhatItCanAndNeverLosesABit) {
    const UnusualCase& row = GetParam();
    testing_support::PutFile(filePath(), row.content);
    EXPECT_EQ(readValue(filePath(), "Clear", "Level1"), row.level1);

    const bool wrote = stored("Clear", "Level3", "Clear", filePath());
    const std::string after = testing_support::FileBytes(filePath());
    if (row.write == WriteOutcome::Refused) {
        EXPECT_FALSE(wrote);
        // Compared inside EXPECT_TRUE, so that a failure prints the short message and not the
        // whole content, which may be megabytes of binary data.
        EXPECT_TRUE(after == row.content) << "the file was changed";
    } else {
        EXPECT_TRUE(wrote);
        if (row.after) {
            EXPECT_TRUE(after == *row.after) << "unexpected bytes after the write";
        } else {
            // Enough for the rows whose file has no readable [Clear] section: the new section is
            // then added at the end, so the old content must be a prefix of the result. A file
            // whose first header follows a NUL is one of these.
            EXPECT_TRUE(after.starts_with(row.content)) << "bytes of the file were lost";
        }
        EXPECT_EQ(readValue(filePath(), "Clear", "Level3"), "Clear");
        EXPECT_EQ(readValue(filePath(), "Clear", "Level1"), row.level1);
    }
    // Holds for refused writes too: they may leave no lock or temporary file behind.
    EXPECT_EQ(folderEntries(), QStringList{"zivo.ini"});
}

// The fixed seed gives the same bytes on every run with the same standard library, so a failure
// can be repeated. A lowest value of 0 lets NUL bytes in, and 1 keeps them out so that the lines
// are not cut short by them.
std::string randomBytes(std::size_t size, unsigned seed, int lowest) {
    std::mt19937 generator(seed);
    // Drawn as int because the distribution is not defined for character types; the result is
    // narrowed to a byte afterwards.
    std::uniform_int_distribution<int> byte(lowest, 255);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = char(byte(generator));
    return bytes;
}

// Works for ASCII only, where the second byte of each character is zero. "A" gives FF FE 41 00, or
// FE FF 00 41 with the big end first. The byte order mark always comes first, so text that is to
// be joined to earlier UTF-16 is passed through substr(2) to drop it.
std::string utf16(const std::string& ascii, bool bigEndian = false) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : ascii) {
        bytes.push_back(bigEndian ? '\0' : c);
        bytes.push_back(bigEndian ? c : '\0');
    }
    return bytes;
}

// A UTF-16 file that begins with head, and whose character beyond the 16-bit range has its two
// halves on either side of the first mebibyte that a reader takes.
std::string utf16SplitAtAMebibyte(const std::string& head) {
    // The mark and two bytes for each character: the 23 characters of the head used below make 48
    // bytes. All later pieces have even sizes too, so the fill can end on the mebibyte exactly.
    std::string text = utf16(head);
    // Each line adds 64 characters, 128 bytes, and the margin of 130 keeps the loop from going
    // past the mebibyte. From 48 bytes it adds 8191 lines and stops at 1048496.
    while (text.size() + 130 < 1024 * 1024)
        text += utf16(std::string(62, ';') + "\r\n").substr(2);
    // Single characters close the gap that is left, here 80 bytes or 40 semicolons, which also
    // begin the comment line that the split character stands in.
    while (text.size() < 1024 * 1024)
        text += utf16(";").substr(2);
    // The two halves are D83D and DE00, low byte first. The first lies at offset 1048576 and the
    // second at 1048578, which is one mebibyte counted from the end of the two-byte mark. The zero
    // byte among them is why bytes() is needed.
    return text + bytes("\x3D\xD8\x00\xDE") + utf16("\r\n; end\r\n").substr(2);
}
// The same head on its own. Its length tells the expected content where to cut the large file so
// that the Level3 line can be put in.
const std::string earnedInUtf16 = utf16("[Clear]\r\nLevel1=Clear\r\n");

const std::string zeros(4096, '\0');
// Two mebibytes of comment lines.
const std::string padding = [] {
    // Lines of 64 bytes, 32768 of them for exactly two mebibytes. Since they are comments, a write
    // may neither change them nor place the new key after them.
    std::string lines;
    while (lines.size() < 2 * 1024 * 1024)
        lines += std::string(62, ';') + "\r\n";
    return lines;
}();

// An added line takes the encoding and byte order of the file, so the UTF-16 rows expect
// Level3=Clear in two-byte characters and one mark at the start. UTF-16 that ends in half a unit
// or half a character can still be read, but a write is refused. A block of zeros after the last
// key is kept, and the new key goes before it. The lines of 900 and 100 KiB give no value and also
// refuse the write, while random bytes with ordinary breaks are kept and added to.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsFileUnusual,
    testing::Values(
        UnusualCase{"NulInsideAValue", bytes("[Clear]\r\nLevel1=Cl\0ear\r\n"), "Cl",
                    WriteOutcome::Stored, bytes("[Clear]\r\nLevel1=Cl\0ear\r\nLevel3=Clear\r\n")},
        UnusualCase{"ZeroFilledTailAfterACrash", "[Clear]\r\nLevel1=Clear\r\n" + zeros, "Clear",
                    WriteOutcome::Stored, "[Clear]\r\nLevel1=Clear\r\nLevel3=Clear\r\n" + zeros},
        UnusualCase{"NulBeforeTheFirstSection", bytes("\0[Clear]\r\nLevel1=Clear\r\n"), missing,
                    WriteOutcome::Stored, std::nullopt},
        UnusualCase{"Utf16LittleEndian", utf16("[Clear]\r\nLevel1=Clear\r\n"), "Clear",
                    WriteOutcome::Stored, utf16("[Clear]\r\nLevel1=Clear\r\nLevel3=Clear\r\n")},
        UnusualCase{"Utf16BigEndian", utf16("; x\n[Clear]\nLevel1=Clear\n", true), "Clear",
                    WriteOutcome::Stored,
                    utf16("; x\n[Clear]\nLevel1=Clear\nLevel3=Clear\n", true)},
        UnusualCase{"Utf16WithAnOddLastByte", utf16("[Clear]\r\nLevel1=Clear\r\n") + "A", "Clear",
                    WriteOutcome::Refused, std::nullopt},
        UnusualCase{"Utf16WithHalfACharacter",
                    utf16("[Clear]\r\nLevel1=Clear\r\n;") + bytes("\x00\xD8"), "Clear",
                    WriteOutcome::Refused, std::nullopt},
        UnusualCase{
            "Utf16CharacterAcrossAMebibyte", utf16SplitAtAMebibyte("[Clear]\r\nLevel1=Clear\r\n"),
            "Clear", WriteOutcome::Stored,
            earnedInUtf16 + utf16("Level3=Clear\r\n").substr(2) +
                utf16SplitAtAMebibyte("[Clear]\r\nLevel1=Clear\r\n").substr(earnedInUtf16.size())},
        // The break of the new line is the file's lone CR: a line that begins with a NUL after
        // it takes no LF from it.
        UnusualCase{"LoneCrBeforeALineThatBeginsWithNul", bytes("[Clear]\rLevel1=Clear\r\0x\n"),
                    "Clear", WriteOutcome::Stored,
                    bytes("[Clear]\rLevel1=Clear\rLevel3=Clear\r\0x\n")},
        UnusualCase{"LargerThanAMebibyte", "[Clear]\r\nLevel1=Clear\r\n;" + padding, "Clear",
                    WriteOutcome::Stored, "[Clear]\r\nLevel1=Clear\r\nLevel3=Clear\r\n;" + padding},
        UnusualCase{"RandomBytes", randomBytes(64 * 1024, 1, 0), missing, WriteOutcome::Stored,
                    std::nullopt},
        UnusualCase{"RandomBytesWithoutNul", randomBytes(64 * 1024, 2, 1), missing,
                    WriteOutcome::Stored, std::nullopt},
        UnusualCase{"InvalidUtf8",
                    "\xC3\x28\xA0\xA1\xE2\x28\xA1\xF0\x28\x8C\xBC\xFE\xFF[\xFF]\r\n"
                    "Level1\xC0=x\r\n\xED\xA0\x80",
                    missing, WriteOutcome::Stored, std::nullopt},
        // A line longer than any setting is kept as it is, with its file.
        UnusualCase{"VeryLongLine", std::string(900 * 1024, 'A'), missing, WriteOutcome::Refused,
                    std::nullopt},
        UnusualCase{"OnlyBrackets", std::string(100 * 1024, '['), missing, WriteOutcome::Refused,
                    std::nullopt},
        UnusualCase{"OnlyBreaksAndEquals", "\r\r\n\n=\r==\n[\r]\n[=]=", missing,
                    WriteOutcome::Stored, std::nullopt}),
    [](const testing::TestParamInfo<UnusualCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Permissions and interrupted writes, in a child process

#if defined(Q_OS_UNIX)

using testing_support::childCannotDropPrivileges;
using testing_support::ChildEnd;
using testing_support::childSituationNotReached;
using testing_support::dropRootPrivileges;
using testing_support::runInChild;

// Asks the kernel by opening the file, since mode bits alone do not tell what this process may do:
// root gets past them. The flags passed in do not truncate, so the probe leaves the content as it
// is.
bool canOpen(const QByteArray& path, int flags) {
    const int descriptor = open(path.constData(), flags | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    close(descriptor);
    return true;
}

bool canCreateIn(const QString& folder) {
    const QByteArray probe = QFile::encodeName(folder + "/probe");
    // O_EXCL makes the call fail if the name is already taken, so the unlink below removes only a
    // file that was created here.
    const int descriptor = open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return false;
    close(descriptor);
    // The folder has to be as it was, because its entries are compared at the end of the test.
    unlink(probe.constData());
    return true;
}

struct PermissionCase {
    const char* name;
    std::optional<std::string> before;
    // With 0555 the folder can be searched but takes no new names, so a write that builds a second
    // file and renames it has nowhere to put it.
    mode_t folderMode;
    // Not used when the row has no file, and neither are fileReadable and fileWritable.
    mode_t fileMode;
    // What the child must find before it writes, or the case cannot be shown.
    bool folderTakesNewFiles;
    bool fileReadable;
    bool fileWritable;
    // What the child reports: whether the write succeeded, and what a read of Level1 gives.
    bool writeSucceeds;
    // An empty string stands for a missing value, because the child turns the optional into a
    // plain string before it compares.
    std::string readInChild;
    std::optional<std::string> after;
};

void PrintTo(const PermissionCase& row, std::ostream* out) {
    *out << row.name;
}

class SettingsFilePermissions : public SettingsFileTest,
                                public testing::WithParamInterface<PermissionCase> {};

// The parent prepares the modes, a child without root rights makes the write and the read, and the
// parent opens everything again and judges. Expectations are left to the parent, so the child only
// returns a code.
TEST_P(SettingsFilePermissions, StoresWhereItCanAndLosesNothingWhereItCannot) {
    const PermissionCase& row = GetParam();
    if (row.before) {
        testing_support::PutFile(filePath(), *row.before);
        ASSERT_EQ(chmod(fileName().constData(), row.fileMode), 0);
    }
    const QByteArray folderName = QFile::encodeName(folder.path());
    // Closed last: once the mode is 0555, an ordinary user could no longer put the file into the
    // folder.
    ASSERT_EQ(chmod(folderName.constData(), row.folderMode), 0);

    const QByteArray name = fileName();
    const ChildEnd end = runInChild([&] {
        // Root is not held back by permission bits, so without this step every row would find an
        // open folder and a readable file.
        if (!dropRootPrivileges())
            return childCannotDropPrivileges;
        // Compares what the child can really do with what the row claims. On a system that does
        // not enforce the modes the row is skipped, where it would otherwise fail or pass for the
        // wrong reason.
        if (canCreateIn(folder.path()) != row.folderTakesNewFiles ||
            (row.before && (canOpen(name, O_RDONLY) != row.fileReadable ||
                            canOpen(name, O_WRONLY | O_APPEND) != row.fileWritable)))
            return childSituationNotReached;
        const bool wrote = stored("Clear", "Level2", "Clear", filePath());
        const std::string read = readValue(filePath(), "Clear", "Level1").value_or("");
        // Two answers in one exit code: 1 for a stored write and 2 for the expected read. A
        // refused write with the right read gives 2, which is the good result for every row below.
        return (wrote ? 1 : 0) | (read == row.readInChild ? 2 : 0);
    });

    // Done before any check on the child, because a failed ASSERT or a skip leaves the function at
    // once and the temporary folder could not be emptied while closed.
    ASSERT_EQ(chmod(folderName.constData(), 0700), 0);
    if (row.before) {
        // FileBytes below has to read the file, which the mode 0222 of one row would prevent for
        // an ordinary user.
        ASSERT_EQ(chmod(name.constData(), 0600), 0);
    }
    // The code means something only if the child ended by itself, so this comes before the two
    // special codes, and those come before the bits are taken apart.
    ASSERT_TRUE(end.exited) << "the child died of signal " << end.signal;
    if (end.code == childCannotDropPrivileges) {
        GTEST_SKIP() << "running as root, but cannot become an unprivileged user";
    }
    if (end.code == childSituationNotReached) {
        GTEST_SKIP() << "file permissions do not restrict this process";
    }
    EXPECT_EQ((end.code & 1) != 0, row.writeSucceeds);
    EXPECT_TRUE(end.code & 2) << "a read in the child did not give \"" << row.readInChild << '"';
    if (row.after) {
        EXPECT_EQ(testing_support::FileBytes(filePath()), *row.after);
    }
    EXPECT_EQ(folderEntries(), row.after ? QStringList{"zivo.ini"} : QStringList{});
}

// Begins with a comment line so that a file rebuilt from its keys alone would not pass for the old
// one. It is 31 bytes long.
const std::string storedLevel1 = "; kept\r\n[Clear]\r\nLevel1=Clear\r\n";

// None of these writes may succeed. In the first three the folder takes no new file, and even a
// writable file is not changed in place. In the last the folder is open and the file could be
// replaced, yet the write is refused because its content cannot be read.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsFilePermissions,
    testing::Values( // Never rewritten in place: a kill or a full disk meanwhile would lose it.
        PermissionCase{"WritableFileInReadOnlyFolder", storedLevel1, 0555, 0666, false, true, true,
                       false, "Clear", storedLevel1},
        PermissionCase{"ReadOnlyFileInReadOnlyFolder", storedLevel1, 0555, 0444, false, true, false,
                       false, "Clear", storedLevel1},
        PermissionCase{"NoFileInReadOnlyFolder", std::nullopt, 0555, 0, false, false, false, false,
                       "", std::nullopt},
        // Writing it would be possible, but the lines it holds could not be kept.
        PermissionCase{"UnreadableFileInWritableFolder", storedLevel1, 0777, 0222, true, false,
                       true, false, "", storedLevel1}),
    [](const testing::TestParamInfo<PermissionCase>& info) {
        return std::string(info.param.name);
    });

// The writing process dies while the new content is being written, before it can take the
// file's name: the file size limit makes the kernel stop it with SIGXFSZ. With the signal
// ignored the same limit makes the write fail part-way instead, which must leave the old file
// as well (Qt's commit alone renamed the cut-off file over it). A small file goes through
// Qt's write buffer, a large one past it.
TEST_F(SettingsFileTest, WriteInterruptedBeforeTheRenameKeepsTheOldFile) {
    // The whole files are 4129 and 65569 bytes long: 31 for the stored lines, the padding and a CR
    // LF. This name hides the two-mebibyte constant padding from above.
    for (const std::size_t padding : {std::size_t(4096), std::size_t(64 * 1024)}) {
        const std::string before = storedLevel1 + std::string(padding, ';') + "\r\n";
        // The kill comes first, so that the failing write also has to cope with whatever the
        // killed writer left in the folder.
        for (const bool ignoreSignal : {false, true}) {
            SCOPED_TRACE(testing::Message() << before.size() << " bytes, "
                                            << (ignoreSignal ? "write fails" : "process killed"));
            testing_support::PutFile(filePath(), before);
            // Taken after the file is put back and before the child starts, so leftovers from the
            // killed writer count as already there.
            const QStringList entriesBefore = folderEntries();
            const ChildEnd end = runInChild([&] {
                // SIGXFSZ dumps core by default; a limit of zero keeps a core file from being
                // written.
                const rlimit noCore{0, 0};
                // The limit is the size of the old file. The new content is longer by the 14 bytes
                // of "Level2=Clear\r\n", so the small file would need 4143 bytes against a limit
                // of 4129 and cannot be finished. It is set in the child alone, so the parent can
                // still write its own files.
                const rlimit sizeLimit{rlim_t(before.size()), rlim_t(before.size())};
                setrlimit(RLIMIT_CORE, &noCore);
                if (setrlimit(RLIMIT_FSIZE, &sizeLimit) != 0)
                    return childSituationNotReached;
                // Set in both cases, since an ignored signal is inherited and would turn the
                // killed round into a failing one. When it is ignored, the write call returns an
                // error at the limit.
                std::signal(SIGXFSZ, ignoreSignal ? SIG_IGN : SIG_DFL);
                return stored("Clear", "Level2", "Clear", filePath()) ? 1 : 0;
            });
            if (ignoreSignal) {
                ASSERT_TRUE(end.exited) << "the child died of signal " << end.signal;
                ASSERT_NE(end.code, childSituationNotReached);
                // Zero is the child's code for a write that was not reported as stored.
                EXPECT_EQ(end.code, 0) << "the write reported success";
                // A writer killed in the round before may have left its write lock, which
                // this one takes and removes; nothing may be added.
                QStringList added = folderEntries();
                // Only additions count. An old entry that has gone is no failure, because the lock
                // left by a killed writer may be taken over and removed.
                for (const QString& entry : entriesBefore)
                    added.removeAll(entry);
                EXPECT_EQ(added, QStringList{}) << "a temporary file was left";
            } else {
                ASSERT_FALSE(end.exited) << "the child was not interrupted, exit code " << end.code;
                EXPECT_EQ(end.signal, SIGXFSZ);
            }
            // The old file must be whole after both endings, and the two reads after it show that
            // Level1 is still found and that nothing of Level2 got through.
            EXPECT_TRUE(testing_support::FileBytes(filePath()) == before)
                << "the old file was changed";
            EXPECT_EQ(readValue(filePath(), "Clear", "Level1"), "Clear");
            EXPECT_EQ(readValue(filePath(), "Clear", "Level2"), missing);
        }
    }
}

#endif

// ---------------------------------------------------------------------------------------------
// Lines across the blocks a file is read in

struct SplitLine {
    // Own copies of the text, because the views that the splitter hands to its callback are not
    // relied on once the callback returns.
    std::string content;
    // Offsets in the whole text and not in the block. end is where the line break begins, so an
    // empty line has begin equal to end.
    std::uint64_t begin, end;
    std::string lineBreak;
    // Compares all four members, so a line with the right text but a wrong offset or line break
    // still fails.
    bool operator==(const SplitLine&) const = default;
};

void PrintTo(const SplitLine& line, std::ostream* out) {
    *out << testing::PrintToString(line.content) << " at " << line.begin << ".." << line.end
         << " + " << testing::PrintToString(line.lineBreak);
}

// The lines of text handed over in two blocks, the first `cut` bytes long.
std::vector<SplitLine> splitLines(const std::string& text, std::size_t cut) {
    std::vector<SplitLine> lines;
    settings::LineSplitter splitter([&lines](const settings::ScannedLine& line) {
        lines.push_back(
            {std::string(line.content), line.begin, line.end, std::string(line.lineBreak)});
        return true;
    });
    const std::string_view all(text);
    // A cut of 0 makes the first block empty and a cut of text.size() the second one; both are
    // valid for substr, and an empty block must add no line.
    splitter.add(all.substr(0, cut));
    splitter.add(all.substr(cut));
    // Tells the splitter that no more bytes will come. A last line without a break can be handed
    // over only now, since until then the next block might continue it.
    splitter.finish();
    return lines;
}

// Wherever a block ends, the lines are those of the text in one piece: a line that goes on into
// the next block keeps its start, and a CR that ends one block with the LF that begins the next
// is one line break, not two.
TEST(LineSplitter, GivesTheSameLinesWhereverABlockEnds) {
    for (const std::string lineBreak : {"\r\n", "\r", "\n"}) {
        const std::string& b = lineBreak; // short, so that the table below reads as a table
        const std::string text = "[Clear]" + b + "Level1=Clear" + b + b + "x" + b + "Level2=Two";
        const std::uint64_t n = b.size();
        // With CR LF, n is 2 and the lines lie at 0..7, 9..21, 23..23, 25..26 and 28..38. The last
        // one has no line break and ends at the length of the text.
        const std::vector<SplitLine> whole = {
            {"[Clear]", 0, 7, b},
            {"Level1=Clear", 7 + n, 19 + n, b},
            {"", 19 + 2 * n, 19 + 2 * n, b},
            {"x", 19 + 3 * n, 20 + 3 * n, b},
            {"Level2=Two", 20 + 4 * n, 30 + 4 * n, ""},
        };
        // Both ends are included, so the blocks meet at every place, among them between a CR and
        // its LF: with CR LF a cut of 8 leaves the first LF to the second block.
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            SCOPED_TRACE(testing::Message()
                         << testing::PrintToString(b) << ", block ends after " << cut << " bytes");
            EXPECT_EQ(splitLines(text, cut), whole);
        }
    }
}

// The same through a file read in mebibyte blocks: the key line ends its block at every byte.
TEST(LineSplitter, AKeyLineAcrossTheFirstMebibyteIsRead) {
    // Has to equal the block size of the reader. With another size the values would still be read,
    // but the key line would no longer lie across two blocks.
    const std::size_t block = 1024 * 1024;
    QTemporaryDir folder;
    const QString path = folder.filePath("zivo.ini");
    for (const std::string lineBreak : {"\r\n", "\r", "\n"}) {
        const std::string line = "Level1=Clear" + lineBreak;
        const std::string header = "[Clear]" + lineBreak;
        // From 0, where the line ends exactly with the first block, to its full length, where it
        // begins with the second. With CR LF the value 1 leaves just the LF to the next block.
        for (std::size_t inNextBlock = 0; inNextBlock <= line.size(); ++inNextBlock) {
            SCOPED_TRACE(testing::Message() << testing::PrintToString(lineBreak) << ", "
                                            << inNextBlock << " bytes in the next block");
            // Comment lines fill the rest of the first block.
            std::string content = header;
            // What is left of the block once the header and the first part of the key line have
            // their place. With CR LF and one byte in the next block that is 1048576 - 9 - 13 =
            // 1048554, made up of a semicolon, 1048551 dashes and the line break.
            const std::size_t fill = block - header.size() - (line.size() - inNextBlock);
            content += ";" + std::string(fill - 1 - lineBreak.size(), '-') + lineBreak;
            content += line + "Level2=Two" + lineBreak;
            // Guards the sum above: in the same example the key line starts at 1048563, and 14 - 1
            // bytes later the block ends. The comment holds only dashes, so the first Level1 found
            // is the key.
            ASSERT_EQ(content.find("Level1") + line.size() - inNextBlock, block);
            testing_support::PutFile(path, content);
            EXPECT_EQ(readValue(path, "Clear", "Level1"), "Clear");
            // The line after the split one must be found as well, which shows that the splitter
            // went on at the right place in the second block.
            EXPECT_EQ(readValue(path, "Clear", "Level2"), "Two");
        }
    }
}

} // namespace
