#pragma once
// A settings file in UTF-16 is read and written as the callers' 8-bit text (the system's
// encoding), a block at a time. Both directions are stateful: a character whose bytes are split
// between two blocks comes out whole.

#include <QByteArray>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cstdint>
#include <string_view>

namespace settings {

enum class SettingsFileEncoding { Bytes, Utf16LittleEndian, Utf16BigEndian };

// The encoding that the first bytes of a file announce by their byte order mark.
SettingsFileEncoding EncodingOf(const QByteArray& start);

// The byte order mark that a file of the encoding begins with (nothing for 8-bit text).
QByteArray ByteOrderMark(SettingsFileEncoding encoding);

// UTF-16 bytes, after the byte order mark, to 8-bit text.
class Utf16Reader {
public:
    explicit Utf16Reader(SettingsFileEncoding encoding);

    // The text of the next bytes of the file.
    QByteArray decode(std::string_view bytes);
    // The next count bytes of the file are zeros: the text that comes before them, with in zeros
    // the number of NUL characters (one byte each in 8-bit text) that follow it.
    QByteArray decodeZeros(std::uint64_t count, std::uint64_t& zeros);
    // What was held back at the end of the file.
    QByteArray finish();
    // Whether writing the text handed out so far in UTF-16 gives the file's bytes back: not
    // when it held half a character, an odd last byte, or a character the 8-bit encoding lacks.
    bool roundTrips() const { return roundTrips_; }

private:
    QByteArray eightBit(const QString& text);
    QByteArray holdingBack(QString text);

    QStringDecoder decoder_;
    QString held_; // the first half of a character whose second half is still to come
    std::uint64_t count_ = 0;
    bool roundTrips_ = true;
};

// 8-bit text to UTF-16 bytes (without the byte order mark).
class Utf16Writer {
public:
    explicit Utf16Writer(SettingsFileEncoding encoding);
    QByteArray encode(std::string_view text);

private:
    QStringDecoder eightBit_;
    QStringEncoder utf16_;
};

} // namespace settings
