// Reading one certificate from settings files of 1, 10 and 100 MB (the entry at the very end,
// so that the whole file is read), and writing one into them. The reader goes through the file
// a block at a time, so its memory does not grow with the file; the writer holds the file once.
//
//     bench_settings --benchmark_repetitions=3

#include "platform/PrivateProfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <string>

namespace {

QTemporaryDir& folder() {
    static QTemporaryDir instance;
    return instance;
}

// A file of about megabytes MB: many sections of other keys, then the certificate.
QByteArray settingsFile(int megabytes) {
    const QString path = folder().filePath(QStringLiteral("zivo-%1.ini").arg(megabytes));
    if (!QFile::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        const std::int64_t size = std::int64_t(megabytes) * 1024 * 1024;
        std::string block;
        for (int line = 0; line < 1000; ++line)
            block += "[Section" + std::to_string(line % 7) + "]\r\nkey" + std::to_string(line) +
                     "=some value of a line\r\n";
        for (std::int64_t written = 0; written < size; written += std::int64_t(block.size()))
            file.write(block.data(), qint64(block.size()));
        file.write("[Clear]\r\nLevel1=Clear\r\n");
    }
    return QFile::encodeName(path);
}

void ReadTheLastEntry(benchmark::State& state) {
    const QByteArray path = settingsFile(int(state.range(0)));
    char buffer[511];
    for (auto _ : state) {
        win32::GetPrivateProfileStringA("Clear", "Level1", "", buffer, sizeof buffer,
                                        path.constData());
        benchmark::DoNotOptimize(buffer);
    }
    if (std::string(buffer) != "Clear")
        state.SkipWithError("the entry was not found");
    state.SetBytesProcessed(state.iterations() * state.range(0) * 1024 * 1024);
}
BENCHMARK(ReadTheLastEntry)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void WriteAnEntry(benchmark::State& state) {
    const QByteArray path = settingsFile(int(state.range(0)));
    int round = 0;
    for (auto _ : state) {
        const std::string value = std::to_string(++round);
        if (!win32::WritePrivateProfileStringA("Clear", "Level2", value.c_str(), path.constData()))
            state.SkipWithError("the write failed");
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * 1024 * 1024);
}
BENCHMARK(WriteAnEntry)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
