#include "platform/PrivateProfile.h"

#include "platform/FileReplacement.h"
#include "platform/ProfileText.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>

namespace win32 {
namespace {

enum class Encoding { Bytes, Utf16LittleEndian, Utf16BigEndian };

Encoding encodingOf(const QByteArray& start) {
    if (start.startsWith("\xFF\xFE"))
        return Encoding::Utf16LittleEndian;
    if (start.startsWith("\xFE\xFF"))
        return Encoding::Utf16BigEndian;
    return Encoding::Bytes;
}

QStringConverter::Encoding converterOf(Encoding encoding) {
    return encoding == Encoding::Utf16BigEndian ? QStringConverter::Utf16BE
                                                : QStringConverter::Utf16LE;
}

// The callers' bytes are in the system's 8-bit encoding; a UTF-16 file is turned into those.
std::string bytesFromUtf16(const QByteArray& file, Encoding encoding) {
    QStringDecoder decoder(converterOf(encoding), QStringConverter::Flag::ConvertInitialBom);
    const QString text = decoder.decode(QByteArrayView(file).sliced(2));
    return text.toLocal8Bit().toStdString();
}

QByteArray utf16FromBytes(const std::string& text, Encoding encoding) {
    QStringEncoder encoder(converterOf(encoding), QStringConverter::Flag::ConvertInitialBom);
    const QByteArray body =
        encoder.encode(QString::fromLocal8Bit(text.data(), qsizetype(text.size())));
    return (encoding == Encoding::Utf16BigEndian ? QByteArray("\xFE\xFF")
                                                 : QByteArray("\xFF\xFE")) +
           body;
}

DWORD copyToBuffer(std::string_view text, char* buffer, DWORD bufferSize) {
    if (buffer == nullptr || bufferSize == 0)
        return 0;
    const std::size_t length = std::min<std::size_t>(text.size(), bufferSize - 1);
    if (length > 0)
        std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return DWORD(length);
}

// Reads the file a block at a time, so that its size does not matter; only the longest line is
// ever held whole. A CR LF pair is taken as two breaks around an empty line, which reads as
// nothing.
std::optional<std::string> findValueInFile(const QString& path, const char* section,
                                           const char* key) {
    // Only regular files: opening a FIFO or a device could block or never end.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const Encoding encoding = encodingOf(file.peek(2));
    if (encoding != Encoding::Bytes) {
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return std::nullopt;
        return profile::findValue(bytesFromUtf16(bytes, encoding), section, key);
    }

    profile::ValueSearch search(section, key);
    std::string pending; // the start of a line that the next block goes on with
    std::array<char, 64 * 1024> block;
    for (;;) {
        const qint64 count = file.read(block.data(), qint64(block.size()));
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        const std::string_view data(block.data(), std::size_t(count));
        std::size_t start = 0;
        for (;;) {
            const std::size_t lineBreak = data.find_first_of("\r\n", start);
            if (lineBreak == std::string_view::npos) {
                pending.append(data.substr(start));
                break;
            }
            std::string_view line = data.substr(start, lineBreak - start);
            if (!pending.empty()) {
                pending.append(line);
                line = pending;
            }
            if (!search.addLine(line))
                return search.result();
            pending.clear();
            start = lineBreak + 1;
        }
    }
    search.addLine(pending);
    return search.result();
}

struct EditableFile {
    ProfileWriteError error = ProfileWriteError::None;
    QString reason;
    QString path; // where the new file goes: the file itself, or the target of a link to it
    bool exists = false;
    Encoding encoding = Encoding::Bytes;
    std::string text;
};

EditableFile unreadable(const QString& reason) {
    return {ProfileWriteError::FileNotReadable, reason, {}, false, Encoding::Bytes, {}};
}

EditableFile loadForEditing(const QString& path) {
    EditableFile file;
    file.path = path;
    const QFileInfo info(path);
    if (info.isSymLink()) {
        // Replacing the link would cut it; the file it names is the one to replace. A link
        // that names nothing is kept: someone made it, and where it should lead is theirs to say.
        file.path = info.canonicalFilePath();
        if (file.path.isEmpty())
            return unreadable(QStringLiteral("dangling symbolic link to ") + info.symLinkTarget());
    }
    if (!info.exists())
        return file;
    if (!info.isFile())
        return unreadable(info.isDir() ? QStringLiteral("a folder stands in its place")
                                       : QStringLiteral("not a regular file"));
    QFile in(file.path);
    if (!in.open(QIODevice::ReadOnly))
        return unreadable(in.errorString());
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return unreadable(in.errorString());
    file.exists = true;
    file.encoding = encodingOf(bytes);
    if (file.encoding == Encoding::Bytes) {
        file.text.assign(bytes.constData(), std::size_t(bytes.size()));
        return file;
    }
    file.text = bytesFromUtf16(bytes, file.encoding);
    // Halves of characters or an odd last byte would be lost by writing the text back.
    if (utf16FromBytes(file.text, file.encoding) != bytes)
        return unreadable(QStringLiteral("UTF-16 text that cannot be written back unchanged"));
    return file;
}

QByteArray encoded(const EditableFile& file, const std::string& text) {
    if (file.encoding == Encoding::Bytes)
        return QByteArray(text.data(), qsizetype(text.size()));
    return utf16FromBytes(text, file.encoding);
}

} // namespace

DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue,
                               char* buffer, DWORD bufferSize, const char* fileName) {
    if (section == nullptr || key == nullptr)
        return copyToBuffer({}, buffer, bufferSize);
    std::optional<std::string> value;
    if (fileName != nullptr)
        value = findValueInFile(QFile::decodeName(fileName), section, key);
    if (value)
        return copyToBuffer(*value, buffer, bufferSize);
    return copyToBuffer(defaultValue != nullptr ? defaultValue : "", buffer, bufferSize);
}

ProfileWrite WriteProfileString(const char* section, const char* key, const char* value,
                                const QString& fileName) {
    if (section == nullptr || fileName.isEmpty())
        return {ProfileWriteError::InvalidArguments, {}};
    if (key != nullptr && value != nullptr && !profile::canStore(section, key, value))
        return {ProfileWriteError::InvalidArguments, {}};
    const EditableFile file = loadForEditing(fileName);
    if (file.error != ProfileWriteError::None)
        return {file.error, file.reason};

    std::string text;
    if (key == nullptr) {
        text = profile::withoutSection(file.text, section);
    } else if (value == nullptr) {
        text = profile::withoutKey(file.text, section, key);
    } else {
        // A value that already reads back as given stays as it is written, blanks, quotes and
        // all: the file is not touched.
        if (file.exists && profile::findValue(file.text, section, key) == std::string(value))
            return {};
        text = profile::withValue(file.text, section, key, value);
        // Never leave behind a file whose entry would not read back.
        if (profile::findValue(text, section, key) != std::string(value))
            return {ProfileWriteError::FileNotReadable,
                    QStringLiteral("the entry would not read back from this file")};
    }

    // Nothing to change (removing what is not there): no rewrite, and no new file.
    if (text == file.text && (file.exists || value == nullptr || key == nullptr))
        return {};
    const FileReplacement replacement = ReplaceFileContents(file.path, encoded(file, text));
    if (!replacement.replaced)
        return {ProfileWriteError::CannotReplaceFile, replacement.reason};
    return {};
}

BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                const char* fileName) {
    if (fileName == nullptr)
        return 0;
    return WriteProfileString(section, key, value, QFile::decodeName(fileName)).stored() ? 1 : 0;
}

} // namespace win32
