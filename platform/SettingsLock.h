#pragma once
// One game at a time per settings file. The lock lies beside the per-user settings file (or,
// when that folder cannot be made, beside the program's); a game that was killed leaves a lock
// that the next start recognises as stale and takes over.

#include <QString>

namespace win32 {

enum class SettingsLockState {
    Held,              // this process holds it
    HeldByAnotherGame, // a running game holds it
    Unavailable,       // no folder takes a lock file; nothing could be stored there either
};

struct SettingsLock {
    SettingsLockState state = SettingsLockState::Unavailable;
    QString lockFile;
    qint64 otherProcess = 0; // the process holding it, when known
};

// Takes the lock for the settings file beside the program, for the rest of the process. While
// it is held, temporary files that interrupted writes left beside either settings file are
// removed. Taking it again in the same process reports it held.
SettingsLock LockSettings(const QString& besideProgram);

// Gives the lock back (End does as well; a process that is killed leaves it for the next game to
// take over).
void UnlockSettings();

} // namespace win32
