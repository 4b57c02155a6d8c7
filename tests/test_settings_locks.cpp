// The one-game lock of a settings file: which locks a starting game takes over and which it
// honours, and which games share a lock at all.

#include "tests/support/ChildProcess.h"
#include "tests/support/TestFiles.h"

#include "platform/settings/SettingsLock.h"
#include "platform/settings/SettingsPlaces.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

#if defined(__linux__)
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using settings::SettingsLockState;

// A child that takes the lock of the program's settings and waits; its id once it holds it.
pid_t childHoldingTheLock(const QString& besideProgram) {
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const char answer =
            settings::LockSettings(besideProgram).state == SettingsLockState::Held ? 'y' : 'n';
        (void)!write(ready[1], &answer, 1);
        for (;;)
            pause();
    }
    close(ready[1]);
    char answer = 0;
    const bool locked = read(ready[0], &answer, 1) == 1 && answer == 'y';
    close(ready[0]);
    if (!locked && child > 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return -1;
    }
    return child;
}

void endChild(pid_t child) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

// The id of a process that has ended.
qint64 goneProcess() {
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

// A process of another program that waits, as one that got the number of a crashed game would.
pid_t otherProgram() {
    pid_t child = -1;
    char sleep[] = "sleep";
    char seconds[] = "1000";
    char* arguments[] = {sleep, seconds, nullptr};
    if (posix_spawnp(&child, "sleep", nullptr, nullptr, arguments, environ) != 0)
        return -1;
    return child;
}

// A game: a forked copy of this program that waits.
pid_t waitingGame() {
    const pid_t child = fork();
    if (child == 0) {
        for (;;)
            pause();
    }
    return child;
}

class SettingsLocks : public testing::Test {
protected:
    SettingsLocks() : configHome_(qgetenv("XDG_CONFIG_HOME")) {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(base_.filePath("config")));
        QDir().mkpath(base_.filePath("program"));
    }
    ~SettingsLocks() override {
        settings::UnlockSettings();
        qputenv("XDG_CONFIG_HOME", configHome_);
    }
    QString beside() const { return base_.filePath("program/zivo.ini"); }

    QByteArray configHome_;
    QTemporaryDir base_;
};

TEST_F(SettingsLocks, OnlyALockWhoseOwnerMayLiveIsHonoured) {
    const pid_t liveGame = waitingGame();
    const pid_t liveOtherProgram = otherProgram();
    ASSERT_GT(liveOtherProgram, 0);
    const QString here = settings::ThisMachine();
    const QString boot = settings::ThisBoot();
    struct Row {
        const char* name;
        QByteArray contents;
        SettingsLockState state;
        qint64 owner;
        QString machine;
    };
    const Row rows[] = {
        {"empty", "", SettingsLockState::Held, 0, {}},
        {"unparsable", "not a lock\x01\xFF", SettingsLockState::Held, 0, {}},
        {"no number", settings::LockFileContents(0, here, boot), SettingsLockState::Held, 0, {}},
        {"dead owner here",
         settings::LockFileContents(goneProcess(), here, boot),
         SettingsLockState::Held,
         0,
         {}},
        // Process 1 lives, but not the one of another boot that had that number.
        {"another boot",
         settings::LockFileContents(1, here, "another-boot"),
         SettingsLockState::Held,
         0,
         {}},
        {"another machine",
         settings::LockFileContents(goneProcess(), "elsewhere.example", "another-boot"),
         SettingsLockState::HeldByAnotherGame, 0, "elsewhere.example"},
        {"live owner",
         settings::LockFileContents(liveGame, here, boot),
         SettingsLockState::HeldByAnotherGame,
         liveGame,
         {}},
        // The game crashed, and its number went to a program that may run for weeks.
        {"another program has the number now",
         settings::LockFileContents(liveOtherProgram, here, boot),
         SettingsLockState::Held,
         0,
         {}},
        // The boot's id is this machine's, whatever it was called when the lock was taken.
        {"this machine under its former name",
         settings::LockFileContents(liveGame, "former-name.example", boot),
         SettingsLockState::HeldByAnotherGame,
         liveGame,
         {}},
    };
    const QString lockFile = beside() + ".lock";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        testing_support::PutFile(lockFile, row.contents.toStdString());
        const settings::SettingsLock lock = settings::LockSettings(beside());
        EXPECT_EQ(lock.state, row.state);
        EXPECT_EQ(lock.lockFile, lockFile);
        if (row.state == SettingsLockState::Held) {
            EXPECT_EQ(testing_support::FileBytes(lockFile),
                      settings::LockFileContents(getpid(), here, boot).toStdString());
            settings::UnlockSettings();
            EXPECT_FALSE(QFile::exists(lockFile)) << "the lock was not given back";
        } else {
            if (row.owner != 0) {
                EXPECT_EQ(lock.otherProcess, row.owner);
            }
            EXPECT_EQ(lock.otherMachine, row.machine);
            EXPECT_EQ(testing_support::FileBytes(lockFile), row.contents.toStdString())
                << "a lock that is honoured is left as it is";
        }
    }
    endChild(liveGame);
    endChild(liveOtherProgram);
}

// On a folder that two users share, this user can neither signal the other's game (kill gives
// EPERM) nor read which executable it runs: its game still counts as running, and only a
// process of another name is taken for gone.
TEST_F(SettingsLocks, ALiveOwnerOfAnotherUserIsHonouredWhenItIsAGame) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root, to run the owner and the next game as two users";
    chmod(QFile::encodeName(base_.path()).constData(), 0777);
    chmod(QFile::encodeName(base_.filePath("program")).constData(), 0777);
    struct Row {
        const char* name;
        pid_t owner;
        char seen; // 'l': the lock is honoured, 't': taken over
    };
    const Row rows[] = {
        {"a game of another user", waitingGame(), 'l'},
        {"another program of another user", otherProgram(), 't'},
    };
    const QString lockFile = beside() + ".lock";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_GT(row.owner, 0);
        testing_support::PutFile(
            lockFile,
            settings::LockFileContents(row.owner, settings::ThisMachine(), settings::ThisBoot())
                .toStdString());
        chmod(QFile::encodeName(lockFile).constData(), 0666);
        int answer[2];
        ASSERT_EQ(pipe(answer), 0);
        const testing_support::ChildEnd end = testing_support::runInChild([&] {
            if (!testing_support::dropRootPrivileges())
                return testing_support::childCannotDropPrivileges;
            if (::kill(row.owner, 0) == 0 || errno != EPERM)
                return testing_support::childSituationNotReached;
            const settings::SettingsLock lock = settings::LockSettings(beside());
            const char seen = lock.state == SettingsLockState::Held                ? 't'
                              : lock.state == SettingsLockState::HeldByAnotherGame ? 'l'
                                                                                   : '-';
            settings::UnlockSettings();
            return write(answer[1], &seen, 1) == 1 ? 0 : 1;
        });
        close(answer[1]);
        char seen = 0;
        EXPECT_EQ(read(answer[0], &seen, 1), 1);
        close(answer[0]);
        EXPECT_TRUE(end.exited && end.code == 0) << "child ended with " << end.code;
        EXPECT_EQ(seen, row.seen);
        endChild(row.owner);
    }
}

// The lock lies beside the file the game writes: copies with their own files share no lock,
// however they share the per-user folder, and games of one copy share it whatever their
// per-user folders.
TEST_F(SettingsLocks, GamesShareALockExactlyWhenTheyWriteOneFile) {
    const QString otherCopy = base_.filePath("other/zivo.ini");
    QDir().mkpath(base_.filePath("other"));
    const pid_t firstGame = childHoldingTheLock(beside());
    ASSERT_GT(firstGame, 0);

    EXPECT_EQ(settings::LockSettings(otherCopy).state, SettingsLockState::Held);
    settings::UnlockSettings();

    qputenv("XDG_CONFIG_HOME", QFile::encodeName(base_.filePath("config-of-another-user")));
    const settings::SettingsLock second = settings::LockSettings(beside());
    EXPECT_EQ(second.state, SettingsLockState::HeldByAnotherGame);
    EXPECT_EQ(second.otherProcess, qint64(firstGame));
    endChild(firstGame);

    // Killed, it could not give the lock back; the next game takes it over.
    EXPECT_EQ(settings::LockSettings(beside()).state, SettingsLockState::Held);
}

// Two copies share the per-user file: one whose own folder takes no certificates writes there,
// while the other starts from a folder it may write. The start clears what interrupted writes
// left, and must not take the temporary file and the write lock of a write in progress.
TEST_F(SettingsLocks, AStartLeavesAnotherCopysWriteInProgressAlone) {
    const QString readOnlyCopy = base_.filePath("installed/zivo.ini");
    QDir().mkpath(base_.filePath("installed"));
    testing_support::PutFile(readOnlyCopy, "");
    chmod(QFile::encodeName(readOnlyCopy).constData(), 0444);
    const settings::SettingsPlaces writer = settings::SettingsPlacesFor(readOnlyCopy);
    ASSERT_EQ(settings::SettingsFileToWrite(writer), writer.perUser);
    ASSERT_EQ(settings::PerUserSettingsFile(beside()), writer.perUser);
    // Enough other lines that a write takes a moment.
    QDir().mkpath(QFileInfo(writer.perUser).absolutePath());
    std::string otherLines = "[Other]\r\n";
    while (otherLines.size() < (1 << 20))
        otherLines += ";" + std::string(1000, '-') + "\r\n";
    testing_support::PutFile(writer.perUser, otherLines);

    int done[2];
    ASSERT_EQ(pipe(done), 0);
    std::fflush(nullptr);
    const pid_t writing = fork();
    if (writing == 0) {
        close(done[0]);
        int failed = 0;
        for (int count = 1; count <= 150; ++count) {
            const settings::SettingsWrite write = settings::WriteSettingsValue(
                "Clear", "Count", std::to_string(count).c_str(), writer);
            failed += write.stored && write.file == writer.perUser ? 0 : 1;
        }
        (void)!::write(done[1], &failed, sizeof failed);
        _exit(0);
    }
    close(done[1]);
    int starts = 0;
    int failed = -1;
    for (;;) {
        pollfd finished{done[0], POLLIN, 0};
        if (poll(&finished, 1, 0) == 1)
            break;
        ASSERT_EQ(settings::LockSettings(beside()).state, SettingsLockState::Held);
        settings::UnlockSettings();
        ++starts;
    }
    ASSERT_EQ(read(done[0], &failed, sizeof failed), ssize_t(sizeof failed));
    close(done[0]);
    waitpid(writing, nullptr, 0);
    EXPECT_EQ(failed, 0) << "writes of 150 that failed while the other copy started " << starts
                         << " times";
    EXPECT_EQ(settings::ReadSettingsValues("Clear", {"Count"}, writer).front(), "150");
    // Once nobody writes, a start clears a write lock left behind.
    testing_support::PutFile(writer.perUser + ".writing", "");
    ASSERT_EQ(settings::LockSettings(beside()).state, SettingsLockState::Held);
    EXPECT_FALSE(QFile::exists(writer.perUser + ".writing"));
}

} // namespace

#endif
