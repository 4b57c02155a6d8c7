/*
 * Turns the blocks of text that FileText hands out into lines for a sink. ScanSettingsFile uses
 * the first four bytes to settle the encoding, then passes each block to a LineSplitter, as text
 * or as a count of zeros. The splitter carries its state from block to block: the kept start of
 * the current line, its full length, and a CR whose LF may still be to come. Once the sink asks to
 * stop, add and addZeros take nothing more. After the last block finish has to run, or a last line
 * without a break would be lost.
 */
#include "platform/settings/SettingsFileScan.h"

#include "platform/settings/ReadInterruption.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <memory>

namespace settings {
namespace {

// Returns size, not a null or -1, when the byte is absent, so that the smaller of two results is
// still a usable end.
std::size_t find(const char* data, std::size_t from, std::size_t size, char wanted) {
    const void* found = std::memchr(data + from, wanted, size - from);
    return found != nullptr ? std::size_t(static_cast<const char*>(found) - data) : size;
}

// Text of 8-bit characters never has a NUL in every other byte of its first two characters;
// UTF-16 of the ASCII that a settings file begins with ("[" or ";") always has.
bool looksLikeUtf16(const QByteArray& start) {
    // In UTF-16 "[a" is 5B 00 61 00, or 00 5B 00 61 with the high byte first; fewer than four
    // bytes decide nothing.
    if (start.size() < 4)
        return false;
    const auto zero = [&start](int i) { return start[i] == '\0'; };
    return (!zero(0) && zero(1) && !zero(2) && zero(3)) ||
           (zero(0) && !zero(1) && zero(2) && !zero(3));
}

SettingsFileScan unreadable(const QString& reason) {
    return {SettingsFileState::Unreadable, reason, SettingsFileEncoding::Bytes, 0};
}

} // namespace

// The full length is counted before anything is dropped, since endLine derives the line's offsets
// from it and not from what was kept.
void LineSplitter::take(const char* bytes, std::size_t count) {
    contentLength_ += count;
    longLineSeen_ = longLineSeen_ || contentLength_ > LineContentLimit;
    if (keptAll_ || count == 0)
        return;
    const std::size_t room = LineContentLimit - kept_.size();
    const std::size_t part = std::min(count, room);
    if (const void* nul = std::memchr(bytes, '\0', part)) {
        kept_.append(bytes, std::size_t(static_cast<const char*>(nul) - bytes));
        keptAll_ = true;
        return;
    }
    kept_.append(bytes, part);
    if (count > part) {
        keptAll_ = true;
        // The first byte that found no room decides: with 65530 bytes kept and 10 more coming, 6
        // fit and the seventh is looked at. A NUL there would have ended the content anyway, so
        // nothing was cut.
        cut_ = bytes[part] != '\0';
    }
}

bool LineSplitter::endLine(std::string_view lineBreak) {
    ScannedLine line;
    // A view into kept_, which is cleared below: the sink must copy what it wants to keep.
    line.content = kept_;
    line.begin = lineBegin_;
    line.end = lineBegin_ + contentLength_;
    line.lineBreak = lineBreak;
    line.cut = cut_;
    stopped_ = !sink_(line);
    lineBegin_ = line.end + lineBreak.size();
    contentLength_ = 0;
    kept_.clear();
    keptAll_ = false;
    cut_ = false;
    return !stopped_;
}

bool LineSplitter::addZeros(std::uint64_t count) {
    if (stopped_)
        return false;
    if (count == 0)
        return true;
    // A CR that ended the last block is followed by a NUL here, so it was a line break by itself.
    if (pendingCr_) {
        pendingCr_ = false;
        if (!endLine("\r"))
            return false;
    }
    contentLength_ += count;
    longLineSeen_ = longLineSeen_ || contentLength_ > LineContentLimit;
    // A NUL ends what is kept of a line; that is not cutting it.
    keptAll_ = true;
    offset_ += count;
    return true;
}

bool LineSplitter::add(std::string_view block) {
    if (stopped_)
        return false;
    const char* data = block.data();
    const std::size_t size = block.size();
    std::size_t position = 0;
    // "a\r" followed by "\nb" gives one line "a" ending in CR LF; without the wait it would give
    // an extra empty line.
    if (pendingCr_ && size > 0) {
        pendingCr_ = false;
        const bool crLf = data[0] == '\n';
        position = crLf ? 1 : 0;
        if (!endLine(crLf ? "\r\n" : "\r"))
            return false;
    }
    // The next LF and CR are looked for separately, each again only once it was passed.
    std::size_t nextLf = 0;
    // In a file without CRs this search runs once per block and stays at size; repeating it for
    // each line would scan the rest of the block every time.
    std::size_t nextCr = 0;
    bool lfKnown = false;
    bool crKnown = false;
    while (position < size) {
        if (!lfKnown || nextLf < position) {
            nextLf = find(data, position, size, '\n');
            lfKnown = true;
        }
        if (!crKnown || nextCr < position) {
            nextCr = find(data, position, size, '\r');
            crKnown = true;
        }
        const std::size_t lineBreak = std::min(nextLf, nextCr);
        take(data + position, lineBreak - position);
        // No break is left in this block; the line stays open and the next block continues it.
        if (lineBreak == size)
            break;
        if (data[lineBreak] == '\n') {
            position = lineBreak + 1;
            if (!endLine("\n"))
                return false;
        } else if (lineBreak + 1 < size) {
            const bool crLf = data[lineBreak + 1] == '\n';
            position = lineBreak + (crLf ? 2 : 1);
            if (!endLine(crLf ? "\r\n" : "\r"))
                return false;
        } else {
            // Whether a LF follows is up to the next block.
            pendingCr_ = true;
            position = size;
        }
    }
    offset_ += size;
    return true;
}

void LineSplitter::finish() {
    if (stopped_)
        return;
    if (pendingCr_) {
        pendingCr_ = false;
        endLine("\r");
    } else if (contentLength_ > 0) {
        // Text that ends in a line break leaves a length of zero, so no empty line is added after
        // it.
        endLine({});
    }
}

SettingsFileScan ScanSettingsFile(const QString& path, const LineSink& sink) {
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    if (!info.isFile())
        return unreadable(info.isDir() ? QStringLiteral("a folder stands in its place")
                                       : QStringLiteral("not a regular file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return unreadable(file.errorString());
    return ScanSettingsFile(file, sink);
}

SettingsFileScan ScanSettingsFile(QFile& file, const LineSink& sink, LongLines longLines) {
    char start[4];
    if (!file.seek(0))
        return unreadable(file.errorString());
    const qint64 startSize = file.read(start, sizeof start);
    if (startSize < 0)
        return unreadable(file.errorString());
    const QByteArray startBytes(start, qsizetype(startSize));
    SettingsFileScan scan{SettingsFileState::Read, {}, EncodingOf(startBytes), 0};
    if (scan.encoding == SettingsFileEncoding::Bytes && looksLikeUtf16(startBytes))
        return unreadable(QStringLiteral("UTF-16 text without a byte order mark"));

    LineSplitter splitter(sink);
    FileText text(file, scan.encoding);
    while (const std::optional<FileText::Block> block = text.next()) {
        const bool goOn =
            block->text.empty() ? splitter.addZeros(block->zeros) : splitter.add(block->text);
        if (!goOn)
            return scan;
        // Looked at only after a whole block, so the sink may already have been given the long
        // line and others after it.
        if (longLines == LongLines::Stop && splitter.longLineSeen()) {
            scan.longLine = true;
            return scan;
        }
        CheckReadInterruption();
    }
    if (!text.error().isEmpty())
        return unreadable(text.error());
    splitter.finish();
    // Set only here: a scan that stopped early leaves size at 0 and roundTrips at its default.
    scan.size = splitter.size();
    scan.longLine = longLines == LongLines::Stop && splitter.longLineSeen();
    scan.roundTrips = text.roundTrips();
    return scan;
}

} // namespace settings
