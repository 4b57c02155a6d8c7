#include "platform/settings/SettingsFileScan.h"

#include "platform/settings/ReadInterruption.h"

#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <memory>

namespace settings {
namespace {

constexpr qint64 blockSize = 1024 * 1024;

std::size_t find(const char* data, std::size_t from, std::size_t size, char wanted) {
    const void* found = std::memchr(data + from, wanted, size - from);
    return found != nullptr ? std::size_t(static_cast<const char*>(found) - data) : size;
}

// Text of 8-bit characters never has a NUL in every other byte of its first two characters;
// UTF-16 of the ASCII that a settings file begins with ("[" or ";") always has.
bool looksLikeUtf16(const QByteArray& start) {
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
        cut_ = bytes[part] != '\0';
    }
}

bool LineSplitter::endLine(std::string_view lineBreak) {
    ScannedLine line;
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

bool LineSplitter::add(std::string_view block) {
    if (stopped_)
        return false;
    const char* data = block.data();
    const std::size_t size = block.size();
    std::size_t position = 0;
    if (pendingCr_ && size > 0) {
        pendingCr_ = false;
        const bool crLf = data[0] == '\n';
        position = crLf ? 1 : 0;
        if (!endLine(crLf ? "\r\n" : "\r"))
            return false;
    }
    // The next LF and CR are looked for separately, each again only once it was passed.
    std::size_t nextLf = 0;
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
    if (!file.seek(0))
        return unreadable(file.errorString());
    const std::unique_ptr<char[]> block(new char[std::size_t(blockSize)]);
    qint64 count = file.read(block.get(), blockSize);
    if (count < 0)
        return unreadable(file.errorString());
    const QByteArray start =
        QByteArray::fromRawData(block.get(), qsizetype(std::min<qint64>(count, 4)));
    SettingsFileScan scan{SettingsFileState::Read, {}, EncodingOf(start), 0};
    if (scan.encoding == SettingsFileEncoding::Bytes && looksLikeUtf16(start))
        return unreadable(QStringLiteral("UTF-16 text without a byte order mark"));

    LineSplitter splitter(sink);
    std::unique_ptr<QStringDecoder> decoder;
    qsizetype skip = 0;
    if (scan.encoding != SettingsFileEncoding::Bytes) {
        decoder = std::make_unique<QStringDecoder>(
            scan.encoding == SettingsFileEncoding::Utf16BigEndian ? QStringConverter::Utf16BE
                                                                  : QStringConverter::Utf16LE,
            QStringConverter::Flag::ConvertInitialBom);
        skip = 2;
    }
    while (count > 0) {
        bool goOn;
        if (decoder) {
            // The callers' bytes are in the system's 8-bit encoding.
            const QString text = decoder->decode(QByteArrayView(block.get() + skip, count - skip));
            const QByteArray bytes = text.toLocal8Bit();
            goOn = splitter.add(std::string_view(bytes.constData(), std::size_t(bytes.size())));
            skip = 0;
        } else {
            goOn = splitter.add(std::string_view(block.get(), std::size_t(count)));
        }
        if (!goOn)
            return scan;
        if (longLines == LongLines::Stop && splitter.longLineSeen()) {
            scan.longLine = true;
            return scan;
        }
        CheckReadInterruption();
        count = file.read(block.get(), blockSize);
        if (count < 0)
            return unreadable(file.errorString());
    }
    splitter.finish();
    scan.size = splitter.size();
    scan.longLine = longLines == LongLines::Stop && splitter.longLineSeen();
    return scan;
}

SettingsFileEncoding EncodingOf(const QByteArray& start) {
    if (start.startsWith("\xFF\xFE"))
        return SettingsFileEncoding::Utf16LittleEndian;
    if (start.startsWith("\xFE\xFF"))
        return SettingsFileEncoding::Utf16BigEndian;
    return SettingsFileEncoding::Bytes;
}

} // namespace settings
