/*
 * Hands out a file as alternating pieces of text and runs of zeros. next() pulls raw pieces from
 * readRaw(), which asks the file system where holes lie, and passes them through the UTF-16
 * converter if there is one. Both share position_, the buffers and error_, so a returned view
 * lasts only until the following call.
 */
#include "platform/settings/FileText.h"

#include <algorithm>
#include <cerrno>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace settings {
namespace {

constexpr std::uint64_t blockSize = 1024 * 1024;

std::string_view viewOf(const QByteArray& bytes) {
    return std::string_view(bytes.constData(), std::size_t(bytes.size()));
}

} // namespace

FileText::FileText(QFile& file, SettingsFileEncoding encoding)
    : file_(file), buffer_(new char[blockSize]) {
    if (encoding != SettingsFileEncoding::Bytes) {
        utf16_.emplace(encoding);
        // Reading starts behind the byte order mark, so the converter never meets it.
        position_ = std::uint64_t(ByteOrderMark(encoding).size());
    }
}

// Gives bytes or a hole, never both, and moves position_ past it. Nothing means the end or a
// failure, told apart by error_.
std::optional<FileText::Raw> FileText::readRaw() {
    std::uint64_t wanted = blockSize;
#if defined(SEEK_DATA) && defined(SEEK_HOLE)
    const int descriptor = file_.handle();
    const off_t data = ::lseek(descriptor, off_t(position_), SEEK_DATA);
    std::uint64_t hole = 0;
    if (data < 0 && errno == ENXIO) {
        // Nothing but a hole up to the end, or the end itself.
        const qint64 size = file_.size();
        if (size > qint64(position_))
            hole = std::uint64_t(size) - position_;
        else
            return std::nullopt;
    } else if (data > off_t(position_)) {
        // At position 4096 with the next data at 12288, this is a run of 8192 zeros.
        hole = std::uint64_t(data) - position_;
    } else if (data == off_t(position_)) {
        // The read stops where the next hole begins, leaving that hole to the following call.
        const off_t holeAt = ::lseek(descriptor, data, SEEK_HOLE);
        if (holeAt > data)
            wanted = std::min(wanted, std::uint64_t(holeAt - data));
    }
    // Otherwise the file system cannot tell, and every byte is read.
    if (hole > 0) {
        position_ += hole;
        return Raw{{}, hole};
    }
#endif
    // The lseek calls moved the descriptor, so it is set back before reading.
    if (!file_.seek(qint64(position_))) {
        error_ = file_.errorString();
        return std::nullopt;
    }
    const qint64 count = file_.read(buffer_.get(), qint64(wanted));
    if (count < 0) {
        error_ = file_.errorString();
        return std::nullopt;
    }
    if (count == 0)
        return std::nullopt;
    position_ += std::uint64_t(count);
    return Raw{std::string_view(buffer_.get(), std::size_t(count)), 0};
}

std::optional<FileText::Block> FileText::next() {
    // A block carries text or zeros, so zeros that followed converted text were put off until this
    // call.
    if (zerosAfterConverted_ > 0) {
        const std::uint64_t zeros = zerosAfterConverted_;
        zerosAfterConverted_ = 0;
        return Block{{}, zeros};
    }
    while (!ended_) {
        const std::optional<Raw> raw = readRaw();
        if (!raw) {
            ended_ = true;
            if (!utf16_ || !error_.isEmpty())
                return std::nullopt;
            // At a proper end the converter is asked once for what it still holds; after a read
            // error it is not.
            converted_ = utf16_->finish();
            if (converted_.isEmpty())
                return std::nullopt;
            return Block{viewOf(converted_), 0};
        }
        if (!utf16_)
            return Block{raw->bytes, raw->zeros};
        std::uint64_t zeros = 0;
        // The result is kept in a member because the returned block only points into it.
        converted_ =
            raw->zeros > 0 ? utf16_->decodeZeros(raw->zeros, zeros) : utf16_->decode(raw->bytes);
        if (converted_.isEmpty()) {
            if (zeros > 0)
                return Block{{}, zeros};
            // Input that yields neither text nor zeros yet gives no block, and the next piece is
            // read.
            continue;
        }
        zerosAfterConverted_ = zeros;
        return Block{viewOf(converted_), 0};
    }
    return std::nullopt;
}

} // namespace settings
