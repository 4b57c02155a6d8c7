#pragma once
// One game at a time per settings file: the lock lies beside the file that the game will write
// ("zivo.ini.lock"), so copies of the program with files of their own run side by side. It names
// its owner: the process, the machine and the machine's boot. A lock whose owner is provably
// gone (no such process on this machine, one from an earlier boot, or a process that now has its
// number but is another program) or that cannot be read at all is taken over; one from another
// machine is honoured, since only that machine can tell whether its game still runs. The machine
// is told by its name and its boot: a machine renamed since the lock was taken is still this
// one when the lock names its present boot.

#include <QString>

namespace settings {

enum class SettingsLockState {
    Held,              // this process holds it
    HeldByAnotherGame, // a running game holds it, or one on another machine
    Unavailable,       // no folder takes a lock file; nothing could be stored there either
};

struct SettingsLock {
    SettingsLockState state = SettingsLockState::Unavailable;
    QString lockFile;
    qint64 otherProcess = 0; // the process holding it, when known
    QString otherMachine;    // the machine it names, when that is not this one
};

// Takes the lock for the settings of the program whose file beside it is besideProgram, for the
// rest of the process. While it is held, temporary files that interrupted writes left beside
// either settings file are removed. Taking it again in the same process reports it held.
SettingsLock LockSettings(const QString& besideProgram);

// Takes the lock of one settings file.
SettingsLock LockSettingsFile(const QString& settingsFile);

// Gives the lock back (End does as well; a process that is killed leaves it for the next game to
// take over).
void UnlockSettings();

// What a lock file says of its owner, for the tests that plant locks.
QByteArray LockFileContents(qint64 process, const QString& machine, const QString& boot);
// This machine's name and the id of its present boot (empty where the system has none).
QString ThisMachine();
QString ThisBoot();

} // namespace settings
