// One frame of the line-up (ten figures added to a stage and the stage shown), one frame of the
// row of smoke (ten puffs and a show), and a whole row of smoke as the game plays it (a new form
// made a stage, shown and painted for the first time, five frames, unloaded and deleted), on
// screens of 1920 x 1080 and 3840 x 2160 pixels.
//
// A screen's size is fixed when the application object is made, so the program runs itself once
// per size: each run gets Qt's offscreen platform with a configuration file that describes one
// screen of that size. ZIVO_BENCH_SCREEN=<width>x<height> runs one size only; every other
// argument goes to Google Benchmark, e.g.
//
//     bench_stage --benchmark_repetitions=5
//
// The frames are cut from the game: the same layout of the ten slots (middle of the screen,
// standing on the taskbar's top edge), a stage made once and shown on screen, and the pictures
// changing from frame to frame.

#include "rgn/mod_RGN_UserFunction.h"

#include "platform/win32/Rounding.h"
#include "platform/forms/Application.h"
#include "platform/forms/Events.h"
#include "platform/forms/Form.h"
#include "platform/forms/Process.h"
#include "platform/forms/Screen.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char* const ScreenVariable = "ZIVO_BENCH_SCREEN";
const char* const Screens[] = {"1920x1080", "3840x2160"};

constexpr int Slots = 10;
using rgn::pictures::Figure;
using rgn::pictures::FigureKinds;
using rgn::pictures::SmokeFrame;
using rgn::pictures::SmokeFrames;

// Where the game puts the ten slots: a figure's width apart, centred, standing one pixel into
// the taskbar's top edge.
struct SlotRow {
    float left;
    float top;
    float width;
};

SlotRow GameSlots() {
    const float figureWidth = 480;
    const float figureHeight = 570;
    const double pixel = rgn::PixelsToTwipsY(1);
    return {float(win32::RoundToInt32(double(forms::Screen::Width()) - Slots * figureWidth) / 2),
            float(win32::RoundToInt32(double(rgn::GetTaskbarTop()) - figureHeight + pixel)),
            figureWidth};
}

// A stage as the game has it: made once, then shown on the screen.
struct ShownStage {
    ShownStage() : window(QStringLiteral("frmBenchStage")) {
        rgn::MakeRGNStage(window, 1);
        window.Show();
    }
    forms::Form window;
};

void LineUpFrame(benchmark::State& state) {
    ShownStage stage;
    const SlotRow row = GameSlots();
    int frame = 0;
    for (auto _ : state) {
        for (int slot = 0; slot < Slots; ++slot)
            rgn::AddRGNStagePicture(Figure((slot + frame) % FigureKinds), stage.window,
                                    row.left + float(slot) * row.width, row.top);
        rgn::ShowRGNStage(stage.window);
        ++frame;
    }
}

void SmokeFrame(benchmark::State& state) {
    ShownStage stage;
    const SlotRow row = GameSlots();
    int frame = 0;
    for (auto _ : state) {
        const int picture = SmokeFrame(frame % SmokeFrames);
        for (int slot = 0; slot < Slots; ++slot)
            rgn::AddRGNStagePicture(picture, stage.window, row.left + float(slot) * row.width,
                                    row.top);
        rgn::ShowRGNStage(stage.window);
        ++frame;
    }
}

// What the game does for a row of smoke, from loading its form to deleting it.
void SmokeRow(benchmark::State& state) {
    const SlotRow row = GameSlots();
    const auto addRow = [&](forms::Form& smoke, int picture) {
        for (int slot = 0; slot < Slots; ++slot)
            rgn::AddRGNStagePicture(picture, smoke, row.left + float(slot) * row.width, row.top);
    };
    for (auto _ : state) {
        auto* smoke = new forms::Form(QStringLiteral("frmBenchSmoke"));
        rgn::MakeRGNStage(*smoke, 1);
        addRow(*smoke, SmokeFrame(0));
        rgn::ShowRGNStage(*smoke);
        smoke->Show();
        for (int frame = 0; frame < SmokeFrames; ++frame) {
            addRow(*smoke, SmokeFrame(frame));
            rgn::ShowRGNStage(*smoke);
        }
        smoke->Unload();
        forms::DoEvents();
    }
}

// The offscreen platform warns at every shape and every raise that it cannot show them.
QtMessageHandler defaultHandler = nullptr;
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QStringLiteral("This plugin does not support")))
        return;
    defaultHandler(type, context, message);
}

int runOneScreen(int argc, char** argv, const QString& size) {
    const QStringList sides = size.split(QLatin1Char('x'));
    if (sides.size() != 2 || sides[0].toInt() <= 0 || sides[1].toInt() <= 0) {
        std::fprintf(stderr, "%s must be <width>x<height>, not %s\n", ScreenVariable,
                     qPrintable(size));
        return 2;
    }
    QTemporaryDir folder;
    const QString configuration = folder.filePath(QStringLiteral("screen.json"));
    QFile file(configuration);
    if (!file.open(QIODevice::WriteOnly))
        return 2;
    file.write(
        QStringLiteral(
            R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": %1, "height": %2, "logicalDpi": 96}]})")
            .arg(sides[0], sides[1])
            .toUtf8());
    file.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + configuration).toLocal8Bit());

    defaultHandler = qInstallMessageHandler(quietHandler);
    forms::ChooseScalePolicy();
    QApplication application(argc, argv);
    forms::ConfigureApplication(application);
    forms::SetMessageBoxHandler(
        [](const QString& text) { std::fprintf(stderr, "message box: %s\n", qPrintable(text)); });
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    if (screen != QSize(sides[0].toInt(), sides[1].toInt())) {
        std::fprintf(stderr, "the offscreen platform gave a screen of %dx%d\n", screen.width(),
                     screen.height());
        return 2;
    }

    const std::string suffix = "/" + size.toStdString();
    const auto name = [&](std::string base) { return base.append(suffix); };
    benchmark::RegisterBenchmark(name("LineUpFrame").c_str(), LineUpFrame)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(name("SmokeFrame").c_str(), SmokeFrame)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(name("SmokeRow").c_str(), SmokeRow)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Runs this program once per screen size and returns non-zero if any run failed.
int runEveryScreen(char** argv) {
    int status = 0;
    for (const char* size : Screens) {
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child < 0)
            return 2;
        if (child == 0) {
            setenv(ScreenVariable, size, 1);
            execv("/proc/self/exe", argv);
            std::_Exit(127);
        }
        int result = 0;
        if (waitpid(child, &result, 0) != child || !WIFEXITED(result) || WEXITSTATUS(result) != 0)
            status = 1;
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
    const char* size = std::getenv(ScreenVariable);
    if (size == nullptr)
        return runEveryScreen(argv);
    return runOneScreen(argc, argv, QString::fromLocal8Bit(size));
}
