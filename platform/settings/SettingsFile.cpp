#include "platform/settings/SettingsFile.h"

#include "platform/settings/FileReplacement.h"
#include "platform/settings/FileText.h"
#include "platform/settings/NativePath.h"
#include "platform/settings/SettingsFileScan.h"
#include "platform/settings/SettingsText.h"
#include "platform/settings/WriteLock.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace settings {
namespace {

using Encoding = SettingsFileEncoding;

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

struct EditableFile {
    SettingsWriteError error = SettingsWriteError::None;
    QString reason;
    QString path; // where the new file goes: the file itself, or the target of a link to it
    bool exists = false;
    Encoding encoding = Encoding::Bytes;
    std::unique_ptr<QFile> file; // open for reading, when it exists
};

EditableFile refused(SettingsWriteError error, const QString& reason) {
    EditableFile file;
    file.error = error;
    file.reason = reason;
    return file;
}

EditableFile unreadable(const QString& reason) {
    return refused(SettingsWriteError::FileNotReadable, reason);
}

// The file as it is to be changed, open but not read yet.
EditableFile openForEditing(const QString& path) {
    EditableFile file;
    file.path = path;
    QFileInfo info(path);
    std::error_code error;
    const std::filesystem::path native = NativePath(path);
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(native, error))) {
        // Replacing the link would cut it; the file it names is the one to replace. A link
        // that names nothing, or links that lead round in a circle, are kept: someone made
        // them, and where they should lead is theirs to say.
        const std::filesystem::file_status target = std::filesystem::status(native, error);
        if (error == std::errc::too_many_symbolic_link_levels)
            return unreadable(QStringLiteral("symbolic links that lead round in a circle"));
        file.path = info.canonicalFilePath();
        if (!std::filesystem::exists(target) || file.path.isEmpty())
            return unreadable(QStringLiteral("dangling symbolic link to ") + info.symLinkTarget());
        info = QFileInfo(file.path);
    }
    if (!info.exists())
        return file;
    if (!info.isFile())
        return unreadable(info.isDir() ? QStringLiteral("a folder stands in its place")
                                       : QStringLiteral("not a regular file"));
    // Someone made the file read-only: it is not replaced, although its folder would allow it.
    // (The owner's bit counts for everyone, the administrator too.)
    if (!info.permission(QFile::WriteOwner))
        return refused(SettingsWriteError::FileReadOnly, QStringLiteral("read-only file"));
    file.file = std::make_unique<QFile>(file.path);
    if (!file.file->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return unreadable(file.file->errorString());
    file.exists = true;
    file.encoding = EncodingOf(file.file->peek(4));
    return file;
}

// The whole text of the file, for the edits that take it whole.
std::optional<std::string> loadText(EditableFile& file, QString& reason) {
    if (!file.exists)
        return std::string();
    if (!file.file->seek(0)) {
        reason = file.file->errorString();
        return std::nullopt;
    }
    const QByteArray bytes = file.file->readAll();
    if (file.file->error() != QFileDevice::NoError) {
        reason = file.file->errorString();
        return std::nullopt;
    }
    if (file.encoding == Encoding::Bytes)
        return std::string(bytes.constData(), std::size_t(bytes.size()));
    std::string text = bytesFromUtf16(bytes, file.encoding);
    // Halves of characters or an odd last byte would be lost by writing the text back.
    if (utf16FromBytes(text, file.encoding) != bytes) {
        reason = QStringLiteral("UTF-16 text that cannot be written back unchanged");
        return std::nullopt;
    }
    return text;
}

QByteArray encoded(const EditableFile& file, const std::string& text) {
    if (file.encoding == Encoding::Bytes)
        return QByteArray(text.data(), qsizetype(text.size()));
    return utf16FromBytes(text, file.encoding);
}

SettingsFileWrite replaced(const FileReplacement& replacement) {
    if (!replacement.replaced)
        return {SettingsWriteError::CannotReplaceFile, replacement.reason};
    return {};
}

// Removing a key or a section: the game never does it, so the text is taken whole.
SettingsFileWrite removeFromFile(EditableFile& file, const char* section, const char* key) {
    QString reason;
    const std::optional<std::string> contents = loadText(file, reason);
    if (!contents)
        return {SettingsWriteError::FileNotReadable, reason};
    const std::string changed = key == nullptr ? text::withoutSection(*contents, section)
                                               : text::withoutKey(*contents, section, key);
    // Nothing to change: no rewrite, and no new file.
    if (changed == *contents)
        return {};
    return replaced(ReplaceFileContents(file.path, encoded(file, changed)));
}

// Whether the value of key in section of the file at path reads back as value.
bool readsBack(const QString& path, const char* section, const char* key, const char* value,
               QString& reason) {
    if (ReadSettingsFile(section, {key}, path).values.front() == std::optional<std::string>(value))
        return true;
    reason = QStringLiteral("the entry would not read back from this file");
    return false;
}

// Writes the file's text with the edit made, in the file's own encoding, reading the file once
// more from its start.
bool copyWithEdit(QFile& file, Encoding encoding, const text::TextEdit& edit,
                  const std::function<bool(std::string_view)>& put, QString& reason) {
    std::optional<Utf16Writer> utf16;
    if (encoding != Encoding::Bytes) {
        utf16.emplace(encoding);
        const QByteArray mark = ByteOrderMark(encoding);
        if (!put(std::string_view(mark.constData(), std::size_t(mark.size()))))
            return false;
    }
    const auto putText = [&](std::string_view text) {
        if (!utf16)
            return put(text);
        const QByteArray bytes = utf16->encode(text);
        return put(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    };
    std::uint64_t offset = 0; // in the text, of the piece at hand
    bool inserted = false;
    const auto take = [&](std::string_view piece) {
        const std::uint64_t begin = offset;
        const std::uint64_t end = offset + piece.size();
        offset = end;
        if (begin < edit.begin &&
            !putText(piece.substr(0, std::size_t(std::min(end, edit.begin) - begin))))
            return false;
        if (!inserted && edit.begin < end) {
            inserted = true;
            if (!putText(edit.insert))
                return false;
        }
        return end <= edit.end ||
               putText(piece.substr(std::size_t(std::max(begin, edit.end) - begin)));
    };
    // A file that is written has no line longer than a setting, so its runs of zeros are short.
    const std::string zeros(LineContentLimit, '\0');
    FileText source(file, encoding);
    while (const std::optional<FileText::Block> block = source.next()) {
        for (std::uint64_t left = block->zeros; left > 0;) {
            const std::size_t count = std::size_t(std::min<std::uint64_t>(left, zeros.size()));
            if (!take(std::string_view(zeros.data(), count)))
                return false;
            left -= count;
        }
        if (!block->text.empty() && !take(block->text))
            return false;
    }
    if (!source.error().isEmpty()) {
        reason = source.error();
        return false;
    }
    return inserted || putText(edit.insert);
}

// Stores a value without holding the file, whatever its encoding: one reading finds where the
// change goes, and the new file is the old one copied around it.
SettingsFileWrite storeInFile(EditableFile& file, const char* section, const char* key,
                              const char* value) {
    if (!file.exists)
        return replaced(ReplaceFileContents(
            file.path, encoded(file, text::withValue({}, section, key, value))));
    text::EditPlanner planner(section, key);
    const SettingsFileScan scan = ScanSettingsFile(
        *file.file,
        [&planner](const ScannedLine& line) {
            planner.addLine(line);
            return true;
        },
        LongLines::Stop);
    if (scan.state != SettingsFileState::Read)
        return {SettingsWriteError::FileNotReadable, scan.reason};
    // A line longer than any setting is no setting: most likely the zeros that a crash left at
    // the end of a file. The file is kept as it is for whoever wants to look at it, rather than
    // copied whole for every change.
    if (scan.longLine)
        return {SettingsWriteError::FileNotReadable,
                QStringLiteral("a line longer than %1 bytes").arg(LineContentLimit)};
    // Halves of characters or an odd last byte would be lost by writing the text back.
    if (!scan.roundTrips)
        return {SettingsWriteError::FileNotReadable,
                QStringLiteral("UTF-16 text that cannot be written back unchanged")};
    // A value that already reads back as given stays as it is written, blanks, quotes and all:
    // the file is not touched.
    if (planner.currentValue() == std::optional<std::string>(value))
        return {};
    const text::TextEdit edit = planner.editFor(value, scan.size);
    QFile& original = *file.file;
    const auto write = [&](const std::function<bool(std::string_view)>& put, QString& reason) {
        return copyWithEdit(original, file.encoding, edit, put, reason);
    };
    // Never leave behind a file whose entry would not read back.
    const auto check = [&](const QString& temporary, QString& reason) {
        return readsBack(temporary, section, key, value, reason);
    };
    return replaced(ReplaceFileContents(file.path, write, check));
}

} // namespace

SettingsFileRead ReadSettingsFile(const char* section, const std::vector<const char*>& keys,
                                  const QString& fileName) {
    const std::vector<std::string_view> names(keys.begin(), keys.end());
    text::ValuesSearch search(section, names);
    const SettingsFileScan scan = ScanSettingsFile(
        fileName, [&search](const ScannedLine& line) { return search.addLine(line.content); });
    SettingsFileRead read;
    read.state = scan.state;
    read.reason = scan.reason;
    read.values.resize(keys.size());
    if (scan.state == SettingsFileState::Read)
        read.values = search.results();
    return read;
}

SettingsFileWrite WriteSettingsFile(const char* section, const char* key, const char* value,
                                    const QString& fileName) {
    if (section == nullptr || fileName.isEmpty())
        return {SettingsWriteError::InvalidArguments, {}};
    if (key != nullptr && value != nullptr && !text::canStore(section, key, value))
        return {SettingsWriteError::InvalidArguments, {}};
    // Held while the file is read again, changed and replaced, so that a writer in another
    // process cannot slip its own change in between and have it lost.
    const QString linkTarget = QFileInfo(fileName).canonicalFilePath();
    const WriteLock lock(linkTarget.isEmpty() ? fileName : linkTarget);
    if (!lock.held())
        return {SettingsWriteError::CannotReplaceFile, lock.reason()};
    EditableFile file = openForEditing(fileName);
    if (file.error != SettingsWriteError::None)
        return {file.error, file.reason};
    if (key == nullptr || value == nullptr)
        return removeFromFile(file, section, key);
    return storeInFile(file, section, key, value);
}

} // namespace settings
