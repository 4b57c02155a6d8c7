// What the start of a game reads from settings files of every shape a machine can leave, and
// where the certificate of a perfect game then goes, with memory that does not grow with the
// file: each case runs in a child whose address space is limited to 256 MB.

#include "tests/support/ChildProcess.h"
#include "tests/support/TestFiles.h"

#include "platform/settings/SettingsPlaces.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#if defined(__linux__)
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace {

using settings::SettingsWriteError;
using testing_support::ChildEnd;
using testing_support::FileBytes;
using testing_support::runInChild;

// The address sanitizer reserves terabytes of address space for its shadow and keeps freed
// blocks for a while (the test runs with a small quarantine): under it the limit cannot be set,
// and the bound is looser.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool limitAddressSpace = false;
constexpr std::uint64_t allowedGrowthMegabytes = 64;
#else
constexpr bool limitAddressSpace = true;
// The growth is cut down to whole mebibytes before it is compared, so a rise of 8.9 MB still
// counts as 8 and passes, while 9 fails. This bound catches a 100 MB file held whole, which would
// still fit in the 256 MB of address space.
constexpr std::uint64_t allowedGrowthMegabytes = 8;
#endif

// Widened to 64 bits before the shift because the cases use 2 * gibibyte, which is 2^31 and would
// overflow an int.
constexpr std::uint64_t gibibyte = std::uint64_t(1) << 30;
constexpr std::uint64_t mebibyte = std::uint64_t(1) << 20;

const std::string earnedLevel1 = "[Clear]\r\nLevel1=Clear\r\n";

// Appends bytes to the file; a hole of holeSize bytes reads as zeros and takes no disk space.
void appendTo(const QString& path, const std::string& bytes, std::uint64_t holeSize = 0) {
    // O_APPEND lets a case build its file in several calls, each adding after what the last one
    // left, a hole included.
    const int file =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test goes
    // on.
    ASSERT_GE(file, 0);
    ASSERT_EQ(::write(file, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    if (holeSize > 0) {
        // The hole always comes after the bytes of the same call: the file is stretched from its
        // present end, so 12 bytes and a hole of 100 give a size of 112. Text after a hole
        // therefore needs a second call.
        const off_t end = ::lseek(file, 0, SEEK_END);
        ASSERT_EQ(::ftruncate(file, end + off_t(holeSize)), 0);
    }
    ::close(file);
}

// Lines of other settings, about megabytes MB of them.
std::string otherSettings(std::uint64_t megabytes) {
    // Each line carries its own section header, Other0 to Other6 in turn, and no section is called
    // Clear, so the certificates a case adds at the end are the only ones in the file.
    std::string block;
    for (int line = 0; line < 1000; ++line)
        block += "[Other" + std::to_string(line % 7) + "]\r\nkey" + std::to_string(line) +
                 "=some value of a line\r\n";
    std::string text;
    // Whole blocks are added until the size is reached, so the text overshoots by less than one
    // block; reserving that much more avoids a reallocation that would copy the text.
    text.reserve(std::size_t(megabytes * mebibyte + block.size()));
    while (text.size() < megabytes * mebibyte)
        text += block;
    return text;
}

// Little-endian, and right for ASCII only: "[C" becomes the bytes 5B 00 43 00. The case that uses
// it expects "001", so Level1 in this file must go unread and Level3 must come from the per-user
// file.
std::string utf16WithoutMark(const std::string& ascii) {
    std::string text;
    for (const char c : ascii) {
        text.push_back(c);
        text.push_back('\0');
    }
    return text;
}

// Text in UTF-16 with its byte order mark, big-endian or little-endian.
std::string utf16WithMark(const std::string& ascii, bool bigEndian = false) {
    std::string text = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    text.reserve(2 + 2 * ascii.size());
    for (const char c : ascii) {
        // For "[" this gives 00 5B in big-endian and 5B 00 in little-endian.
        text.push_back(bigEndian ? '\0' : c);
        text.push_back(bigEndian ? c : '\0');
    }
    return text;
}

enum class Goes { Beside, PerUser };

// One row of the table. The file beside the program is made first and then given its mode, so a
// read-only one can still be filled.
struct StartCase {
    const char* name;
    std::function<void(const QString& beside)> makeBeside;
    std::string perUser; // the per-user file before, when not empty
    mode_t besideMode;
    // In the order Level1, Level2, Level3, from both files together and before the new certificate
    // is stored: "100" means that only Level1 was found.
    const char* read; // the three certificates read at the start: '1' earned, '0' not
    Goes level2Goes;  // where the certificate of 中 goes
    // Compared only in rows that go to PerUser; a row that goes to Beside must report no refusal
    // at all.
    SettingsWriteError besideRefusal; // why the file beside the program did not take it
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StartCase; without it a failing row would be printed as raw bytes.
void PrintTo(const StartCase& row, std::ostream* out) {
    *out << row.name;
}

// Peak resident memory of this process, in bytes.
std::uint64_t peakMemory() {
    // The line looks like "VmHWM: 12345 kB": the six characters of the label are dropped, the
    // first word left is the number, and 1024 turns it into bytes. A peak does not fall when
    // memory is freed, so a large buffer that was already released still shows. The result is 0
    // when there is no such line.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toULongLong() * 1024;
    return 0;
}

// Each case gets its own temporary folder with both places under it. The per-user folder is made
// beforehand only when the row has text for it; in the other rows storing there has to create it.
class StartFiles : public testing::TestWithParam<StartCase> {
protected:
    QString program() const { return base_.filePath("program"); }
    QString beside() const { return program() + "/zivo.ini"; }
    QString perUser() const { return base_.filePath("config/zivo/zivo.ini"); }

    QTemporaryDir base_;
};

TEST_P(StartFiles, ReadsEveryCertificateOnceAndStoresTheNewOneWhereItStays) {
    const StartCase& row = GetParam();
    ASSERT_TRUE(QDir().mkpath(program()));
    row.makeBeside(beside());
    ASSERT_EQ(::chmod(QFile::encodeName(beside()).constData(), row.besideMode), 0);
    if (!row.perUser.empty()) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(perUser()).absolutePath()));
        testing_support::PutFile(perUser(), row.perUser);
    }
    const QFileInfo besideBefore(beside());
    const std::string perUserBefore = FileBytes(perUser());
    const settings::SettingsPlaces places{beside(), perUser(), true};

    // The child says what it read, where the certificate went and how much memory it took.
    int answer[2];
    // Opened before the child starts, so that it inherits both ends. The short report fits in the
    // pipe's buffer, so the child can write it and end before the parent reads.
    ASSERT_EQ(pipe(answer), 0);
    const ChildEnd end = runInChild([&] {
        close(answer[0]);
        // Taken first, so that memory inherited from the parent is not counted as growth.
        const std::uint64_t before = peakMemory();
        const rlimit space{256 * mebibyte, 256 * mebibyte};
        if (limitAddressSpace && setrlimit(RLIMIT_AS, &space) != 0)
            return testing_support::childSituationNotReached;
        // Read before the write below, or Level2 would show as earned in every row.
        const std::vector<std::string> values =
            settings::ReadSettingsValues("Clear", {"Level1", "Level2", "Level3"}, places);
        const settings::SettingsWrite write =
            settings::WriteSettingsValue("Clear", "Level2", "Clear", places);
        // The report is three digits, a letter for the place, the error of the first refusal or
        // -1, a blank and the growth in MB. "101B-1 2" means Level1 and Level3 read, stored
        // beside, nothing refused, 2 MB more.
        std::string report;
        for (const std::string& value : values)
            report += value.empty() ? '0' : '1';
        report += write.stored && write.file == beside()    ? 'B'
                  : write.stored && write.file == perUser() ? 'U'
                                                            : '-';
        report += std::to_string(write.refusals.empty() ? -1 : int(write.refusals.front().error));
        report += " " + std::to_string((peakMemory() - before) / mebibyte);
        (void)!::write(answer[1], report.data(), report.size());
        return 0;
    });
    // With the parent's writing end still open, the read below would wait forever for a child that
    // ended without a report.
    close(answer[1]);
    char buffer[64] = {};
    const ssize_t length = read(answer[0], buffer, sizeof buffer - 1);
    close(answer[0]);
    ASSERT_TRUE(end.exited) << "the child died of signal " << end.signal;
    ASSERT_EQ(end.code, 0);
    ASSERT_GT(length, 0);
    const std::string report(buffer, std::size_t(length));
    SCOPED_TRACE(report);

    EXPECT_EQ(report.substr(0, 3), row.read) << "what the start reads";
    const bool besideTakesIt = row.level2Goes == Goes::Beside;
    EXPECT_EQ(report[3], besideTakesIt ? 'B' : 'U') << "where the certificate went";
    // std::stoi stops at the blank, so "-1 2" gives -1 and the growth is left for the next check.
    EXPECT_EQ(std::stoi(report.substr(4)), besideTakesIt ? -1 : int(row.besideRefusal))
        << "why the file beside refused";
    const std::uint64_t grown = std::stoull(report.substr(report.find(' ') + 1));
    EXPECT_LE(grown, allowedGrowthMegabytes) << "MB more than at the start of the child";

    const QFileInfo besideAfter(beside());
    if (besideTakesIt) {
        // The per-user path is left empty so that a value there cannot answer for this file; the
        // first row already has Level2 in its per-user file.
        EXPECT_EQ(settings::ReadSettingsValues("Clear", {"Level2"}, {beside(), {}, true}).front(),
                  "Clear");
        EXPECT_EQ(FileBytes(perUser()), perUserBefore);
    } else {
        // Kept as it was, byte for byte and hole for hole.
        EXPECT_EQ(besideAfter.size(), besideBefore.size());
        EXPECT_EQ(besideAfter.lastModified(), besideBefore.lastModified());
        struct stat after = {};
        ASSERT_EQ(::stat(QFile::encodeName(beside()).constData(), &after), 0);
        // st_blocks counts units of 512 bytes. The limit leaves room for the files that really
        // hold 100 MB, while a filled hole of 2 GiB would go far over it.
        EXPECT_LT(std::uint64_t(after.st_blocks) * 512, 200 * mebibyte) << "the holes were filled";
        EXPECT_EQ(settings::ReadSettingsValues("Clear", {"Level2"}, {perUser(), {}, true}).front(),
                  "Clear");
    }
    // Checked wherever the certificate went, so a refused attempt has to clean up as well.
    EXPECT_EQ(QDir(program()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{"zivo.ini"})
        << "a temporary or a lock was left";
}

// In the first row the blank Level2 beside does not hide the earned one per user, hence "010", yet
// the new certificate still goes beside.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartFiles,
    testing::Values(StartCase{"QuotedBlankBesideLetsThePerUserFileCount",
                              [](const QString& f) { appendTo(f, "[Clear]\r\nLevel2=\" \"\r\n"); },
                              "[Clear]\r\nLevel2=Clear\r\n", 0644, "010", Goes::Beside,
                              SettingsWriteError::None},
                    StartCase{"SparseTwoGibibytes",
                              [](const QString& f) { appendTo(f, "", 2 * gibibyte); }, "", 0644,
                              "000", Goes::PerUser, SettingsWriteError::FileNotReadable},
                    StartCase{"TwoGibibytesOfZerosAfterAValue",
                              [](const QString& f) { appendTo(f, earnedLevel1, 2 * gibibyte); }, "",
                              0644, "100", Goes::PerUser, SettingsWriteError::FileNotReadable},
                    StartCase{"OneLineOfAHundredMegabytes",
                              [](const QString& f) {
                                  // Level3 stands after the overlong line and is not expected to
                                  // be read, hence "100".
                                  appendTo(f, earnedLevel1 + ";" +
                                                  std::string(100 * mebibyte, 'x') +
                                                  "\r\n[Clear]\r\nLevel3=Clear\r\n");
                              },
                              "", 0644, "100", Goes::PerUser, SettingsWriteError::FileNotReadable},
                    StartCase{"AHundredMegabytesWithTheCertificatesLast",
                              [](const QString& f) {
                                  // About as large as the case before but made of short lines, so
                                  // it is read to its end and can take the new certificate.
                                  appendTo(f, otherSettings(100) +
                                                  "[Clear]\r\nLevel1=Clear\r\nLevel3=Clear\r\n");
                              },
                              "", 0644, "101", Goes::Beside, SettingsWriteError::None},
                    // Holes are passed over, not read, and what follows them counts.
                    StartCase{"ACertificateAfterTwoGibibytesOfHole",
                              [](const QString& f) {
                                  appendTo(f, "", 2 * gibibyte);
                                  // The leading line break ends the line of zeros, so that [Clear]
                                  // starts a line of its own.
                                  appendTo(f, "\r\n[Clear]\r\nLevel3=Clear\r\n");
                              },
                              "", 0644, "001", Goes::PerUser, SettingsWriteError::FileNotReadable},
                    StartCase{"Utf16OfAHundredMegabytesWithTheCertificatesLast",
                              [](const QString& f) {
                                  // Each character takes two bytes, so 50 MB of text makes a file
                                  // of about 100 MB.
                                  appendTo(f, utf16WithMark(otherSettings(50) +
                                                            "[Clear]\r\nLevel1=Clear\r\n"
                                                            "Level3=Clear\r\n"));
                              },
                              "", 0644, "101", Goes::Beside, SettingsWriteError::None},
                    StartCase{"Utf16SparseTwoGibibytes",
                              [](const QString& f) { appendTo(f, "\xFF\xFE", 2 * gibibyte); }, "",
                              0644, "000", Goes::PerUser, SettingsWriteError::FileNotReadable},
                    StartCase{"Utf16LineOfAHundredKibibytes",
                              [](const QString& f) {
                                  // The only big-endian row. The long line is 100 Ki characters,
                                  // 200 KiB on disk, and Level1 before it must still be read.
                                  appendTo(f,
                                           utf16WithMark(earnedLevel1 + ";" +
                                                             std::string(100 * 1024, 'x') + "\r\n",
                                                         true));
                              },
                              "", 0644, "100", Goes::PerUser, SettingsWriteError::FileNotReadable},
                    StartCase{"Utf16WithoutAByteOrderMark",
                              [](const QString& f) { appendTo(f, utf16WithoutMark(earnedLevel1)); },
                              "[Clear]\r\nLevel3=Clear\r\n", 0644, "001", Goes::PerUser,
                              SettingsWriteError::FileNotReadable},
                    StartCase{"ReadOnlyFileInAWritableFolder",
                              [](const QString& f) { appendTo(f, earnedLevel1); }, "", 0444, "100",
                              Goes::PerUser, SettingsWriteError::FileReadOnly}),
    [](const testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

} // namespace

#endif
