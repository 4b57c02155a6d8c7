/*
 * Decides which of two settings files a value is read from or written to. The places follow from
 * the path of the file beside the program, and an installed copy has that first place closed to
 * its writes. Reads ask the file beside the program, then the per-user file for whatever the first
 * left missing or blank. Writes try the same order and stop at the first file that takes the
 * value, noting a refusal for one that does not.
 */
#include "platform/settings/SettingsPlaces.h"

#include "platform/settings/FileSystemCalls.h"
#include "platform/settings/SettingsText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#if !defined(ZIVO_INSTALL_FULL_BINDIR)
#define ZIVO_INSTALL_FULL_BINDIR ""
#endif
#if !defined(ZIVO_INSTALLED_MARK)
#define ZIVO_INSTALLED_MARK ""
#endif

namespace settings {
namespace {

// The folder is named after the program, in lower case whatever the application's title.
const QString perUserFolderName = QStringLiteral("zivo");

} // namespace

bool IsSameFolder(const QString& folder, const QString& installFolder) {
    if (folder.isEmpty() || installFolder.isEmpty())
        return false;
    // The canonical path resolves links and "..", and is empty for a folder that does not exist.
    // Checking one of the two below is enough: a non-empty path cannot equal an empty one.
    const QString one = QFileInfo(folder).canonicalFilePath();
    const QString other = QFileInfo(installFolder).canonicalFilePath();
#if defined(Q_OS_WIN)
    constexpr Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity sensitivity = Qt::CaseSensitive;
#endif
    return !one.isEmpty() && one.compare(other, sensitivity) == 0;
}

QString PerUserSettingsFile(const QString& besideProgram) {
    const QString configuration =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (configuration.isEmpty())
        return {};
    // Only the file name is taken over: "/opt/game/zivo.ini" gives "zivo/zivo.ini" under the
    // configuration folder, so copies with equal file names share one per-user file.
    return QDir(configuration)
        .filePath(perUserFolderName + QLatin1Char('/') + QFileInfo(besideProgram).fileName());
}

QString InstalledMarkFromProgramFolder() {
    return QStringLiteral(ZIVO_INSTALLED_MARK);
}

bool IsInstalledCopy(const QString& programFolder) {
    if (IsSameFolder(programFolder, QStringLiteral(ZIVO_INSTALL_FULL_BINDIR)))
        return true;
    const QString mark = InstalledMarkFromProgramFolder();
    return !mark.isEmpty() && QFileInfo(QDir(programFolder).filePath(mark)).isFile();
}

SettingsPlaces SettingsPlacesFor(const QString& besideProgram) {
    return {besideProgram, PerUserSettingsFile(besideProgram),
            !IsInstalledCopy(QFileInfo(besideProgram).absolutePath())};
}

QString SettingsFileToWrite(const SettingsPlaces& places) {
    if (places.writeBeside || places.perUser.isEmpty()) {
        const QFileInfo file(places.besideProgram);
        // A missing file can be created; an existing one must be a regular, readable file with its
        // owner's write permission. The folder must be writable as well, and without a per-user
        // path the file beside the program is the answer regardless.
        const bool replaceable = !file.exists() || (file.isFile() && file.isReadable() &&
                                                    file.permission(QFile::WriteOwner));
        if ((replaceable && QFileInfo(file.absolutePath()).isWritable()) ||
            places.perUser.isEmpty())
            return places.besideProgram;
    }
    return places.perUser;
}

std::vector<std::string> ReadSettingsValues(const char* section,
                                            const std::vector<const char*>& keys,
                                            const SettingsPlaces& places) {
    std::vector<std::string> values(keys.size());
    // Holds the indexes of the keys still without a value. With three keys and only the second set
    // beside the program, it shrinks from 0, 1, 2 to 0, 2.
    std::vector<std::size_t> missing(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        missing[i] = i;
    for (const QString& file : {places.besideProgram, places.perUser}) {
        if (file.isEmpty() || missing.empty())
            continue;
        std::vector<const char*> wanted;
        for (const std::size_t i : missing)
            wanted.push_back(keys[i]);
        const SettingsFileRead read = ReadSettingsFile(section, wanted, file);
        std::vector<std::size_t> stillMissing;
        // The values read stand in the order of the keys asked for, so j counts within missing,
        // and missing[j] leads back to the caller's position. In that example, j = 1 of the second
        // file belongs to key 2.
        for (std::size_t j = 0; j < missing.size(); ++j) {
            if (read.values[j] && text::holdsValue(*read.values[j]))
                values[missing[j]] = *read.values[j];
            else
                stillMissing.push_back(missing[j]);
        }
        missing = std::move(stillMissing);
    }
    return values;
}

// When nothing was stored, there is at least one refusal. A stored value may come with one too,
// when the file beside the program refused it and the per-user file took it.
SettingsWrite WriteSettingsValue(const char* section, const char* key, const char* value,
                                 const SettingsPlaces& places) {
    SettingsWrite result;
    if (places.writeBeside) {
        const SettingsFileWrite beside =
            WriteSettingsFile(section, key, value, places.besideProgram);
        if (beside.stored()) {
            result.stored = true;
            result.file = places.besideProgram;
            return result;
        }
        result.refusals.push_back({places.besideProgram, beside.error, beside.reason});
        // The per-user file would be given the same section, key and value, so arguments that are
        // invalid here end the attempt.
        if (beside.error == SettingsWriteError::InvalidArguments)
            return result;
    }

    const QString& perUser = places.perUser;
    if (perUser.isEmpty()) {
        // No path exists to report in this case, so the refusal names the usual folder for the
        // reader's sake.
        result.refusals.push_back(
            {QStringLiteral("~/.config/") + perUserFolderName,
             SettingsWriteError::CannotReplaceFile,
             QStringLiteral("no configuration folder is known for this user")});
        return result;
    }
    QString reason;
    if (!MakeFolders(QFileInfo(perUser).absolutePath(), reason)) {
        result.refusals.push_back({perUser, SettingsWriteError::CannotReplaceFile,
                                   QStringLiteral("its folder cannot be created: ") + reason});
        return result;
    }
    const SettingsFileWrite own = WriteSettingsFile(section, key, value, perUser);
    if (own.stored()) {
        result.stored = true;
        result.file = perUser;
    } else {
        result.refusals.push_back({perUser, own.error, own.reason});
    }
    return result;
}

SettingsWrite WriteSettingsValue(const char* section, const char* key, const char* value,
                                 const QString& besideProgram) {
    return WriteSettingsValue(section, key, value, SettingsPlacesFor(besideProgram));
}

} // namespace settings
