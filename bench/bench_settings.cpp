// What the start of a game costs in reading settings files of every shape a machine can leave
// beside the program (the per-user file holds the certificates), and what a perfect game's
// write costs: time, and the peak memory of the process that does it. Each run is a child
// process of its own, so that its peak memory is its own; the time is measured inside it.
//
//     bench_settings --benchmark_repetitions=3

#include "platform/settings/SettingsFile.h"
#include "platform/settings/SettingsPlaces.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr std::int64_t mebibyte = std::int64_t(1) << 20;

QTemporaryDir& folder() {
    static QTemporaryDir instance;
    return instance;
}

std::string otherSettings(std::int64_t megabytes) {
    std::string block;
    for (int line = 0; line < 1000; ++line)
        block += "[Other" + std::to_string(line % 7) + "]\r\nkey" + std::to_string(line) +
                 "=some value of a line\r\n";
    std::string text;
    while (std::int64_t(text.size()) < megabytes * mebibyte)
        text += block;
    return text;
}

std::string utf16WithoutMark(const std::string& ascii) {
    std::string text;
    for (const char c : ascii) {
        text.push_back(c);
        text.push_back('\0');
    }
    return text;
}

struct FileKind {
    const char* name;
    std::string text;  // the file's bytes
    std::int64_t hole; // then this many bytes of holes (zeros that take no disk space)
    mode_t mode;
};

const std::vector<FileKind>& kinds() {
    static const std::vector<FileKind> instance = {
        {"small", "[Clear]\r\nLevel1=Clear\r\n", 0, 0644},
        {"quoted_blank", "[Clear]\r\nLevel2=\" \"\r\n", 0, 0644},
        {"sparse_2GB", "", 2048 * mebibyte, 0644},
        {"zero_tail_2GB", "[Clear]\r\nLevel1=Clear\r\n", 2048 * mebibyte, 0644},
        {"line_100MB", ";" + std::string(100 * mebibyte, 'x') + "\r\n[Clear]\r\nLevel1=Clear\r\n",
         0, 0644},
        {"certificates_last_100MB",
         otherSettings(100) + "[Clear]\r\nLevel1=Clear\r\nLevel3=Clear\r\n", 0, 0644},
        {"utf16_without_mark", utf16WithoutMark("[Clear]\r\nLevel1=Clear\r\n"), 0, 0644},
        {"read_only", "[Clear]\r\nLevel1=Clear\r\n", 0, 0444},
    };
    return instance;
}

// A folder holding the program's file of that kind and a per-user file.
settings::SettingsPlaces prepare(const FileKind& kind) {
    const QString program = folder().filePath(QString::fromLatin1(kind.name));
    QDir().mkpath(program + "/config/zivo");
    const QString beside = program + "/zivo.ini";
    const QString perUser = program + "/config/zivo/zivo.ini";
    ::chmod(QFile::encodeName(beside).constData(), 0644);
    const int file =
        ::open(QFile::encodeName(beside).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    (void)!::write(file, kind.text.data(), kind.text.size());
    if (kind.hole > 0)
        (void)!::ftruncate(file, off_t(kind.text.size()) + off_t(kind.hole));
    ::close(file);
    ::chmod(QFile::encodeName(beside).constData(), kind.mode);
    QFile own(perUser);
    own.open(QIODevice::WriteOnly | QIODevice::Truncate);
    own.write("[Clear]\r\nLevel2=Clear\r\n");
    return {beside, perUser, true};
}

std::int64_t peakKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toLongLong();
    return 0;
}

// The start-up's reading of the three certificates.
void readCertificates(const settings::SettingsPlaces& places) {
    const std::vector<std::string> values =
        settings::ReadSettingsValues("Clear", {"Level1", "Level2", "Level3"}, places);
    benchmark::DoNotOptimize(values.data());
}

struct Measure {
    double seconds = 0;
    std::int64_t peakGrowthKilobytes = 0;
};

// Runs work in a child and returns its time and how much its peak memory grew.
Measure inChild(const std::function<void()>& work) {
    int answer[2];
    if (pipe(answer) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        const std::int64_t before = peakKilobytes();
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        const Measure measure{elapsed.count(), peakKilobytes() - before};
        (void)!::write(answer[1], &measure, sizeof measure);
        _exit(0);
    }
    close(answer[1]);
    Measure measure;
    const bool read = ::read(answer[0], &measure, sizeof measure) == ssize_t(sizeof measure);
    close(answer[0]);
    waitpid(child, nullptr, 0);
    return read ? measure : Measure{-1, -1};
}

void report(benchmark::State& state, const Measure& measure, std::int64_t& peak) {
    if (measure.seconds < 0) {
        state.SkipWithError("the child did not answer");
        return;
    }
    state.SetIterationTime(measure.seconds);
    peak = std::max(peak, measure.peakGrowthKilobytes);
}

void ReadAtStartUp(benchmark::State& state) {
    const FileKind& kind = kinds()[std::size_t(state.range(0))];
    state.SetLabel(kind.name);
    const settings::SettingsPlaces places = prepare(kind);
    std::int64_t peak = 0;
    for (auto _ : state)
        report(state, inChild([&] { readCertificates(places); }), peak);
    state.counters["peak_MB"] = double(peak) / 1024.0;
}
BENCHMARK(ReadAtStartUp)->DenseRange(0, 7)->UseManualTime()->Unit(benchmark::kMillisecond);

// The certificate of 中 after a perfect game, into a fresh copy of the files each time.
void WriteAfterAPerfectGame(benchmark::State& state) {
    const FileKind& kind = kinds()[std::size_t(state.range(0))];
    state.SetLabel(kind.name);
    std::int64_t peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const settings::SettingsPlaces places = prepare(kind);
        state.ResumeTiming();
        report(state,
               inChild([&] { settings::WriteSettingsValue("Clear", "Level2", "Clear", places); }),
               peak);
    }
    state.counters["peak_MB"] = double(peak) / 1024.0;
}
BENCHMARK(WriteAfterAPerfectGame)
    ->DenseRange(0, 7)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
