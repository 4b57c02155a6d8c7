// A game killed while it writes its settings: a writer process writes one entry over and over
// and is killed at a random moment, a few hundred times. Every time the certificates stored
// before are still read, the file is the old one or the new one and whole, and the next start
// (taking the settings lock) leaves no temporary file behind.
#include "platform/settings/SettingsLock.h"
#include "platform/settings/SettingsPlaces.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <string>
#include <thread>

#if defined(__linux__)
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace testing_support;

void putFile(const QString& path, const std::string& bytes, mode_t mode) {
    PutFile(path, bytes);
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), mode), 0);
}

bool holds(const QString& besideProgram, const char* key) {
    return settings::ReadSettingsValues("Clear", {key}, settings::SettingsPlacesFor(besideProgram))
               .front() == "Clear";
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// The file the writer rewrites: a certificate, the counter it writes, and enough padding that
// a write takes a moment. Any other bytes mean a cut or mixed file.
const std::string padding = ";" + std::string(32 * 1024, '-') + "\r\n";
std::string settingsText(const char* certificate, const std::string& count) {
    return std::string("[Clear]\r\n") + certificate + "=Clear\r\nCount=" + count + "\r\n" + padding;
}

bool isWholeSettingsText(const std::string& bytes, const char* certificate) {
    const std::string head = std::string("[Clear]\r\n") + certificate + "=Clear\r\nCount=";
    if (!bytes.starts_with(head))
        return false;
    std::size_t digits = head.size();
    while (digits < bytes.size() && bytes[digits] >= '0' && bytes[digits] <= '9')
        ++digits;
    return digits > head.size() && bytes.substr(digits) == "\r\n" + padding;
}

class SettingsKill : public testing::TestWithParam<bool> {};

TEST_P(SettingsKill, EveryKillLeavesTheOldOrTheNewFileWhole) {
    const bool programFolderWritable = GetParam();
    QTemporaryDir base;
    const QString program = base.filePath("program");
    const QString config = base.filePath("config");
    const QString beside = program + "/zivo.ini";
    const QString perUser = config + "/zivo/zivo.ini";
    chmod(QFile::encodeName(base.path()).constData(), 0755);
    ASSERT_TRUE(QDir().mkpath(program));
    ASSERT_TRUE(QDir().mkpath(config + "/zivo"));
    chmod(QFile::encodeName(config).constData(), 0777);
    chmod(QFile::encodeName(config + "/zivo").constData(), 0777);
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));

    // In a read-only folder the writer goes to the per-user file, which holds a certificate of
    // its own; the file beside the program must never change.
    putFile(beside, settingsText("Level1", "0"), 0666);
    const std::string besideBefore = FileBytes(beside);
    const QString written = programFolderWritable ? beside : perUser;
    const char* writtenCertificate = programFolderWritable ? "Level1" : "Level3";
    if (!programFolderWritable)
        putFile(perUser, settingsText("Level3", "0"), 0666);
    chmod(QFile::encodeName(program).constData(), programFolderWritable ? 0777 : 0555);

    std::mt19937 random(20261220);
    std::uniform_int_distribution<int> delay(0, 4000); // microseconds
    constexpr int kills = 200;
    int killedDuringAWrite = 0;
    for (int kill = 0; kill < kills; ++kill) {
        // The writer says when its first write is done, so that the kill meets the writing
        // loop however slowly it starts (under the sanitizers, for one). A spawned program
        // rather than a fork of this one: forking a large sanitized process costs far more.
        int writing[2];
        ASSERT_EQ(pipe(writing), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, writing[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, writing[0]);
        const QByteArray besideName = QFile::encodeName(beside);
        char* arguments[] = {const_cast<char*>(ZIVO_SETTINGS_WRITER),
                             const_cast<char*>(besideName.constData()), const_cast<char*>("1"),
                             nullptr};
        pid_t child = -1;
        const int spawned =
            posix_spawn(&child, ZIVO_SETTINGS_WRITER, &actions, nullptr, arguments, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(writing[1]);
        ASSERT_EQ(spawned, 0);
        char signal = 0;
        const bool started = read(writing[0], &signal, 1) == 1;
        close(writing[0]);
        if (!started) {
            const ChildEnd end = waitForChild(child);
            if (end.exited && end.code == childCannotDropPrivileges)
                GTEST_SKIP() << "running as root, but cannot become an unprivileged user";
            FAIL() << "the writer did not start: exit " << end.code << ", signal " << end.signal;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        const ChildEnd end = waitForChild(child);
        ASSERT_EQ(end.signal, SIGKILL) << "the writer ended by itself";

        SCOPED_TRACE(testing::Message() << "kill " << kill);
        ASSERT_TRUE(holds(beside, "Level1")) << "the certificate beside the program was lost";
        if (!programFolderWritable) {
            ASSERT_TRUE(holds(beside, "Level3")) << "the per-user certificate was lost";
            ASSERT_EQ(FileBytes(beside), besideBefore);
        }
        ASSERT_TRUE(isWholeSettingsText(FileBytes(written), writtenCertificate))
            << "the file was cut or mixed";

        const qsizetype leftBehind = entries(QFileInfo(written).absolutePath()).size();
        killedDuringAWrite += leftBehind > 1 ? 1 : 0;
        // The next start.
        ASSERT_EQ(settings::LockSettings(beside).state, settings::SettingsLockState::Held);
        settings::UnlockSettings();
        ASSERT_EQ(entries(program), QStringList{"zivo.ini"});
        ASSERT_EQ(entries(config + "/zivo"),
                  programFolderWritable ? QStringList{} : QStringList{"zivo.ini"});
    }
    chmod(QFile::encodeName(program).constData(), 0777);
    qputenv("XDG_CONFIG_HOME", configHome);
    RecordProperty("killedDuringAWrite", killedDuringAWrite);
    // The kills must have met writes in progress, or the test shows nothing.
    EXPECT_GT(killedDuringAWrite, kills / 20);
}

INSTANTIATE_TEST_SUITE_P(Folders, SettingsKill, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "WritableFolder" : "ReadOnlyFolder");
                         });

} // namespace

#endif
