// Where certificates are read from and written to: the file beside the program, and the
// per-user file in the user's configuration folder. Each case runs in a child process that is
// an unprivileged user, so that folder and file permissions restrict it as they restrict a
// player of an installed copy.
#include "platform/settings/SettingsPlaces.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#if defined(__linux__)
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace testing_support;
using settings::SettingsWrite;
using settings::SettingsWriteError;
using settings::WriteSettingsValue;

// The mode is set by chmod after the bytes are written, so it is exact whatever the umask, and a
// 0444 file can still be filled first. ASSERT_EQ needs a function that returns void, and a failure
// in it ends this helper, not the calling test.
void putFile(const QString& path, const std::string& bytes, mode_t mode) {
    PutFile(path, bytes);
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), mode), 0);
}

// Hidden finds leftovers whose names begin with a dot, and System makes Qt list broken links too,
// so a dangling link counts as an entry. The names come sorted, which lets callers compare whole
// lists.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// The places are worked out anew on each call from the environment of the calling process, so the
// answer depends on XDG_CONFIG_HOME and HOME at that moment. One key is asked for, so front() is
// its value.
bool holds(const QString& besideProgram, const char* key) {
    return settings::ReadSettingsValues("Clear", {key}, settings::SettingsPlacesFor(besideProgram))
               .front() == "Clear";
}

// A program folder, a configuration folder and a home folder under one temporary folder that
// the unprivileged user may enter.
class SettingsLocation : public testing::Test {
protected:
    // QTemporaryDir makes its folder for its owner alone, so without 0755 another user could not
    // reach anything below it. The folders get 0777 by chmod because the mode mkpath gives is cut
    // by the umask.
    SettingsLocation() {
        chmod(QFile::encodeName(base.path()).constData(), 0755);
        for (const QString& folder : {program(), config(), home()}) {
            QDir().mkpath(folder);
            chmod(QFile::encodeName(folder).constData(), 0777);
        }
    }
    // This body runs before the member base is destroyed, so the modes are back by the time base
    // removes the tree; in a 0555 folder an ordinary user could not delete the files.
    ~SettingsLocation() override {
        // Give the folders back to the test, so that the temporary folder can be removed.
        for (const QString& folder : {program(), config(), home()})
            chmod(QFile::encodeName(folder).constData(), 0777);
    }

    QString program() const { return base.filePath("program"); }
    QString config() const { return base.filePath("config"); }
    QString home() const { return base.filePath("home"); }
    QString beside() const { return program() + "/zivo.ini"; }
    QString perUser() const { return config() + "/zivo/zivo.ini"; }

    QTemporaryDir base;
};

// What lies at the path of the program's file before the write. The last three can't be read as a
// file, and the test expects them to be reported and left alone.
enum class Beside { None, File, ReadOnlyFile, Directory, DanglingLink, LinkLoop };
// Unset makes the child look below HOME instead; Unwritable keeps the variable but takes write
// permission from the folder it names.
enum class ConfigHome { Set, Unset, Unwritable };
// HomeConfig is .config/zivo below the home folder. Nowhere means the write must fail and name no
// file.
enum class Where { Beside, PerUser, HomeConfig, Nowhere };

struct LocationCase {
    const char* name;
    Beside beside;
    bool programFolderWritable;
    ConfigHome configHome;
    bool perUserHoldsLevel3; // a certificate stored in the per-user file before
    Where where;             // where the new certificate goes
};

// googletest finds this by argument-dependent lookup and prints the row's name in failures;
// without it the struct would be shown as raw bytes.
void PrintTo(const LocationCase& row, std::ostream* out) {
    *out << row.name;
}

// The parameter is mixed in here rather than in SettingsLocation, so that the plain TEST_F below
// can use the same folders without a row.
class SettingsLocationCases : public SettingsLocation,
                              public testing::WithParamInterface<LocationCase> {};

// Each certificate has its own origin: Level1 beside the program, Level3 in the per-user file,
// Level2 from the write under test. The leading comment line and the CRLF ends let a byte
// comparison show that a rewrite keeps the rest of the file.
const std::string besideBefore = "; the program's own\r\n[Clear]\r\nLevel1=Clear\r\n";
const std::string perUserBefore = "[Clear]\r\nLevel3=Clear\r\n";

// Bits of the child's exit code: what it found.
enum : int {
    // The child hands its findings back in its exit status, one bit each. A plain success gives
    // 1+2+4+8+16 = 31, or 63 with an unreadable file reported; the Nowhere row gives 2+8+16 = 26.
    // The child's special codes are tested first, so they must differ from any sum from 0 to 63.
    Stored = 1,
    Level1AsBefore = 2,
    Level2Earned = 4,
    Level3AsBefore = 8,
    WentWhereExpected = 16,
    UnreadableFileReported = 32,
};

TEST_P(SettingsLocationCases, StoresWhereItCanAndCountsBothFiles) {
    const LocationCase& row = GetParam();
    switch (row.beside) {
    case Beside::None:
        break;
    case Beside::File:
        putFile(beside(), besideBefore, 0644);
        break;
    case Beside::ReadOnlyFile:
        putFile(beside(), besideBefore, 0444);
        break;
    case Beside::Directory:
        ASSERT_TRUE(QDir().mkdir(beside()));
        break;
    case Beside::DanglingLink:
        ASSERT_TRUE(QFile::link(program() + "/gone.ini", beside()));
        break;
    case Beside::LinkLoop:
        // The relative target is the link's own name, so following it comes back to itself and
        // opening it fails.
        ASSERT_EQ(symlink("zivo.ini", QFile::encodeName(beside()).constData()), 0);
        break;
    }
    if (row.perUserHoldsLevel3) {
        // The folder itself must be open to the unprivileged child, since putting a new file in
        // place of the old one needs write permission on the folder, not just on the file.
        ASSERT_TRUE(QDir().mkpath(config() + "/zivo"));
        chmod(QFile::encodeName(config() + "/zivo").constData(), 0777);
        putFile(perUser(), perUserBefore, 0666);
    }
    // This comes after the files are made, because a test run by an ordinary user could create
    // nothing in a 0555 folder.
    chmod(QFile::encodeName(program()).constData(), row.programFolderWritable ? 0777 : 0555);
    if (row.configHome == ConfigHome::Unwritable)
        chmod(QFile::encodeName(config()).constData(), 0555);

    const bool level1Before = row.beside == Beside::File || row.beside == Beside::ReadOnlyFile;
    const QString expectedFile = row.where == Where::Beside    ? beside()
                                 : row.where == Where::PerUser ? perUser()
                                 : row.where == Where::HomeConfig
                                     ? home() + "/.config/zivo/zivo.ini"
                                     : QString();
    // A forked child can give up its privileges and change its environment without touching the
    // test process, which still needs both for later cases.
    const ChildEnd end = runInChild([&] {
        if (!dropRootPrivileges())
            return childCannotDropPrivileges;
        // Mode bits do not bind every process, for instance a privileged one. If access()
        // disagrees with the row, the case would prove nothing, so it is skipped rather than
        // failed.
        const bool programFolderWritable =
            access(QFile::encodeName(program()).constData(), W_OK) == 0;
        if (programFolderWritable != row.programFolderWritable)
            return childSituationNotReached;
        // HOME is set in every case, so that with XDG_CONFIG_HOME unset the write lands in the
        // temporary home and not in the real one. That home starts empty, so the write has to
        // create .config/zivo too.
        setenv("HOME", QFile::encodeName(home()).constData(), 1);
        if (row.configHome == ConfigHome::Unset)
            unsetenv("XDG_CONFIG_HOME");
        else
            setenv("XDG_CONFIG_HOME", QFile::encodeName(config()).constData(), 1);

        const SettingsWrite write = WriteSettingsValue("Clear", "Level2", "Clear", beside());
        bool unreadableReported = false;
        for (const SettingsWrite::Refusal& refusal : write.refusals)
            unreadableReported |= refusal.error == SettingsWriteError::FileNotReadable;
        // What the next start reads.
        return (write.stored ? Stored : 0) |
               (holds(beside(), "Level1") == level1Before ? Level1AsBefore : 0) |
               (holds(beside(), "Level2") ? Level2Earned : 0) |
               (holds(beside(), "Level3") == row.perUserHoldsLevel3 ? Level3AsBefore : 0) |
               (write.file == expectedFile ? WentWhereExpected : 0) |
               (unreadableReported ? UnreadableFileReported : 0);
    });
    ASSERT_TRUE(end.exited) << "the child died of signal " << end.signal;
    if (end.code == childCannotDropPrivileges)
        GTEST_SKIP() << "running as root, but cannot become an unprivileged user";
    if (end.code == childSituationNotReached)
        GTEST_SKIP() << "folder permissions do not restrict this process";

    const bool stored = row.where != Where::Nowhere;
    EXPECT_EQ((end.code & Stored) != 0, stored);
    EXPECT_TRUE(end.code & Level1AsBefore) << "the certificate beside the program changed";
    EXPECT_EQ((end.code & Level2Earned) != 0, stored) << "the new certificate";
    EXPECT_TRUE(end.code & Level3AsBefore) << "the certificate in the per-user file";
    EXPECT_TRUE(end.code & WentWhereExpected);
    // These rows have a writable program folder and still expect the per-user file: what can't be
    // read must not be replaced.
    const bool besideUnreadable = row.beside == Beside::Directory ||
                                  row.beside == Beside::DanglingLink ||
                                  row.beside == Beside::LinkLoop;
    EXPECT_EQ((end.code & UnreadableFileReported) != 0, besideUnreadable);

    // Nothing was lost or rewritten in place, and no temporary file is left.
    if (row.beside == Beside::File || row.beside == Beside::ReadOnlyFile) {
        // The new key goes at the end of the existing section, with the lines before it unchanged
        // byte for byte.
        EXPECT_EQ(FileBytes(beside()),
                  row.where == Where::Beside ? besideBefore + "Level2=Clear\r\n" : besideBefore);
    } else if (row.where == Where::Beside) {
        EXPECT_EQ(FileBytes(beside()), "[Clear]\r\nLevel2=Clear\r\n");
    }
    if (row.beside == Beside::Directory) {
        EXPECT_TRUE(QFileInfo(beside()).isDir());
    }
    if (row.beside == Beside::DanglingLink) {
        // isSymLink looks at the link itself while exists follows paths, so together they show
        // that the link stayed and that nothing was written through it to its target.
        EXPECT_TRUE(QFileInfo(beside()).isSymLink());
        EXPECT_FALSE(QFileInfo::exists(program() + "/gone.ini"));
    }
    if (row.beside == Beside::LinkLoop) {
        // readlink adds no terminator; the zeroed array and the size less one supply it. 8 is the
        // length of "zivo.ini".
        char target[16] = {};
        EXPECT_EQ(readlink(QFile::encodeName(beside()).constData(), target, sizeof target - 1), 8);
        EXPECT_STREQ(target, "zivo.ini");
    }
    // A file, folder or link beside the program counts as one entry, and so does a newly written
    // file. With None and a write that goes elsewhere the folder stays empty; a forgotten
    // temporary file would add one.
    EXPECT_EQ(entries(program()).size(),
              row.beside == Beside::None && row.where != Where::Beside ? 0 : 1);
    if (row.where == Where::PerUser || row.where == Where::HomeConfig) {
        EXPECT_EQ(FileBytes(expectedFile), row.perUserHoldsLevel3
                                               ? perUserBefore + "Level2=Clear\r\n"
                                               : std::string("[Clear]\r\nLevel2=Clear\r\n"));
        EXPECT_EQ(entries(QFileInfo(expectedFile).absolutePath()), QStringList{"zivo.ini"});
    } else if (row.perUserHoldsLevel3) {
        EXPECT_EQ(FileBytes(perUser()), perUserBefore);
    }
}

// The last argument turns each row's name into the test's name, so names must be unique and hold
// no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsLocationCases,
    testing::Values(LocationCase{"WritableFolderKeepsTheFileBesideTheProgram", Beside::File, true,
                                 ConfigHome::Set, false, Where::Beside},
                    LocationCase{"NewFileBesideTheProgramInAWritableFolder", Beside::None, true,
                                 ConfigHome::Set, false, Where::Beside},
                    LocationCase{"InstalledCopyWritesThePerUserFileAndBothCount", Beside::File,
                                 false, ConfigHome::Set, true, Where::PerUser},
                    LocationCase{"ReadOnlyFileInReadOnlyFolder", Beside::ReadOnlyFile, false,
                                 ConfigHome::Set, false, Where::PerUser},
                    LocationCase{"NoFileInReadOnlyFolder", Beside::None, false, ConfigHome::Set,
                                 false, Where::PerUser},
                    LocationCase{"ConfigHomeUnsetMeansHomeDotConfig", Beside::None, false,
                                 ConfigHome::Unset, false, Where::HomeConfig},
                    LocationCase{"NowhereToWriteIsReportedAndNothingChanges", Beside::File, false,
                                 ConfigHome::Unwritable, false, Where::Nowhere},
                    LocationCase{"UnwritableConfigHomeDoesNotMatterBesideAWritableFolder",
                                 Beside::None, true, ConfigHome::Unwritable, false, Where::Beside},
                    LocationCase{"DirectoryInTheFilesPlaceIsKept", Beside::Directory, true,
                                 ConfigHome::Set, true, Where::PerUser},
                    LocationCase{"DanglingLinkInTheFilesPlaceIsKept", Beside::DanglingLink, true,
                                 ConfigHome::Set, false, Where::PerUser},
                    LocationCase{"LinkLoopInTheFilesPlaceIsKept", Beside::LinkLoop, true,
                                 ConfigHome::Set, false, Where::PerUser}),
    [](const testing::TestParamInfo<LocationCase>& info) { return std::string(info.param.name); });

// A disk that fills up during the write: the old file stays whole and the certificate goes to
// the per-user file; when that disk is full as well, the write says so.
TEST_F(SettingsLocation, FullDiskKeepsTheOldFileAndTriesThePerUserFile) {
    // This test writes in its own process as root, which folder modes would not stop; here it is
    // the lack of space that makes the write fail.
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    const QByteArray mountPoint = QFile::encodeName(program());
    if (mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=64k,mode=0777") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    // Runs on every way out, also after a failed ASSERT, and before the fixture removes the
    // temporary folder, which could not be deleted while something is mounted in it. MNT_DETACH
    // lets go even if the mount is busy.
    struct Unmount {
        QByteArray point;
        ~Unmount() { umount2(point.constData(), MNT_DETACH); }
    } unmount{mountPoint};

    // The file is 44 + 20480 + 2 = 20526 bytes and the filler 40960, so at most 4050 of the 65536
    // bytes remain, too few for a second copy of the file. The padding is one long comment line.
    const std::string before = besideBefore + std::string(20 * 1024, ';') + "\r\n";
    putFile(beside(), before, 0644);
    // Fill the disk, leaving less than the file's size.
    putFile(program() + "/filler", std::string(40 * 1024, 'x'), 0644);
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    // The environment is shared by the whole test process, so the value read above is put back
    // even when an ASSERT ends the test early.
    struct RestoreConfigHome {
        QByteArray value;
        ~RestoreConfigHome() { qputenv("XDG_CONFIG_HOME", value); }
    } restore{configHome};
    // config() lies outside the small mount, so the second place still has room.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config()));
    const SettingsWrite toPerUser = WriteSettingsValue("Clear", "Level2", "Clear", beside());
    EXPECT_TRUE(toPerUser.stored);
    EXPECT_EQ(toPerUser.file, perUser());
    // One refusal, for the file beside the program; the per-user file then took the certificate.
    ASSERT_EQ(toPerUser.refusals.size(), 1u);
    EXPECT_EQ(toPerUser.refusals[0].error, SettingsWriteError::CannotReplaceFile);
    EXPECT_EQ(FileBytes(beside()), before);
    EXPECT_EQ(entries(program()), (QStringList{"filler", "zivo.ini"}));
    // Level1 comes from the untouched old file and Level2 from the per-user file, so reading joins
    // both.
    EXPECT_TRUE(holds(beside(), "Level1"));
    EXPECT_TRUE(holds(beside(), "Level2"));

    // The per-user folder on the full disk too.
    qputenv("XDG_CONFIG_HOME", mountPoint + "/config");
    // Level3 is in neither file so far, so finding it later could come from this write alone.
    const SettingsWrite nowhere = WriteSettingsValue("Clear", "Level3", "Clear", beside());
    EXPECT_FALSE(nowhere.stored);
    // One refusal for each place tried.
    ASSERT_EQ(nowhere.refusals.size(), 2u);
    EXPECT_FALSE(nowhere.refusals[0].reason.isEmpty());
    EXPECT_EQ(FileBytes(beside()), before);
    EXPECT_FALSE(holds(beside(), "Level3"));
}

} // namespace

#endif
