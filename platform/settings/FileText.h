#pragma once
// The text of a settings file as its readers take it, a block at a time from its start: 8-bit
// text, a file in UTF-16 turned into it on the way (its byte order mark is not part of the
// text). The holes of a sparse file are not read: they come as runs of zeros of a known length,
// so that gigabytes of holes cost no more than the data around them, and the text is the same
// as if every zero had been read.

#include "platform/settings/Utf16Text.h"

#include <QFile>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace settings {

class FileText {
public:
    struct Block {
        std::string_view text;   // the next bytes of the text, valid until the next call
        std::uint64_t zeros = 0; // or, when text is empty, the number of NUL bytes that follow
    };

    // file is open for reading; it is read from its start.
    FileText(QFile& file, SettingsFileEncoding encoding);

    // The next block; nothing at the end of the file, or when it cannot be read (error() says
    // why).
    std::optional<Block> next();
    const QString& error() const { return error_; }
    // Whether the file's bytes come back when the text handed out is written in the file's
    // encoding (see Utf16Reader::roundTrips), once the text was read to its end.
    bool roundTrips() const { return !utf16_ || utf16_->roundTrips(); }

private:
    struct Raw {
        std::string_view bytes;
        std::uint64_t zeros = 0;
    };
    std::optional<Raw> readRaw();

    QFile& file_;
    std::unique_ptr<char[]> buffer_;
    std::uint64_t position_ = 0; // in the file, of the next byte to read
    std::optional<Utf16Reader> utf16_;
    QByteArray converted_;
    std::uint64_t zerosAfterConverted_ = 0;
    bool ended_ = false;
    QString error_;
};

} // namespace settings
