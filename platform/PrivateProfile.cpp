#include "platform/PrivateProfile.h"

#include "platform/ProfileText.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace win32 {
namespace {

enum class FileState { Missing, Text, Unusable };

struct ProfileFile {
    FileState state = FileState::Missing;
    std::string text;
};

ProfileFile readProfileFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return {FileState::Missing, {}};
    // Only regular files: opening a FIFO or a device could block or never end.
    if (!info.isFile())
        return {FileState::Unusable, {}};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {FileState::Unusable, {}};
    const QByteArray bytes = file.read(qint64(profile::maximumTextSize) + 1);
    if (file.error() != QFileDevice::NoError)
        return {FileState::Unusable, {}};
    std::string text(bytes.constData(), std::size_t(bytes.size()));
    if (!profile::isProfileText(text))
        return {FileState::Unusable, {}};
    return {FileState::Text, std::move(text)};
}

bool saveProfileFile(const QString& path, const std::string& text) {
    QSaveFile file(path);
    // Without this a read-only folder would refuse the temporary file, and the value would be
    // lost although the file itself may be written.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // commit() flushes the buffered bytes itself but does not notice when that flush fails
    // part-way (a full disk, the file size limit): it would then rename the cut-off file over
    // the good one. Flushing here first catches that.
    if (file.write(text.data(), qint64(text.size())) != qint64(text.size()) || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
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

} // namespace

DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue,
                               char* buffer, DWORD bufferSize, const char* fileName) {
    if (section == nullptr || key == nullptr)
        return copyToBuffer({}, buffer, bufferSize);
    std::optional<std::string> value;
    if (fileName != nullptr) {
        const ProfileFile file = readProfileFile(QFile::decodeName(fileName));
        if (file.state == FileState::Text)
            value = profile::findValue(file.text, section, key);
    }
    if (value)
        return copyToBuffer(*value, buffer, bufferSize);
    return copyToBuffer(defaultValue != nullptr ? defaultValue : "", buffer, bufferSize);
}

BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                const char* fileName) {
    if (section == nullptr || fileName == nullptr || *fileName == '\0')
        return 0;
    if (key != nullptr && value != nullptr && !profile::canStore(section, key, value))
        return 0;
    const QString path = QFile::decodeName(fileName);
    const ProfileFile file = readProfileFile(path);
    if (file.state == FileState::Unusable)
        return 0;

    std::string text;
    if (key == nullptr)
        text = profile::withoutSection(file.text, section);
    else if (value == nullptr)
        text = profile::withoutKey(file.text, section, key);
    else
        text = profile::withValue(file.text, section, key, value);

    // Nothing to change (the same value again, or removing what is not there): no rewrite, and
    // no new file for a removal. A stored value always changes the text of a missing file.
    if (text == file.text)
        return 1;
    return saveProfileFile(path, text) ? 1 : 0;
}

} // namespace win32
