// The executable before the game begins and at its end from outside: the command line, a
// display it cannot reach, a machine without Japanese fonts, and the signals a session's end or a
// terminal sends. Each case runs the built program as a person would from a shell, without a
// display unless the case gives one.
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <functional>
#include <string>

namespace {

struct ProgramRun {
    bool crashed;
    int exitCode;
    std::string standardOutput;
    std::string standardError;
};

QProcessEnvironment WithoutDisplay() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

ProgramRun RunProgram(const QStringList& arguments, const QProcessEnvironment& environment) {
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(ZIVO_EXECUTABLE), arguments);
    EXPECT_TRUE(program.waitForFinished(30000)) << "the program did not end";
    return {program.exitStatus() != QProcess::NormalExit, program.exitCode(),
            program.readAllStandardOutput().toStdString(),
            program.readAllStandardError().toStdString()};
}

std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

struct CommandLineCase {
    const char* name;
    QStringList arguments;
    const char* environmentDisplay; // DISPLAY for the run; nullptr leaves it unset
    int exitCode;
    const char* firstLineOfOutput; // of standard output when the exit code is 0, else of errors
    const char* environmentPlatform = nullptr; // QT_QPA_PLATFORM for the run
};

void PrintTo(const CommandLineCase& c, std::ostream* out) {
    *out << c.name;
}

class CommandLine : public testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, EndsWithItsStatusAndFirstLine) {
    const CommandLineCase& c = GetParam();
    QProcessEnvironment environment = WithoutDisplay();
    if (c.environmentDisplay != nullptr)
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(c.environmentDisplay));
    if (c.environmentPlatform != nullptr)
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                           QString::fromLatin1(c.environmentPlatform));
    const ProgramRun run = RunProgram(c.arguments, environment);
    ASSERT_FALSE(run.crashed) << run.standardError;
    EXPECT_EQ(run.exitCode, c.exitCode) << run.standardError;
    const std::string& output = c.exitCode == 0 ? run.standardOutput : run.standardError;
    EXPECT_EQ(FirstLine(output), c.firstLineOfOutput) << output;
    if (c.exitCode != 0) {
        EXPECT_EQ(run.standardOutput, "") << "errors go to the error output only";
    }
}

const char* const NoDisplay = "zivo: no X11 display: DISPLAY is not set; zivo needs an X11 display "
                              "(on a Wayland desktop: XWayland), because it places its windows "
                              "itself.";
const char* const UnreachableDisplay =
    "zivo: cannot open the X11 display \":4093\"; zivo needs an X11 display (on a Wayland "
    "desktop: XWayland), because it places its windows itself.";

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    testing::Values(
        CommandLineCase{"help", {"--help"}, nullptr, 0, "Usage: zivo [options]"},
        CommandLineCase{"short_help", {"-h"}, nullptr, 0, "Usage: zivo [options]"},
        CommandLineCase{"version", {"--version"}, nullptr, 0, "zivo 1.00"},
        CommandLineCase{"qt_options_pass_through",
                        {"-platform", "offscreen", "-reverse", "-style", "Fusion", "-style=Fusion",
                         "--version"},
                        nullptr,
                        0,
                        "zivo 1.00"},
        CommandLineCase{
            "unknown_option", {"--level=3"}, nullptr, 2, "zivo: Unknown option 'level'."},
        CommandLineCase{"argument", {"easy"}, nullptr, 2, "zivo: Unexpected argument 'easy'."},
        CommandLineCase{"qt_option_without_value",
                        {"-display"},
                        nullptr,
                        2,
                        "zivo: Missing value after '-display'."},
        // Qt would ignore the value after an equals sign and start on another platform.
        CommandLineCase{"qt_option_with_equals_sign",
                        {"-platform=wayland"},
                        nullptr,
                        2,
                        "zivo: Qt's option '-platform' takes its value as the next argument."},
        CommandLineCase{"no_display", {}, nullptr, 1, NoDisplay},
        CommandLineCase{"unreachable_display", {}, ":4093", 1, UnreachableDisplay},
        CommandLineCase{"display_option_wins", {"-display", ":4093"}, ":0", 1, UnreachableDisplay},
        // An explicit X11 platform gets the same check; no other platform is tried.
        CommandLineCase{"chosen_x11_platform", {"-platform", "xcb"}, nullptr, 1, NoDisplay},
        // Wayland named in the environment gives way to X11, which gets its check: never the
        // toolkit's abort for a missing Wayland plugin or compositor.
        CommandLineCase{"wayland_in_environment", {}, nullptr, 1, NoDisplay, "wayland"},
        CommandLineCase{
            "wayland_list_in_environment", {}, ":4093", 1, UnreachableDisplay, "wayland-egl;xcb"},
        // The option decides over the environment, here for the X11 check.
        CommandLineCase{
            "platform_option_over_wayland", {"-platform", "xcb"}, nullptr, 1, NoDisplay, "wayland"},
        CommandLineCase{"version_under_wayland", {"--version"}, nullptr, 0, "zivo 1.00", "wayland"},
        // Wayland named by the option gives way to X11 as it does in the environment: never
        // the toolkit's abort.
        CommandLineCase{"wayland_platform_option", {"-platform", "wayland"}, nullptr, 1, NoDisplay},
        CommandLineCase{"wayland_platform_option_over_x11_environment",
                        {"-platform", "wayland-egl"},
                        ":4093",
                        1,
                        UnreachableDisplay,
                        "offscreen"}),
    [](const testing::TestParamInfo<CommandLineCase>& info) {
        return std::string(info.param.name);
    });

TEST(CommandLine, UsageErrorsSayHowToGetHelp) {
    const ProgramRun run = RunProgram({"--bogus"}, WithoutDisplay());
    EXPECT_EQ(run.standardError, "zivo: Unknown option 'bogus'.\n"
                                 "Usage: zivo [options]\n"
                                 "Try 'zivo --help' for more information.\n");
}

TEST(CommandLine, HelpAllListsQtOptions) {
    const ProgramRun run = RunProgram({"--help-all"}, WithoutDisplay());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.standardOutput.find("--display <name>"), std::string::npos) << run.standardOutput;
    EXPECT_EQ(RunProgram({"--help"}, WithoutDisplay()).standardOutput.find("display"),
              std::string::npos)
        << "--help keeps to the program's own options";
}

// On a machine whose only fonts are Latin ones, the game says once which package to install,
// then goes on (it is stopped here once it has said so).
TEST(FontCheck, WithoutAJapaneseFontTheProgramNamesThePackage) {
    QProcessEnvironment environment = WithoutDisplay();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("FONTCONFIG_FILE"), QStringLiteral(ZIVO_LATIN_FONTS_CONFIG));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setReadChannel(QProcess::StandardError);
    program.start(QStringLiteral(ZIVO_EXECUTABLE), QStringList());
    ASSERT_TRUE(program.waitForStarted(30000));
    const std::string warning = "zivo: no installed font can show the game's Japanese texts";
    std::string errors;
    while (errors.find("Debian the package fonts-ipafont-gothic.\n") == std::string::npos &&
           program.state() == QProcess::Running && program.waitForReadyRead(30000))
        errors += program.readAllStandardError().toStdString();
    const bool stillRunning = program.state() == QProcess::Running;
    program.kill();
    program.waitForFinished(30000);
    errors += program.readAllStandardError().toStdString();
    EXPECT_TRUE(stillRunning) << "the game goes on after the warning: " << errors;
    // Qt may print its own notes first; the warning is one whole line.
    const std::size_t at = errors.find(warning);
    ASSERT_NE(at, std::string::npos) << errors;
    EXPECT_TRUE(at == 0 || errors[at - 1] == '\n') << errors;
    EXPECT_EQ(errors.find(warning, at + 1), std::string::npos) << "said once: " << errors;
}

// A copy of the game in a folder of its own (so that its settings file and lock are its own),
// started offscreen, once it holds its settings lock: by then it handles requests to end.
class RunningGame {
public:
    explicit RunningGame(std::function<void()> beforeStart = {},
                         std::function<void(const QString& folder)> prepare = {}) {
        QProcessEnvironment environment = WithoutDisplay();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config_.filePath("config"));
        program_.setProcessEnvironment(environment);
        if (beforeStart)
            program_.setChildProcessModifier(beforeStart);
        const QString copy = config_.filePath("zivo");
        QFile::copy(QStringLiteral(ZIVO_EXECUTABLE), copy);
        if (prepare)
            prepare(config_.path());
        program_.start(copy, QStringList());
        const QDeadlineTimer deadline(30000);
        while (!HoldsLock() && program_.state() != QProcess::NotRunning && !deadline.hasExpired())
            QThread::msleep(5);
    }
    ~RunningGame() {
        program_.kill();
        program_.waitForFinished(30000);
    }

    bool HoldsLock() const { return QFileInfo::exists(config_.filePath("zivo.ini.lock")); }
    void Signal(int signal) { ::kill(pid_t(program_.processId()), signal); }
    QProcess& Program() { return program_; }

private:
    QTemporaryDir config_;
    QProcess program_;
};

// Asked to end from outside, the game ends as when the player quits: with 128 + the signal's
// number, and without leaving its settings lock behind for the next start to take over.
class TerminationRequest : public testing::TestWithParam<int> {};

TEST_P(TerminationRequest, EndsTheGameAndGivesBackTheLock) {
    RunningGame game;
    ASSERT_TRUE(game.HoldsLock()) << game.Program().readAllStandardError().toStdString();
    game.Signal(GetParam());
    ASSERT_TRUE(game.Program().waitForFinished(30000)) << "the game did not end";
    EXPECT_EQ(game.Program().exitStatus(), QProcess::NormalExit)
        << game.Program().readAllStandardError().toStdString();
    EXPECT_EQ(game.Program().exitCode(), 128 + GetParam());
    EXPECT_FALSE(game.HoldsLock());
}

// A settings file beside the game far too large to read in the test's time (a terabyte of
// holes): asked to end while it reads it, the game ends there and then.
TEST(TerminationRequest, EndsTheGameWhileItReadsAHugeSettingsFile) {
    bool made = false;
    RunningGame game({}, [&made](const QString& folder) {
        QFile settings(folder + "/zivo.ini");
        made = settings.open(QIODevice::WriteOnly) && settings.resize(qint64(1) << 40);
    });
    if (!made)
        GTEST_SKIP() << "this file system takes no sparse file of a terabyte";
    ASSERT_TRUE(game.HoldsLock()) << game.Program().readAllStandardError().toStdString();
    game.Signal(SIGTERM);
    ASSERT_TRUE(game.Program().waitForFinished(30000)) << "the game went on reading";
    EXPECT_EQ(game.Program().exitCode(), 128 + SIGTERM);
    EXPECT_FALSE(game.HoldsLock());
}

// The signals a process ignores, from the kernel's account of it.
std::uint64_t IgnoredSignals(qint64 process) {
    QFile status(QStringLiteral("/proc/%1/status").arg(process));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigIgn:"))
            return line.mid(7).trimmed().toULongLong(nullptr, 16);
    return 0;
}

// Started by `nohup`, or in the background by a script, the game keeps the signal ignored.
TEST(TerminationRequest, ASignalIgnoredFromTheStartStaysIgnored) {
    RunningGame game([] { std::signal(SIGHUP, SIG_IGN); });
    ASSERT_TRUE(game.HoldsLock()) << game.Program().readAllStandardError().toStdString();
    const std::uint64_t ignored = IgnoredSignals(game.Program().processId());
    EXPECT_NE(ignored & (std::uint64_t(1) << (SIGHUP - 1)), 0u);
    EXPECT_EQ(ignored & (std::uint64_t(1) << (SIGTERM - 1)), 0u);
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationRequest, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM  ? "SIGTERM"
                                                : info.param == SIGINT ? "SIGINT"
                                                                       : "SIGHUP");
                         });

} // namespace
