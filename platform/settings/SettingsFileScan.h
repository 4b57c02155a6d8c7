#pragma once
// Reading a settings file from the disk once, a block at a time, line by line. However large
// the file and however long its lines, what is held stays small: of each line only its first
// LineContentLimit bytes are kept (no value of a game is longer), and nothing after a NUL.
// A file in UTF-16 with a byte order mark is turned into the system's 8-bit text on the way;
// one that looks like UTF-16 without the mark cannot be read. The holes of a sparse file are
// passed over without being read (FileText.h).

#include "platform/settings/FileText.h"
#include "platform/settings/SettingsText.h"

#include <QFile>
#include <QString>

#include <functional>

namespace settings {

constexpr std::size_t LineContentLimit = 64 * 1024;

// A line of the file; content is cut short as said above.
struct ScannedLine : text::TextLine {
    // Whether the line went on past LineContentLimit bytes before any NUL.
    bool cut = false;
};

// Returns false to stop the reading.
using LineSink = std::function<bool(const ScannedLine&)>;

// Splits bytes that come block by block into lines.
class LineSplitter {
public:
    explicit LineSplitter(LineSink sink) : sink_(std::move(sink)) {}

    // Returns false once the sink asked to stop.
    bool add(std::string_view block);
    // The same for count NUL bytes, which are not looked at one by one.
    bool addZeros(std::uint64_t count);
    // The last line, when the bytes end without a line break.
    void finish();
    // The number of bytes added so far.
    std::uint64_t size() const { return offset_; }
    // Whether a line longer than LineContentLimit bytes, NULs and all, was met (the one being
    // split included).
    bool longLineSeen() const { return longLineSeen_; }

private:
    void take(const char* bytes, std::size_t count);
    bool endLine(std::string_view lineBreak);

    LineSink sink_;
    bool stopped_ = false;
    bool pendingCr_ = false;
    std::uint64_t offset_ = 0;    // of the next byte to come
    std::uint64_t lineBegin_ = 0; // of the line being split
    std::uint64_t contentLength_ = 0;
    std::string kept_;
    bool keptAll_ = false; // a NUL or the limit ended what is kept of the line
    bool cut_ = false;
    bool longLineSeen_ = false;
};

enum class SettingsFileState {
    Missing,    // no file of that name (or a link to nothing)
    Read,       // read to the end, or as far as the sink wanted
    Unreadable, // there, but not a file that can be read; reason says why
};

struct SettingsFileScan {
    SettingsFileState state = SettingsFileState::Missing;
    QString reason;
    SettingsFileEncoding encoding = SettingsFileEncoding::Bytes;
    std::uint64_t size = 0; // of the text handed out, when read to the end
    bool longLine = false;  // the reading stopped at a line longer than any setting
    // Whether the text handed out, written in the file's encoding, gives its bytes back (see
    // Utf16Reader::roundTrips), when read to the end.
    bool roundTrips = true;
};

enum class LongLines { Read, Stop };

// Opens the file (regular files only: a FIFO or a device could block or never end) and hands
// its lines to sink; with LongLines::Stop the reading ends at the first line longer than
// LineContentLimit bytes.
SettingsFileScan ScanSettingsFile(const QString& path, const LineSink& sink);
// The same on a file already open for reading, from its start.
SettingsFileScan ScanSettingsFile(QFile& file, const LineSink& sink,
                                  LongLines longLines = LongLines::Read);

} // namespace settings
