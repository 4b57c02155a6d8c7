// How a certificate is written: two games finishing at once both keep theirs, the file-system
// calls come in the order that survives a power cut, a failed call is told in the system's
// words, and an installed copy writes per user only.

#include "tests/support/ChildProcess.h"
#include "tests/support/TestFiles.h"

#include "platform/settings/FileSystemCalls.h"
#include "platform/settings/SettingsPlaces.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#if defined(__linux__)
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

using testing_support::FileBytes;
using testing_support::PutFile;

class SettingsWrites : public testing::Test {
protected:
    SettingsWrites() {
        QDir().mkpath(base_.filePath("program"));
        QDir().mkpath(base_.filePath("config"));
    }
    QString path(const char* name) const { return base_.filePath(name); }
    settings::SettingsPlaces places(bool writeBeside = true) const {
        return {path("program/zivo.ini"), path("config/zivo/zivo.ini"), writeBeside};
    }

    QTemporaryDir base_;
};

#if defined(__linux__)

// Two games store different certificates in one file at the same moment, round after round.
TEST_F(SettingsWrites, TwoGamesFinishingAtOnceBothKeepTheirCertificate) {
    const QString file = path("program/zivo.ini");
    const settings::SettingsPlaces shared = places();
    constexpr int rounds = 200;
    int lost = 0;
    for (int round = 0; round < rounds && lost == 0; ++round) {
        PutFile(file, "[Clear]\r\n");
        int start[2];
        ASSERT_EQ(pipe(start), 0);
        std::fflush(nullptr);
        pid_t games[2];
        for (int game = 0; game < 2; ++game) {
            games[game] = fork();
            if (games[game] == 0) {
                close(start[1]);
                char go = 0;
                (void)!read(start[0], &go, 1);
                const char* key = game == 0 ? "Level1" : "Level3";
                _exit(settings::WriteSettingsValue("Clear", key, "Clear", shared).stored ? 0 : 1);
            }
        }
        close(start[0]);
        // Both wait on the same pipe; closing it lets them go at once.
        close(start[1]);
        for (const pid_t game : games) {
            const testing_support::ChildEnd end = testing_support::waitForChild(game);
            ASSERT_TRUE(end.exited && end.code == 0) << "round " << round;
        }
        const std::vector<std::string> values =
            settings::ReadSettingsValues("Clear", {"Level1", "Level3"}, {file, {}, true});
        lost += (values[0].empty() ? 1 : 0) + (values[1].empty() ? 1 : 0);
        ASSERT_FALSE(QFileInfo::exists(path("config/zivo/zivo.ini"))) << "round " << round;
    }
    EXPECT_EQ(lost, 0) << "certificates lost";
    EXPECT_EQ(QDir(path("program")).entryList(QDir::Files | QDir::Hidden), QStringList{"zivo.ini"});
}

#endif

// Passes every call on to the system and notes it, with the file or folder it concerns.
class CallRecorder : public settings::FileSystemCalls {
public:
    CallRecorder() : before_(settings::SetFileSystemCalls(this)) {}
    ~CallRecorder() override { settings::SetFileSystemCalls(before_); }

    bool write(QFile& file, std::string_view bytes, QString& reason) override {
        note("write", file.fileName());
        if (failWritesWith_ != 0) {
            reason = settings::SystemReason(failWritesWith_);
            return false;
        }
        return FileSystemCalls::write(file, bytes, reason);
    }
    bool flush(QFile& file, QString& reason) override {
        note("flush", file.fileName());
        return FileSystemCalls::flush(file, reason);
    }
    bool rename(const QString& from, const QString& to, QString& reason) override {
        note("rename", from + " -> " + QFileInfo(to).fileName());
        return FileSystemCalls::rename(from, to, reason);
    }
    bool flushFolder(const QString& folder, QString& reason) override {
        note("flush folder", folder);
        return FileSystemCalls::flushFolder(folder, reason);
    }
    bool makeFolder(const QString& folder, QString& reason) override {
        note("make folder", folder);
        return FileSystemCalls::makeFolder(folder, reason);
    }

    // The calls as "call name", with the temporary file's random part as "*"; the writes of one
    // file in a row, one for each piece of it, are noted once.
    QStringList calls;
    int failWritesWith_ = 0;

private:
    void note(const char* call, QString what) {
        what.replace(QRegularExpression("\\.[0-9a-f]{8}\\.tmp"), ".*.tmp");
        const QString entry = QString::fromLatin1(call) + " " + what;
        if (calls.isEmpty() || calls.back() != entry || !entry.startsWith("write "))
            calls.append(entry);
    }

    settings::FileSystemCalls* before_;
};

TEST_F(SettingsWrites, TheNewFileIsOnTheDiskBeforeItsNameAndItsNameBeforeSuccess) {
    // Beside an installed copy, so into a per-user folder that does not exist yet, then into
    // the same folder again.
    const QString folder = path("config/zivo");
    CallRecorder recorder;
    ASSERT_TRUE(settings::WriteSettingsValue("Clear", "Level1", "Clear", places(false)).stored);
    ASSERT_TRUE(settings::WriteSettingsValue("Clear", "Level2", "Clear", places(false)).stored);
    const QString temporary = folder + "/zivo.ini.*.tmp";
    EXPECT_EQ(recorder.calls.join("\n").toStdString(),
              (QStringList{"make folder " + folder, "flush folder " + path("config"),
                           "write " + temporary, "flush " + temporary,
                           "rename " + temporary + " -> zivo.ini", "flush folder " + folder,
                           "write " + temporary, "flush " + temporary,
                           "rename " + temporary + " -> zivo.ini", "flush folder " + folder})
                  .join("\n")
                  .toStdString());
    EXPECT_EQ(FileBytes(folder + "/zivo.ini"), "[Clear]\r\nLevel1=Clear\r\nLevel2=Clear\r\n");
    EXPECT_FALSE(QFileInfo::exists(path("program/zivo.ini")))
        << "an installed copy wrote beside itself";
}

TEST_F(SettingsWrites, AFailedWriteIsToldInTheSystemsWordsAndChangesNothing) {
    const QString file = path("program/zivo.ini");
    PutFile(file, "[Clear]\r\nLevel1=Clear\r\n");
    CallRecorder recorder;
    recorder.failWritesWith_ = ENOSPC;
    const settings::SettingsFileWrite write =
        settings::WriteSettingsFile("Clear", "Level2", "Clear", file);
    EXPECT_EQ(write.error, settings::SettingsWriteError::CannotReplaceFile);
    EXPECT_EQ(write.reason, QStringLiteral("No space left on device"));
    EXPECT_EQ(FileBytes(file), "[Clear]\r\nLevel1=Clear\r\n");
    EXPECT_EQ(QDir(path("program")).entryList(QDir::Files | QDir::Hidden), QStringList{"zivo.ini"});
}

#if defined(__linux__)

// The same with a real failure of the system: a file size limit makes the write itself fail.
TEST_F(SettingsWrites, TheReasonOfARealFailureIsTheErrnoOfTheCall) {
    const QString file = path("program/zivo.ini");
    const std::string before = "[Clear]\r\n" + std::string(8192, ';') + "\r\n";
    PutFile(file, before);
    const testing_support::ChildEnd end = testing_support::runInChild([&] {
        const rlimit limit{4096, 4096};
        std::signal(SIGXFSZ, SIG_IGN);
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return testing_support::childSituationNotReached;
        const settings::SettingsFileWrite write =
            settings::WriteSettingsFile("Clear", "Level2", "Clear", file);
        return write.reason == settings::SystemReason(EFBIG) ? 0 : 1;
    });
    ASSERT_TRUE(end.exited);
    EXPECT_EQ(end.code, 0) << "not told as \"File too large\"";
    EXPECT_EQ(FileBytes(file), before);
}

#endif

TEST(InstalledCopy, IsRecognisedThroughLinksToItsFolder) {
    QTemporaryDir base;
    QDir().mkpath(base.filePath("usr/games"));
    QFile::link(base.filePath("usr/games"), base.filePath("games"));
    EXPECT_TRUE(settings::IsSameFolder(base.filePath("games"), base.filePath("usr/games")));
    EXPECT_TRUE(
        settings::IsSameFolder(base.filePath("usr/games/"), base.filePath("usr/../usr/games")));
    EXPECT_FALSE(settings::IsSameFolder(base.filePath("usr"), base.filePath("usr/games")));
    EXPECT_FALSE(settings::IsSameFolder(base.filePath("usr/games"), QString()));
    EXPECT_FALSE(settings::IsSameFolder(base.filePath("missing"), base.filePath("missing")));
}

// `cmake --install --prefix` puts the program elsewhere than it was configured for: the menu
// entry installed beside its folder of programs tells it that it is installed all the same.
TEST(InstalledCopy, IsRecognisedUnderAPrefixChosenAtInstall) {
    const QString mark = settings::InstalledMarkFromProgramFolder();
    if (mark.isEmpty())
        GTEST_SKIP() << "an install here puts no menu entry";
    QTemporaryDir base;
    const QString installed = base.filePath("opt/zivo/bin");
    QDir().mkpath(installed);
    QDir().mkpath(QFileInfo(QDir(installed).filePath(mark)).absolutePath());
    testing_support::PutFile(QDir(installed).filePath(mark), "[Desktop Entry]\n");
    struct Row {
        const char* name;
        QString folder;
        bool installed;
    };
    QDir().mkpath(base.filePath("build"));
    const QString folderInItsPlace = base.filePath("other/bin");
    QDir().mkpath(QDir(folderInItsPlace).filePath(mark));
    const Row rows[] = {
        {"installed under another prefix", installed, true},
        {"a build folder", base.filePath("build"), false},
        {"a folder in the entry's place", folderInItsPlace, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(settings::IsInstalledCopy(row.folder), row.installed);
        EXPECT_EQ(settings::SettingsPlacesFor(row.folder + "/zivo.ini").writeBeside,
                  !row.installed);
    }
}

} // namespace
