#include "platform/settings/SettingsLock.h"

#include "platform/settings/FileReplacement.h"
#include "platform/settings/FileSystemCalls.h"
#include "platform/settings/NativePath.h"
#include "platform/settings/SettingsPlaces.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>

#if defined(Q_OS_UNIX)
#include <csignal>
#include <unistd.h>
#endif

namespace settings {
namespace {

struct HeldLock {
    QString path;
    QByteArray contents;
};

std::optional<HeldLock>& heldLock() {
    static std::optional<HeldLock> instance;
    return instance;
}

QString uniqueNameBeside(const QString& path, const QString& suffix) {
    return path +
           QStringLiteral(".%1").arg(QRandomGenerator::system()->generate(), 8, 16,
                                     QLatin1Char('0')) +
           suffix;
}

struct Owner {
    qint64 process = 0;
    QString machine;
    QString boot;
};

// The lock's three lines; nothing when it is not a lock file of this program.
std::optional<Owner> ownerIn(const QByteArray& contents) {
    const QList<QByteArray> lines = contents.split('\n');
    if (lines.size() != 4 || !lines[3].isEmpty())
        return std::nullopt;
    bool number = false;
    const qint64 process = lines[0].toLongLong(&number);
    if (!number || process <= 0 || lines[1].isEmpty())
        return std::nullopt;
    return Owner{process, QString::fromUtf8(lines[1]), QString::fromUtf8(lines[2])};
}

bool isRunning(qint64 process) {
#if defined(Q_OS_UNIX)
    // A process of another user cannot be signalled, but it runs.
    return ::kill(pid_t(process), 0) == 0 || errno == EPERM;
#else
    Q_UNUSED(process);
    return true;
#endif
}

#if defined(Q_OS_LINUX)
// The file name of a process's executable; empty when it cannot be read (another user's process,
// unless this one is the administrator's). An executable replaced while it ran, as by an
// upgrade, is still named after its file.
QString executableName(const QString& process) {
    const QByteArray link = QFile::encodeName(QStringLiteral("/proc/%1/exe").arg(process));
    char target[4096];
    const ssize_t length = ::readlink(link.constData(), target, sizeof target);
    if (length <= 0 || std::size_t(length) >= sizeof target)
        return {};
    QByteArray path(target, qsizetype(length));
    if (path.endsWith(" (deleted)"))
        path.chop(10);
    return QFileInfo(QFile::decodeName(path)).fileName();
}

// The name the kernel keeps for a process (its executable's, cut to 15 bytes), which anyone may
// read.
QByteArray commandName(const QString& process) {
    QFile file(QStringLiteral("/proc/%1/comm").arg(process));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readLine(64).trimmed();
}
#endif

// Whether a running process may be a game of this program: a lock names a process number, and
// after a crash and a while, that number can be another program's. A copy of the program bears
// this one's name (the settings file and so the lock are named after it); a process whose names
// cannot be read at all is taken to be one.
bool mayBeThisProgram(qint64 process) {
#if defined(Q_OS_LINUX)
    const QString other = QString::number(process);
    const QString executable = executableName(other);
    const QByteArray command = commandName(other);
    if (executable.isEmpty() && command.isEmpty())
        return true;
    const QString self = QStringLiteral("self");
    return (!executable.isEmpty() && executable == executableName(self)) ||
           (!command.isEmpty() && command == commandName(self));
#else
    Q_UNUSED(process);
    return true;
#endif
}

enum class Verdict { Live, Gone, OtherMachine };

Verdict judge(const std::optional<Owner>& owner) {
    if (!owner)
        return Verdict::Gone;
    // A boot's id is drawn at random at each start of a machine: a lock that names the present
    // one is this machine's, whatever it was called then.
    const QString boot = ThisBoot();
    const bool thisBoot = !owner->boot.isEmpty() && owner->boot == boot;
    if (!thisBoot && owner->machine != ThisMachine())
        return Verdict::OtherMachine;
    if (!thisBoot && !owner->boot.isEmpty() && !boot.isEmpty())
        return Verdict::Gone;
    // This process holds no lock yet: one naming it is left from another that had its number.
    if (owner->process == QCoreApplication::applicationPid())
        return Verdict::Gone;
    return isRunning(owner->process) && mayBeThisProgram(owner->process) ? Verdict::Live
                                                                         : Verdict::Gone;
}

std::optional<QByteArray> readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A lock file is a few dozen bytes; more is no lock of this program.
    return file.read(4096);
}

// Puts a lock file with these contents in place, unless one is there: it is written whole
// under another name first, so that nobody ever sees a lock half written.
enum class Placing { Placed, Taken, Failed };

Placing place(const QString& path, const QByteArray& contents) {
    const QString temporary = uniqueNameBeside(path, QStringLiteral(".tmp"));
    {
        QFile file(temporary);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
            file.write(contents) != contents.size() || !file.flush()) {
            file.remove();
            return Placing::Failed;
        }
    }
    std::error_code error;
    std::filesystem::create_hard_link(NativePath(temporary), NativePath(path), error);
    QFile::remove(temporary);
    if (!error)
        return Placing::Placed;
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        return Placing::Taken;
    // A file system without hard links (a memory stick's): the lock is made in its place. For
    // the moment until it is written, a game starting alongside could take it for a broken one.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return file.write(contents) == contents.size() && file.flush() ? Placing::Placed
                                                                       : Placing::Failed;
    return QFileInfo::exists(path) ? Placing::Taken : Placing::Failed;
}

// Moves a lock whose owner is gone out of the way. Another game may have done the same and put
// its own lock in place meanwhile: what was moved is looked at, and a lock that is not the one
// judged gone goes back.
bool removeGone(const QString& path, const std::optional<QByteArray>& judged) {
    const QString moved = uniqueNameBeside(path, QStringLiteral(".gone"));
    std::error_code error;
    std::filesystem::rename(NativePath(path), NativePath(moved), error);
    if (error)
        return !QFileInfo::exists(path);
    const std::optional<QByteArray> contents = readAll(moved);
    if (contents == judged) {
        QFile::remove(moved);
        return true;
    }
    std::filesystem::create_hard_link(NativePath(moved), NativePath(path), error);
    QFile::remove(moved);
    return false;
}

} // namespace

QString ThisMachine() {
    const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? QStringLiteral("localhost") : name;
}

QString ThisBoot() {
#if defined(Q_OS_LINUX)
    QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    if (file.open(QIODevice::ReadOnly))
        return QString::fromLatin1(file.readLine(64).trimmed());
#endif
    return {};
}

QByteArray LockFileContents(qint64 process, const QString& machine, const QString& boot) {
    return QByteArray::number(process) + '\n' + machine.toUtf8() + '\n' + boot.toUtf8() + '\n';
}

SettingsLock LockSettingsFile(const QString& settingsFile) {
    std::optional<HeldLock>& held = heldLock();
    if (held)
        return {SettingsLockState::Held, held->path, 0, {}};
    const QString path = settingsFile + QStringLiteral(".lock");
    const QByteArray mine =
        LockFileContents(QCoreApplication::applicationPid(), ThisMachine(), ThisBoot());
    // A few rounds: each one that finds a gone owner's lock clears it and tries again.
    for (int round = 0; round < 4; ++round) {
        const Placing placing = place(path, mine);
        if (placing == Placing::Failed)
            return {};
        if (placing == Placing::Placed) {
            held = HeldLock{path, mine};
            return {SettingsLockState::Held, path, 0, {}};
        }
        const std::optional<QByteArray> contents = readAll(path);
        if (!contents && QFileInfo::exists(path) && !QFileInfo(path).isFile())
            return {};
        const std::optional<Owner> owner = contents ? ownerIn(*contents) : std::nullopt;
        switch (judge(owner)) {
        case Verdict::Live:
            return {SettingsLockState::HeldByAnotherGame, path, owner->process, {}};
        case Verdict::OtherMachine:
            return {SettingsLockState::HeldByAnotherGame, path, owner->process, owner->machine};
        case Verdict::Gone:
            if (!removeGone(path, contents))
                continue;
            break;
        }
    }
    SettingsLock other{SettingsLockState::HeldByAnotherGame, path, 0, {}};
    if (const std::optional<QByteArray> contents = readAll(path))
        if (const std::optional<Owner> owner = ownerIn(*contents))
            other.otherProcess = owner->process;
    return other;
}

SettingsLock LockSettings(const QString& besideProgram) {
    const SettingsPlaces places = SettingsPlacesFor(besideProgram);
    const QString target = SettingsFileToWrite(places);
    SettingsLock lock;
    for (const QString& settingsFile : {target, places.perUser, besideProgram}) {
        QString reason;
        if (settingsFile.isEmpty() || !MakeFolders(QFileInfo(settingsFile).absolutePath(), reason))
            continue;
        lock = LockSettingsFile(settingsFile);
        if (lock.state != SettingsLockState::Unavailable)
            break;
    }
    if (lock.state == SettingsLockState::Held) {
        RemoveLeftoverTemporaries(besideProgram);
        if (!places.perUser.isEmpty())
            RemoveLeftoverTemporaries(places.perUser);
    }
    return lock;
}

void UnlockSettings() {
    std::optional<HeldLock>& held = heldLock();
    if (!held)
        return;
    // Only a lock that is still this game's own is removed.
    if (readAll(held->path) == held->contents)
        QFile::remove(held->path);
    held.reset();
}

} // namespace settings
