// The real game played as a person who uses no mouse and a screen reader: keys only (xdotool on
// a private Xvfb under IceWM), and everything the player learns read over AT-SPI from the
// accessibility bus, by a small pyatspi program (atspi_probe.py) that answers one question a
// line. The answers are counted from what the X server shows: the stage's shape says each
// figure's body shape, its pixels the colour.

#include "tests/x11/XSession.h"

#include "game/modFunction_Readings.h"

#include "rgn/mod_RGN_Data.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <thread>

using namespace x11test;

namespace {

const QSize ScreenSize(1280, 800);
const QSize FigureSize(32, 38);
constexpr int Slots = 10;
const char* const Python = "/usr/bin/python3";

// What a screen reader is told: each text's reading.
QString Spoken(const QString& text) {
    return game::ReadingOf(text);
}

const std::array<QString, 6> QuestionTexts = {
    Spoken(QStringLiteral("並忍の数は何人？")), Spoken(QStringLiteral("太忍の数は何人？")),
    Spoken(QStringLiteral("細忍の数は何人？")), Spoken(QStringLiteral("黒忍の数は何人？")),
    Spoken(QStringLiteral("赤忍の数は何人？")), Spoken(QStringLiteral("灰忍の数は何人？"))};
const QString AnswerPrompt = Spoken(QStringLiteral(" 回答　　　　　　　人"));
const QString AskForLevel = Spoken(QStringLiteral("レベルを選ぶでござる。"));

QString NumberText(int value) {
    return QStringLiteral(" %1").arg(value);
}

QRegion PictureOutline(int pictureNumber) {
    static const bool filled = [] {
        rgn::InitRGNData();
        return true;
    }();
    (void)filled;
    const rgn::RGNDataRecord& record = rgn::PictureRGNData[pictureNumber];
    QRegion region;
    for (unsigned i = 0; i < record.rdh.nCount; ++i)
        region += QRect(QPoint(record.rects[i].left, record.rects[i].top),
                        QPoint(record.rects[i].right - 1, record.rects[i].bottom - 1));
    return region;
}

QImage Picture(int pictureNumber) {
    return QImage(QStringLiteral(ZIVO_SOURCE_DIR "/pictures/%1.bmp")
                      .arg(pictureNumber, 2, 10, QLatin1Char('0')))
        .convertToFormat(QImage::Format_RGB32);
}

// The probe: a child with a pipe each way; one command a line, one JSON answer a line.
class Probe {
public:
    ~Probe() { Stop(); }

    bool Start(pid_t game, const std::vector<std::string>& environment,
               const std::filesystem::path& log) {
        int toChild[2], fromChild[2];
        if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0)
            return false;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            const int errors = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            dup2(errors, 2);
            for (const std::string& variable : environment)
                putenv(const_cast<char*>(variable.c_str()));
            const std::string script = ZIVO_SOURCE_DIR "/tests/x11/atspi_probe.py";
            const std::string pid = std::to_string(game);
            execl(Python, Python, script.c_str(), pid.c_str(), nullptr);
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        input_ = toChild[1];
        output_ = fdopen(fromChild[0], "r");
        return pid_ > 0 && output_ != nullptr;
    }

    // The answer's value; nothing when the probe could not ask.
    std::optional<QJsonValue> Ask(const std::string& command) {
        const std::string line = command + "\n";
        if (write(input_, line.data(), line.size()) != ssize_t(line.size()))
            return std::nullopt;
        char buffer[65536];
        if (std::fgets(buffer, sizeof buffer, output_) == nullptr)
            return std::nullopt;
        const QJsonObject answer = QJsonDocument::fromJson(QByteArray(buffer)).object();
        if (!answer.value(QStringLiteral("ok")).toBool())
            return std::nullopt;
        return answer.value(QStringLiteral("value"));
    }

    QString Text(const std::string& command) {
        const std::optional<QJsonValue> value = Ask(command);
        return value ? value->toString() : QString();
    }
    QJsonObject Object(const std::string& command) {
        const std::optional<QJsonValue> value = Ask(command);
        return value ? value->toObject() : QJsonObject();
    }

    void Stop() {
        if (pid_ <= 0)
            return;
        if (write(input_, "quit\n", 5) < 0) {
        }
        close(input_);
        std::fclose(output_);
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    FILE* output_ = nullptr;
};

class AccessibleGame : public testing::Test {
protected:
    void SetUp() override {
        for (const char* program : {"Xvfb", "xdotool", "icewm"})
            if (!IsInstalled(program))
                GTEST_SKIP() << program << " is not installed";
        if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr)
            GTEST_SKIP() << "no session bus (run under dbus-run-session)";
        if (access("/usr/libexec/at-spi-bus-launcher", X_OK) != 0 ||
            !RunToEnd({Python, "-c", "import pyatspi"}, {}, "/dev/null", 30s))
            GTEST_SKIP() << "at-spi2-core or python3-pyatspi is not installed";
        char folder[] = "/tmp/zivo-access.XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        work_ = folder;
        const std::filesystem::path runtime = work_ / "runtime";
        std::filesystem::create_directories(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        std::string error;
        ASSERT_TRUE(server_.Start(work_, ScreenSize, error)) << error;
        x_ = std::make_unique<XConnection>(server_.Display());
        ASSERT_TRUE(x_->Connected());
        environment_ = {"DISPLAY=" + server_.Display(), "XDG_RUNTIME_DIR=" + runtime.string(),
                        "HOME=" + work_.string()};

        ASSERT_TRUE(windowManager_.Start({"icewm"}, environment_, work_ / "icewm.log"));
        ASSERT_TRUE(WaitUntil([&] { return x_->WorkAreaBottom() < ScreenSize.height(); }, 30s))
            << "IceWM's taskbar did not reserve its edge of the screen";
        ASSERT_TRUE(bus_.Start({"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"},
                               environment_, work_ / "at-spi.log"));

        std::filesystem::copy_file(ZIVO_EXECUTABLE, work_ / "zivo");
        std::vector<std::string> gameEnvironment = environment_;
        gameEnvironment.push_back("QT_QPA_PLATFORM=xcb");
        gameEnvironment.push_back("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1");
        ASSERT_TRUE(game_.Start({(work_ / "zivo").string()}, gameEnvironment, work_ / "zivo.log"));
        ASSERT_TRUE(probe_.Start(game_.Pid(), environment_, work_ / "probe.log"));
    }

    void TearDown() override {
        if (work_.empty())
            return;
        if (HasFailure() && x_ && x_->Connected())
            x_->Screenshot().save(QString::fromStdString((work_ / "screen.png").string()));
        probe_.Stop();
        game_.Stop();
        bus_.Stop();
        windowManager_.Stop();
        x_.reset();
        server_.Stop();
        if (HasFailure()) {
            std::cout << "The screenshot and the logs are in " << work_ << "\n";
            std::ifstream log(work_ / "zivo.log");
            std::cout << "zivo.log:\n" << log.rdbuf() << "\n";
        } else {
            std::filesystem::remove_all(work_);
        }
    }

    void Keys(const std::vector<std::string>& keys) {
        std::vector<std::string> command = {"xdotool", "key", "--delay", "60"};
        command.insert(command.end(), keys.begin(), keys.end());
        ASSERT_TRUE(RunToEnd(command, environment_, work_ / "xdotool.log", 20s));
    }

    // Asks until the answer holds; every 20 ms, as a screen reader would keep up.
    bool ReadUntil(const std::function<bool()>& seen, std::chrono::milliseconds timeout = 30s) {
        return WaitUntil(seen, timeout);
    }

    std::size_t GameWindowCount() {
        std::size_t count = 0;
        for (const WindowInfo& window : x_->ClientWindows())
            count += window.viewable && window.pid == std::uint32_t(game_.Pid());
        return count;
    }

    // The answer list's drop-down: the game's one window that is tall and narrow.
    bool ListShown() {
        for (const WindowInfo& window : x_->ClientWindows())
            if (window.viewable && window.pid == std::uint32_t(game_.Pid()) &&
                window.geometry.height() > 150 && window.geometry.width() < 300)
                return true;
        return false;
    }

    std::optional<WindowInfo> Stage() {
        for (const WindowInfo& window : x_->ClientWindows())
            if (window.viewable && window.pid == std::uint32_t(game_.Pid()) &&
                window.geometry.topLeft() == QPoint(0, 0) &&
                window.geometry.width() == ScreenSize.width())
                return window;
        return std::nullopt;
    }

    // How many figures of the stage answer the question: body shapes from the stage's shape,
    // colours from its pixels. Nothing when the stage does not show ten whole figures.
    std::optional<int> CountOnStage(int questionKind) {
        const std::optional<WindowInfo> stage = Stage();
        if (!stage)
            return std::nullopt;
        const QRegion shape = x_->BoundingShape(stage->id);
        const QImage screen = x_->Screenshot();
        const int bottom = x_->WorkAreaBottom();
        int count = 0;
        for (int slot = 0; slot < Slots; ++slot) {
            const QPoint place((ScreenSize.width() - Slots * FigureSize.width()) / 2 +
                                   slot * FigureSize.width(),
                               bottom - FigureSize.height() + 1);
            const QRegion seen = (shape & QRect(place, FigureSize)).translated(-place);
            int bodyShape = -1, colour = -1;
            for (int b = 0; b < 3; ++b)
                if (seen.xored(PictureOutline(14 + 3 * b)).isEmpty())
                    bodyShape = b;
            if (bodyShape < 0)
                return std::nullopt;
            for (int c = 0; c < 3 && colour < 0; ++c) {
                const QImage picture = Picture(14 + 3 * bodyShape + c);
                bool same = true;
                for (const QRect& r : seen)
                    for (int y = r.top(); y <= r.bottom() && same; ++y)
                        for (int x = r.left(); x <= r.right() && same; ++x)
                            same = (screen.pixel(place + QPoint(x, y)) & 0xFFFFFF) ==
                                   (picture.pixel(x, y) & 0xFFFFFF);
                if (same)
                    colour = c;
            }
            if (colour < 0)
                return std::nullopt;
            count += questionKind < 3 ? bodyShape == questionKind : colour == questionKind - 3;
        }
        return count;
    }

    std::filesystem::path work_;
    PrivateXServer server_;
    std::unique_ptr<XConnection> x_;
    std::vector<std::string> environment_;
    ChildProcess windowManager_;
    ChildProcess bus_;
    ChildProcess game_;
    Probe probe_;
};

TEST_F(AccessibleGame, AWholeGameIsPlayedByKeysAndReadAloudThenLeftThroughTheMenu) {
    // Start-up: the balloon asks for a level, and 下 has the focus.
    ASSERT_TRUE(ReadUntil([&] { return probe_.Text("balloon") == AskForLevel; }))
        << "the balloon's text was not read";
    ASSERT_TRUE(ReadUntil([&] {
        return probe_.Object("focus").value(QStringLiteral("name")).toString() ==
               Spoken(QStringLiteral("下"));
    })) << "the panel did not take the focus when the game started";

    Keys({"Tab"});
    ASSERT_TRUE(ReadUntil([&] {
        return probe_.Object("focus").value(QStringLiteral("name")).toString() ==
               Spoken(QStringLiteral("中"));
    }));
    Keys({"Return"});

    constexpr int WrongQuestion = 4;
    for (int question = 0; question < 10; ++question) {
        SCOPED_TRACE("question " + std::to_string(question + 1));
        int kind = -1;
        ASSERT_TRUE(ReadUntil([&] {
            const QString label = probe_.Text("label");
            for (int k = 0; k < 6; ++k)
                if (label == QuestionTexts[k])
                    kind = k;
            return kind >= 0;
        })) << "no question was read";
        // The line-up is still on the screen when the question has been read.
        std::optional<int> count;
        ASSERT_TRUE(WaitUntil([&] { return (count = CountOnStage(kind)).has_value(); }, 2s))
            << "the line-up was gone when the question had been read";
        ASSERT_GE(*count, 1);
        const int answer = question == WrongQuestion ? (*count == 10 ? 9 : *count + 1) : *count;

        // The list appears with the prompt and takes the focus; the prompt is read by the text
        // line, not again as the list's label.
        ASSERT_TRUE(ReadUntil([&] {
            const QJsonObject focus = probe_.Object("focus");
            return probe_.Text("label") == AnswerPrompt &&
                   focus.value(QStringLiteral("role")).toString() == QStringLiteral("combo box") &&
                   focus.value(QStringLiteral("labels")).toArray().isEmpty();
        })) << "the answer list did not take the focus with the prompt shown";
        Keys({"Down"});
        ASSERT_TRUE(WaitUntil([&] { return ListShown(); }, 10s)) << "the list did not open";
        // The drop-down takes the keyboard a moment after it is mapped; a key that came before
        // would be the closed list's. The entry chosen is told by the judgement that follows.
        std::this_thread::sleep_for(300ms);
        Keys(std::vector<std::string>(std::size_t(answer), "Down"));
        Keys({"Return"});

        const QString judgement =
            question == WrongQuestion
                ? Spoken(QStringLiteral(" 不正解（") + NumberText(*count) + QStringLiteral("人）"))
                : Spoken(QStringLiteral("  正解　"));
        QString read;
        ASSERT_TRUE(ReadUntil([&] { return (read = probe_.Text("label")) == judgement; }))
            << "the judgement was not read: " << judgement.toStdString() << "; the label read "
            << read.toStdString() << " (" << answer << " steps down the list)";
    }
    ASSERT_TRUE(ReadUntil([&] {
        return probe_.Text("label") == Spoken(QStringLiteral(" 正解率： 9割"));
    })) << "the rate was not read";
    ASSERT_TRUE(ReadUntil([&] {
        return probe_.Text("balloon") == Spoken(QStringLiteral("惜しいでござる｡"));
    })) << "the verdict was not read";

    // Back at the level buttons, Shift+F10 opens the menu; its items and the certificates are
    // read as the keys move through them, and 終了 ends the game.
    ASSERT_TRUE(ReadUntil([&] { return probe_.Text("balloon") == AskForLevel; }));
    ASSERT_TRUE(ReadUntil([&] {
        return probe_.Object("focus").value(QStringLiteral("name")).toString() ==
               Spoken(QStringLiteral("下"));
    }));
    probe_.Ask("forget");
    const std::size_t shown = GameWindowCount();
    Keys({"shift+F10"});
    ASSERT_TRUE(WaitUntil([&] { return GameWindowCount() > shown; }, 10s)) << "no menu opened";
    // Opened by a key, the menu starts on its first item.
    ASSERT_TRUE(ReadUntil([&] {
        const QJsonObject item = probe_.Object("focused");
        return item.value(QStringLiteral("name")).toString() == Spoken(QStringLiteral("免許")) &&
               item.value(QStringLiteral("siblings"))
                   .toArray()
                   .contains(Spoken(QStringLiteral("終了")));
    })) << "the menu was not read";
    Keys({"Right"});
    ASSERT_TRUE(ReadUntil([&] {
        const QJsonObject item = probe_.Object("focused");
        return item.value(QStringLiteral("siblings")).toArray() ==
               QJsonArray({Spoken(QStringLiteral("下級免許未修得")),
                           Spoken(QStringLiteral("中級免許未修得")),
                           Spoken(QStringLiteral("上級免許未修得"))});
    })) << "the certificates were not read";
    Keys({"Left", "Down", "Down"});
    ASSERT_TRUE(ReadUntil([&] {
        return probe_.Object("focused").value(QStringLiteral("name")).toString() ==
               Spoken(QStringLiteral("終了"));
    }));
    Keys({"Return"});
    const std::optional<int> status = game_.WaitForExit(30s);
    ASSERT_TRUE(status) << "the game still runs after 終了 was chosen";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
}

// Keys pressed where they have nothing to do: Return, Space, Down and Tab at every digit of the
// countdown and all through each judgement. None of them may answer, open the list, change the
// level or start the game again; each question is judged once, as it was answered. Every question
// goes the same way, so the first three are played (the end of a game is the test above's).
TEST_F(AccessibleGame, KeysPressedDuringTheCountdownsAndJudgementsChangeNothing) {
    ASSERT_TRUE(ReadUntil([&] { return probe_.Text("balloon") == AskForLevel; }));
    ASSERT_TRUE(ReadUntil([&] {
        return probe_.Object("focus").value(QStringLiteral("name")).toString() ==
               Spoken(QStringLiteral("下"));
    }));
    Keys({"Return"});
    const std::vector<std::string> stray = {"Return", "space", "Down", "Tab"};
    const auto numberLine = [](int question) {
        return QStringLiteral(" 第") + NumberText(question + 1) + QStringLiteral(" 問");
    };
    constexpr int Questions = 3;
    for (int question = 0; question < Questions; ++question) {
        SCOPED_TRACE("question " + std::to_string(question + 1));
        ASSERT_TRUE(ReadUntil([&] { return probe_.Text("label") == Spoken(numberLine(question)); }))
            << "the question's number was not shown";
        int kind = -1;
        ASSERT_TRUE(ReadUntil([&] {
            const QString label = probe_.Text("label");
            for (int k = 0; k < 6; ++k)
                if (label == QuestionTexts[k])
                    kind = k;
            return kind >= 0;
        })) << "no question was read";
        std::optional<int> count;
        ASSERT_TRUE(WaitUntil([&] { return (count = CountOnStage(kind)).has_value(); }, 2s));
        // On 下 the question comes with the 5: the keys go on until the line-up vanishes at 0.
        int rounds = 0;
        while (CountOnStage(kind).has_value()) {
            Keys(stray);
            ++rounds;
            ASSERT_FALSE(ListShown()) << "a key opened the hidden list";
        }
        EXPECT_GE(rounds, 5) << "fewer rounds of keys than digits";

        ASSERT_TRUE(ReadUntil([&] {
            const QJsonObject focus = probe_.Object("focus");
            return probe_.Text("label") == AnswerPrompt &&
                   focus.value(QStringLiteral("role")).toString() == QStringLiteral("combo box");
        })) << "the prompt and the list did not come after the countdown";
        ASSERT_FALSE(ListShown()) << "a key made before the list was shown opened it";
        Keys({"Down"});
        ASSERT_TRUE(WaitUntil([&] { return ListShown(); }, 10s)) << "the list did not open";
        std::this_thread::sleep_for(300ms); // the drop-down takes the keyboard after it is mapped
        Keys(std::vector<std::string>(std::size_t(*count), "Down"));
        Keys({"Return"});
        const QString right = Spoken(QStringLiteral("  正解　"));
        ASSERT_TRUE(ReadUntil([&] { return probe_.Text("label") == right; }))
            << "the answer was not judged right; the label read "
            << probe_.Text("label").toStdString();
        while (probe_.Text("label") == right) {
            Keys(stray);
            ASSERT_FALSE(ListShown()) << "a key opened the list during the judgement";
        }
    }
    // The game went on to the next question, once.
    ASSERT_TRUE(ReadUntil([&] { return probe_.Text("label") == Spoken(numberLine(Questions)); }))
        << "the next question's number was not shown; the label read "
        << probe_.Text("label").toStdString();
}

} // namespace
