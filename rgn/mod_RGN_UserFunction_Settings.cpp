// The engine's services of the settings file: its path, its reads and writes, and the lock of one
// game per file. The game sees the engine's own types; the settings code's stay here.

#include "rgn/mod_RGN_UserFunction.h"

#include "platform/forms/Process.h"
#include "platform/forms/TerminationRequests.h"
#include "platform/settings/ReadInterruption.h"
#include "platform/settings/SettingsLock.h"
#include "platform/settings/SettingsPlaces.h"
#include "platform/settings/SettingsText.h"

#include <QByteArray>

#include <string>
#include <string_view>
#include <vector>

namespace rgn {

QString SettingsFilePath(const QString& folder, const QString& baseName, const QString& separator) {
    if (folder.endsWith(separator))
        return folder + baseName + QStringLiteral(".ini");
    return folder + separator + baseName + QStringLiteral(".ini");
}

namespace {

QString settingsFile() {
    return SettingsFilePath(forms::App::Path(), forms::App::EXEName(), forms::App::PathSeparator());
}

// The file's texts are bytes in the system's 8-bit encoding.
QByteArray bytesOf(const QString& text) {
    return text.toLocal8Bit();
}

QString trimmedSpaces(QString text) {
    qsizetype start = 0;
    while (start < text.size() && text[start] == QLatin1Char(' '))
        ++start;
    qsizetype end = text.size();
    while (end > start && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}

IniWriteError errorOf(settings::SettingsWriteError error) {
    switch (error) {
    case settings::SettingsWriteError::FileNotReadable:
        return IniWriteError::FileNotReadable;
    case settings::SettingsWriteError::FileReadOnly:
        return IniWriteError::FileReadOnly;
    case settings::SettingsWriteError::CannotReplaceFile:
        return IniWriteError::CannotReplaceFile;
    case settings::SettingsWriteError::InvalidArguments:
    case settings::SettingsWriteError::None: // a refusal always says why
        break;
    }
    return IniWriteError::InvalidEntry;
}

IniWrite iniWriteOf(const settings::SettingsWrite& write) {
    IniWrite result{write.stored, write.file, {}};
    for (const settings::SettingsWrite::Refusal& refusal : write.refusals)
        result.refusals.push_back({refusal.file, errorOf(refusal.error), refusal.reason});
    return result;
}

SettingsFileLockState lockStateOf(settings::SettingsLockState state) {
    switch (state) {
    case settings::SettingsLockState::Held:
        return SettingsFileLockState::Held;
    case settings::SettingsLockState::HeldByAnotherGame:
        return SettingsFileLockState::HeldByAnotherGame;
    case settings::SettingsLockState::Unavailable:
        break;
    }
    return SettingsFileLockState::Unavailable;
}

// The settings go with the process when the toolkit ends it.
void endTheSettingsWithTheProcess() {
    static bool wired = false;
    if (wired)
        return;
    wired = true;
    // The lock would be taken over as stale by the next game, but a lock left behind by every
    // game that ended well is clutter the player finds in the settings folder.
    forms::AtEnd(settings::UnlockSettings);
    // Between the blocks of a long read of a settings file the event loop does not run; a
    // request to end that came meanwhile is acted on there.
    settings::SetReadInterruptionCheck(forms::EndIfTerminationRequested);
}

} // namespace

QStringList ReadIniStrings(const QString& section, const QStringList& keys) {
    // A value is read as into a buffer of 511 bytes that ends in a NUL: a longer one comes back
    // cut to 510.
    constexpr qsizetype longestValue = 510;
    std::vector<QByteArray> keyBytes;
    std::vector<const char*> keyNames;
    for (const QString& key : keys)
        keyBytes.push_back(bytesOf(key));
    for (const QByteArray& key : keyBytes)
        keyNames.push_back(key.constData());
    const std::vector<std::string> values = settings::ReadSettingsValues(
        bytesOf(section).constData(), keyNames, settings::SettingsPlacesFor(settingsFile()));
    QStringList texts;
    for (const std::string& value : values)
        texts.append(trimmedSpaces(QString::fromLocal8Bit(
            QByteArray(value.data(), qsizetype(value.size())).left(longestValue))));
    return texts;
}

QString ReadIniString(const QString& section, const QString& key) {
    return ReadIniStrings(section, {key}).front();
}

bool IniValueIsSet(const QString& value) {
    const QByteArray bytes = bytesOf(value);
    return settings::text::holdsValue(
        std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

IniWrite WriteIniString(const QString& section, const QString& key, const QString& value) {
    return iniWriteOf(settings::WriteSettingsValue(bytesOf(section).constData(),
                                                   bytesOf(key).constData(),
                                                   bytesOf(value).constData(), settingsFile()));
}

SettingsFileLock LockSettingsFile() {
    endTheSettingsWithTheProcess();
    const settings::SettingsLock lock = settings::LockSettings(settingsFile());
    return {lockStateOf(lock.state), lock.lockFile, lock.otherProcess, lock.otherMachine};
}

} // namespace rgn
