/*
 * Converts settings text between UTF-16 file bytes and 8-bit text, in blocks of any length. A
 * reader passes each block through its decoder, which keeps an odd byte, then through holdingBack,
 * which keeps half a surrogate pair, and eightBit, which also tests whether the text survives
 * conversion. One reader therefore serves one file, takes its blocks in order, and needs finish at
 * the end to release what is held.
 */
#include "platform/settings/Utf16Text.h"

namespace settings {
namespace {

QStringConverter::Encoding converterOf(SettingsFileEncoding encoding) {
    return encoding == SettingsFileEncoding::Utf16BigEndian ? QStringConverter::Utf16BE
                                                            : QStringConverter::Utf16LE;
}

// A second byte order mark is text like any other character.
constexpr QStringConverter::Flag keepMarks = QStringConverter::Flag::ConvertInitialBom;

} // namespace

SettingsFileEncoding EncodingOf(const QByteArray& start) {
    if (start.startsWith("\xFF\xFE"))
        return SettingsFileEncoding::Utf16LittleEndian;
    if (start.startsWith("\xFE\xFF"))
        return SettingsFileEncoding::Utf16BigEndian;
    return SettingsFileEncoding::Bytes;
}

QByteArray ByteOrderMark(SettingsFileEncoding encoding) {
    switch (encoding) {
    case SettingsFileEncoding::Utf16LittleEndian:
        return QByteArray("\xFF\xFE");
    case SettingsFileEncoding::Utf16BigEndian:
        return QByteArray("\xFE\xFF");
    case SettingsFileEncoding::Bytes:
        break;
    }
    return {};
}

Utf16Reader::Utf16Reader(SettingsFileEncoding encoding)
    : decoder_(converterOf(encoding), keepMarks) {}

QByteArray Utf16Reader::eightBit(const QString& text) {
    QByteArray bytes = text.toLocal8Bit();
    // Once false it stays false: one lost character is enough.
    roundTrips_ = roundTrips_ && QString::fromLocal8Bit(bytes) == text;
    return bytes;
}

QByteArray Utf16Reader::holdingBack(QString text) {
    text.prepend(held_);
    held_.clear();
    // The decoder hands out a surrogate half as soon as its two bytes are there. Converted alone
    // it would be lost, so D83D at the end of one block waits for DE00 at the start of the next.
    if (!text.isEmpty() && text.back().isHighSurrogate()) {
        held_ = text.back();
        text.chop(1);
    }
    return eightBit(text);
}

QByteArray Utf16Reader::decode(std::string_view bytes) {
    count_ += bytes.size();
    return holdingBack(decoder_.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size()))));
}

QByteArray Utf16Reader::decodeZeros(std::uint64_t count, std::uint64_t& zeros) {
    static const char zero = '\0';
    QString text;
    // A code unit that began before the zeros ends in the first of them.
    if (count_ % 2 == 1 && count > 0) {
        text = decoder_.decode(QByteArrayView(&zero, 1));
        ++count_;
        --count;
    }
    // With count_ 3 and 6 zeros, one zero has ended the open unit and 5 remain: zeros is 2, the
    // last byte begins another unit, and count_ ends at 9.
    zeros = count / 2;
    count_ += 2 * zeros;
    const bool halfUnitLeft = count % 2 == 1;
    if (zeros == 0) {
        if (halfUnitLeft) {
            (void)decoder_.decode(QByteArrayView(&zero, 1));
            ++count_;
        }
        return holdingBack(text);
    }
    // What comes before NUL characters is complete, halves and all.
    text.prepend(held_);
    held_.clear();
    if (halfUnitLeft) {
        (void)decoder_.decode(QByteArrayView(&zero, 1));
        ++count_;
    }
    return eightBit(text);
}

QByteArray Utf16Reader::finish() {
    // An odd total leaves a last byte that never became a character.
    roundTrips_ = roundTrips_ && count_ % 2 == 0;
    const QString rest = held_;
    held_.clear();
    return eightBit(rest);
}

Utf16Writer::Utf16Writer(SettingsFileEncoding encoding)
    : eightBit_(QStringConverter::System, keepMarks), utf16_(converterOf(encoding), keepMarks) {}

QByteArray Utf16Writer::encode(std::string_view text) {
    return utf16_.encode(eightBit_.decode(QByteArrayView(text.data(), qsizetype(text.size()))));
}

} // namespace settings
