// The game and its settings files: certificates read from both files at the start, a
// certificate that cannot be stored is told and not shown as earned, a file that cannot be read
// is kept and the player hears once where the certificates go, and one game per settings file.

#include "tests/support/GameHarness.h"
#include "tests/support/RegionTesting.h"

#include "game/frmMenu.h"
#include "game/modFunction.h"

#include "platform/forms/Form.h"
#include "platform/forms/Process.h"
#include "platform/settings/SettingsLock.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#if defined(__linux__)
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>
#endif

using region_testing::MessageBoxRecorder;
using testing_support::GameHarness;

namespace {

QString menuCaption(int level) {
    return forms::Load<game::frmMenu>().men[level]->text();
}

// The menu's captions by level, not earned and earned.
QString caption(int level, bool earned) {
    static const QString captions[3][2] = {
        {QStringLiteral("下級免許未修得"), QStringLiteral("下級免許皆伝")},
        {QStringLiteral("中級免許未修得"), QStringLiteral("中級免許皆伝")},
        {QStringLiteral("上級免許未修得"), QStringLiteral("上級免許皆伝")},
    };
    return captions[level][earned ? 1 : 0];
}

// A per-user configuration folder of the test's own.
class Certificates : public testing::Test {
protected:
    Certificates() : configHome_(qgetenv("XDG_CONFIG_HOME")) {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
    }
    ~Certificates() override {
        settings::UnlockSettings();
        qputenv("XDG_CONFIG_HOME", configHome_);
    }

    QString perUserFile() const {
        return config_.filePath("zivo/") + forms::App::EXEName() + ".ini";
    }
    void writePerUser(const QByteArray& content) const {
        QDir().mkpath(QFileInfo(perUserFile()).absolutePath());
        QFile file(perUserFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QByteArray readPerUser() const {
        QFile file(perUserFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QByteArray configHome_;
    QTemporaryDir config_;
};

TEST_F(Certificates, EitherFileEarnsTheCertificateAtTheStart) {
    GameHarness harness;
    // A blank beside the program, quoted or not, lets the per-user file count.
    harness.writeSettings("[Clear]\r\nLevel1=Clear\r\nLevel2=\" \"\r\nLevel3=\r\n");
    writePerUser("[Clear]\r\nLevel1=  \r\nLevel2=Clear\r\nLevel3=x\r\n");
    harness.level.reset();
    harness.startUp();
    EXPECT_EQ(menuCaption(0), caption(0, true));
    EXPECT_EQ(menuCaption(1), caption(1, true));
    EXPECT_EQ(menuCaption(2), caption(2, true));
}

TEST_F(Certificates, ACertificateThatCannotBeStoredIsToldAndNotShownAsEarned) {
    GameHarness harness;
    // Folders in the places of both files: nothing can be stored, whoever runs the test.
    ASSERT_TRUE(QDir().mkpath(harness.settingsPath()));
    ASSERT_TRUE(QDir().mkpath(perUserFile()));
    MessageBoxRecorder messageBoxes;
    harness.level = 1;
    harness.startUp();
    harness.playGames();

    EXPECT_EQ(game::RightAnswers, 10);
    EXPECT_EQ(menuCaption(1), caption(1, false));
    ASSERT_EQ(messageBoxes.texts.size(), 1);
    const QString& text = messageBoxes.texts.front();
    EXPECT_TRUE(text.startsWith(QStringLiteral("免許を記録できませんでした。")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(harness.settingsPath())))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(perUserFile()))) << text.toStdString();
    EXPECT_TRUE(QFileInfo(harness.settingsPath()).isDir());
    EXPECT_TRUE(QFileInfo(perUserFile()).isDir());
}

TEST_F(Certificates, AFileThatCannotBeReadIsKeptAndThePlayerIsToldOnceWhereTheyGo) {
    GameHarness harness;
    const QByteArray unreadable("\xFF\xFE[\0C\0l\0e\0a\0r\0]\0\r\0\n\0;\0\x00\xD8", 24);
    harness.writeSettings(unreadable);
    MessageBoxRecorder messageBoxes;
    harness.level = 2;
    harness.gamesToPlay = 2;
    harness.startUp();
    harness.playGames();

    EXPECT_EQ(harness.gamesStarted(), 2);
    EXPECT_EQ(menuCaption(2), caption(2, true));
    EXPECT_EQ(harness.readSettings(), unreadable);
    EXPECT_EQ(readPerUser(), QByteArray("[Clear]\r\nLevel3=Clear\r\n"));
    ASSERT_EQ(messageBoxes.texts.size(), 1) << messageBoxes.texts.join("\n").toStdString();
    EXPECT_TRUE(messageBoxes.texts.front().contains(QDir::toNativeSeparators(perUserFile())));
}

#if defined(__linux__)

// Forks a child that takes the lock and waits; returns its id once the lock is taken.
pid_t childHoldingTheLock(const QString& settingsFile) {
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const bool locked =
            settings::LockSettings(settingsFile).state == settings::SettingsLockState::Held;
        const char answer = locked ? 'y' : 'n';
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

// Another game holds the lock: the one that starts second says so on standard error and in a
// message box and ends with status 1 before it makes a window.
TEST_F(Certificates, ASecondGameOnTheSameSettingsEndsWithStatusOne) {
    GTEST_FLAG_SET(death_test_style, "fast");
    GameHarness harness;
    const pid_t firstGame = childHoldingTheLock(harness.settingsPath());
    ASSERT_GT(firstGame, 0);
    const auto secondGame = [] {
        forms::SetEndHandler([](int status) {
            std::fprintf(stderr, "end %d with %zu windows\n", status, forms::LoadedForms().size());
            std::fflush(stderr);
        });
        game::Main();
    };
    EXPECT_EXIT(
        secondGame(), testing::ExitedWithCode(1),
        "^zivo: another game is already running on this settings file \\(process [0-9]+\\); "
        "lock [^\n]*\\.ini\\.lock\n"
        "message box: ZIVO はもう起動しています。\n"
        "起動していないなら、ファイル [^\n]*\\.ini\\.lock を削除してから起動してください。\n"
        "end 1 with 0 windows\n$");
    kill(firstGame, SIGKILL);
    waitpid(firstGame, nullptr, 0);
}

// A lock from another machine (a settings folder shared over the network, or carried over on
// a stick) is honoured, and the box says which file to remove once that game is over.
TEST_F(Certificates, ALockFromAnotherMachineIsHonouredAndNamed) {
    GTEST_FLAG_SET(death_test_style, "fast");
    GameHarness harness;
    const QString lockFile = harness.settingsPath() + ".lock";
    QFile lock(lockFile);
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(settings::LockFileContents(4242, "elsewhere.example", "a-boot"));
    lock.close();
    const auto secondGame = [] {
        forms::SetEndHandler([](int status) {
            std::fprintf(stderr, "end %d\n", status);
            std::fflush(stderr);
        });
        game::Main();
    };
    EXPECT_EXIT(secondGame(), testing::ExitedWithCode(1),
                "on the machine elsewhere\\.example; lock [^\n]*\\.ini\\.lock\n"
                "message box: ZIVO は別のコンピューター elsewhere\\.example で起動しています。\n"
                "そちらで終わっているなら、ファイル [^\n]*\\.ini\\.lock "
                "を削除してから起動してください。\n"
                "end 1\n$");
    EXPECT_TRUE(QFile::exists(lockFile));
}

TEST_F(Certificates, ALockOfAKilledGameIsTakenOverButNotOneOfAGameThatRunsLong) {
    const QString settingsFile = config_.filePath("program/zivo.ini");
    const pid_t game = childHoldingTheLock(settingsFile);
    ASSERT_GT(game, 0);
    const settings::SettingsLock held = settings::LockSettings(settingsFile);
    EXPECT_EQ(held.state, settings::SettingsLockState::HeldByAnotherGame);
    EXPECT_EQ(held.otherProcess, qint64(game));

    // A game that has run for hours still holds its lock.
    const QByteArray lockFile = QFile::encodeName(held.lockFile);
    const utimbuf hoursAgo{time(nullptr) - 5 * 3600, time(nullptr) - 5 * 3600};
    ASSERT_EQ(utime(lockFile.constData(), &hoursAgo), 0);
    EXPECT_EQ(settings::LockSettings(settingsFile).state,
              settings::SettingsLockState::HeldByAnotherGame);

    // Killed, it cannot give the lock back; the next game takes it over.
    kill(game, SIGKILL);
    waitpid(game, nullptr, 0);
    ASSERT_TRUE(QFileInfo::exists(held.lockFile));
    EXPECT_EQ(settings::LockSettings(settingsFile).state, settings::SettingsLockState::Held);
}

#endif

} // namespace
