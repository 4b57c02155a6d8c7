/*
 * Settings live in two places: a file beside the program and one of the same name in the user's
 * configuration folder. Reads take the first non-empty value, trying the file beside the program
 * first. Writes go to that file too, and turn to the per-user one only when it refuses for a
 * reason other than invalid arguments. Nothing is cached, so each call opens the files anew.
 */
#include "platform/SettingsFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstring>

namespace win32 {
namespace {

// The folder is named after the program, in lower case whatever the application's title.
const QString perUserFolderName = QStringLiteral("zivo");

// The value in one file, empty when it is missing.
std::vector<char> valueIn(const QString& file, const char* section, const char* key,
                          DWORD bufferSize) {
    // bufferSize must be at least 1: the terminating NUL is written only then, and the caller's
    // strlen relies on it.
    std::vector<char> buffer(bufferSize);
    GetPrivateProfileStringA(section, key, nullptr, buffer.data(), bufferSize,
                             QFile::encodeName(file).constData());
    return buffer;
}

} // namespace

// Keeps only the file name of besideProgram: "/opt/game/a.ini" becomes "zivo/a.ini" under the
// configuration folder. Empty when no such folder is known, which callers must check.
QString PerUserSettingsFile(const QString& besideProgram) {
    const QString configuration =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (configuration.isEmpty())
        return {};
    return QDir(configuration)
        .filePath(perUserFolderName + QLatin1Char('/') + QFileInfo(besideProgram).fileName());
}

DWORD GetSettingsStringA(const char* section, const char* key, const char* defaultValue,
                         char* buffer, DWORD bufferSize, const QString& besideProgram) {
    if (section != nullptr && key != nullptr && buffer != nullptr && bufferSize > 0) {
        const QString perUser = PerUserSettingsFile(besideProgram);
        for (const QString& file : {besideProgram, perUser}) {
            if (file.isEmpty())
                continue;
            const std::vector<char> found = valueIn(file, section, key, bufferSize);
            const std::size_t length = std::strlen(found.data());
            if (length > 0) {
                // The NUL is copied too. With bufferSize 4, "abcdef" was already cut to "abc", so
                // length is 3 and four bytes fit exactly.
                std::memcpy(buffer, found.data(), length + 1);
                return DWORD(length);
            }
        }
    }
    // Reached when neither file gave text or an argument failed the test above. A key present but
    // empty beside the program yields empty text here, not defaultValue.
    return GetPrivateProfileStringA(section, key, defaultValue, buffer, bufferSize,
                                    QFile::encodeName(besideProgram).constData());
}

SettingsWrite WriteSettingsString(const char* section, const char* key, const char* value,
                                  const QString& besideProgram) {
    SettingsWrite result;
    const ProfileWrite beside = WriteProfileString(section, key, value, besideProgram);
    if (beside.stored()) {
        result.stored = true;
        result.file = besideProgram;
        return result;
    }
    // This entry stays even if the per-user write succeeds, so success is told by stored, not by
    // an empty refusals list.
    result.refusals.push_back({besideProgram, beside.error, beside.reason});
    if (beside.error == ProfileWriteError::InvalidArguments)
        return result;

    const QString perUser = PerUserSettingsFile(besideProgram);
    if (perUser.isEmpty()) {
        result.refusals.push_back(
            {QStringLiteral("~/.config/") + perUserFolderName, ProfileWriteError::CannotReplaceFile,
             QStringLiteral("no configuration folder is known for this user")});
        return result;
    }
    // The replacement's temporary file is created in this folder, so it has to exist before the
    // write.
    if (!QDir().mkpath(QFileInfo(perUser).absolutePath())) {
        result.refusals.push_back({perUser, ProfileWriteError::CannotReplaceFile,
                                   QStringLiteral("its folder cannot be created")});
        return result;
    }
    const ProfileWrite own = WriteProfileString(section, key, value, perUser);
    if (own.stored()) {
        result.stored = true;
        result.file = perUser;
    } else {
        result.refusals.push_back({perUser, own.error, own.reason});
    }
    return result;
}

} // namespace win32
