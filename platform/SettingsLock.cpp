/*
 * Keeps one QLockFile in a process-wide static, which LockSettings fills from the first folder
 * that takes a lock file and UnlockSettings empties.
 */
#include "platform/SettingsLock.h"

#include "platform/FileReplacement.h"
#include "platform/SettingsFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include <memory>

namespace win32 {
namespace {

struct HeldLock {
    std::unique_ptr<QLockFile> file;
    QString path;
};

HeldLock& heldLock() {
    static HeldLock instance;
    return instance;
}

} // namespace

SettingsLock LockSettings(const QString& besideProgram) {
    HeldLock& held = heldLock();
    // A second QLockFile on the same path would fail against this process's own lock and look like
    // another game.
    if (held.file)
        return {SettingsLockState::Held, held.path, 0};

    const QString perUser = PerUserSettingsFile(besideProgram);
    for (const QString& settingsFile : {perUser, besideProgram}) {
        if (settingsFile.isEmpty() || !QDir().mkpath(QFileInfo(settingsFile).absolutePath()))
            continue;
        const QString path = settingsFile + QStringLiteral(".lock");
        auto lock = std::make_unique<QLockFile>(path);
        // A game runs for hours: only a dead owner makes a lock stale, never its age.
        lock->setStaleLockTime(0);
        if (lock->tryLock(0)) {
            held = {std::move(lock), path};
            // Only under the lock: before that, a temporary may be another game's unfinished
            // write.
            RemoveLeftoverTemporaries(besideProgram);
            if (!perUser.isEmpty())
                RemoveLeftoverTemporaries(perUser);
            return {SettingsLockState::Held, path, 0};
        }
        // Ends the search, as a lock beside the next file would let two games run; other errors,
        // such as a folder without write permission, move on to it.
        if (lock->error() == QLockFile::LockFailedError) {
            SettingsLock other{SettingsLockState::HeldByAnotherGame, path, 0};
            QString host;
            QString application;
            lock->getLockInfo(&other.otherProcess, &host, &application);
            return other;
        }
    }
    return {};
}

void UnlockSettings() {
    // Destroying the QLockFile unlocks it and removes its file.
    heldLock() = {};
}

} // namespace win32
