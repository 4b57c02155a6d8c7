/*
 * Does the writing, flushing, renaming and folder making for settings files, with one branch for
 * Unix descriptors and another for other systems. MakeFolders() takes its calls from
 * CurrentFileSystemCalls(), so an installed object sees the folder steps too. A member call that
 * fails returns false and puts its words in reason, and one that succeeds leaves reason as it was.
 */
#include "platform/settings/FileSystemCalls.h"

#include "platform/settings/NativePath.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <io.h>
#endif

namespace settings {
namespace {

// Returns a reference to the pointer itself, so that SetFileSystemCalls() can assign through it.
FileSystemCalls*& installedCalls() {
    static FileSystemCalls* calls = nullptr;
    return calls;
}

} // namespace

QString SystemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

bool FileSystemCalls::write(QFile& file, std::string_view bytes, QString& reason) {
#if defined(Q_OS_UNIX)
    // Straight to the descriptor, so that a full disk is told as such and not as an unknown error.
    while (!bytes.empty()) {
        // This goes past QFile's buffer, so bytes still waiting there could land out of order;
        // ReplaceFileContents opens its temporary file unbuffered.
        const ssize_t written = ::write(file.handle(), bytes.data(), bytes.size());
        if (written < 0) {
            // A signal came before any byte was taken, so the same bytes are offered again.
            if (errno == EINTR)
                continue;
            reason = SystemReason(errno);
            return false;
        }
        // A write may take only part: if 4 of 10 bytes went out, the loop goes on with the other
        // 6.
        bytes.remove_prefix(std::size_t(written));
    }
    return true;
#else
    if (file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) || !file.flush()) {
        reason = file.errorString();
        return false;
    }
    return true;
#endif
}

bool FileSystemCalls::flush(QFile& file, QString& reason) {
#if defined(Q_OS_UNIX)
    if (::fsync(file.handle()) != 0) {
        reason = SystemReason(errno);
        return false;
    }
#elif defined(Q_OS_WIN)
    // QFile's own buffer must reach the descriptor first, since _commit knows only what the system
    // was given.
    if (!file.flush() || ::_commit(file.handle()) != 0) {
        reason = SystemReason(errno);
        return false;
    }
#endif
    return true;
}

bool FileSystemCalls::rename(const QString& from, const QString& to, QString& reason) {
#if defined(Q_OS_UNIX)
    // An existing target is replaced in one step, but only within one file system, which is why
    // callers keep the temporary file in the target's folder.
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        reason = SystemReason(errno);
        return false;
    }
    return true;
#else
    std::error_code error;
    std::filesystem::rename(NativePath(from), NativePath(to), error);
    if (error)
        reason = QString::fromLocal8Bit(error.message());
    return !error;
#endif
}

bool FileSystemCalls::flushFolder(const QString& folder, QString& reason) {
#if defined(Q_OS_UNIX)
    const int descriptor =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0 || ::fsync(descriptor) != 0) {
        // The error number is read before close(), which may change it.
        reason = SystemReason(errno);
        if (descriptor >= 0)
            ::close(descriptor);
        return false;
    }
    ::close(descriptor);
#else
    // The system keeps the names of a folder on its own.
    Q_UNUSED(folder);
    Q_UNUSED(reason);
#endif
    return true;
}

bool FileSystemCalls::makeFolder(const QString& folder, QString& reason) {
#if defined(Q_OS_UNIX)
    // The process's umask takes bits off: with 022 the folder gets 0755.
    if (::mkdir(QFile::encodeName(folder).constData(), 0777) != 0) {
        reason = SystemReason(errno);
        return false;
    }
    return true;
#else
    std::error_code error;
    // A folder that exists already is no error here, whereas mkdir fails on it; MakeFolders()
    // accepts both outcomes.
    std::filesystem::create_directory(NativePath(folder), error);
    if (error)
        reason = QString::fromLocal8Bit(error.message());
    return !error;
#endif
}

FileSystemCalls& CurrentFileSystemCalls() {
    static FileSystemCalls system;
    FileSystemCalls* installed = installedCalls();
    return installed != nullptr ? *installed : system;
}

// The object is not owned: it must live as long as it is installed. Passing the returned pointer
// back in restores the earlier state.
FileSystemCalls* SetFileSystemCalls(FileSystemCalls* calls) {
    FileSystemCalls* before = installedCalls();
    installedCalls() = calls;
    return before;
}

// Climbs to the nearest existing folder, then makes the missing ones on the way back. With only /a
// present, /a/b/c makes /a/b, flushes /a, makes /a/b/c and flushes /a/b.
bool MakeFolders(const QString& folder, QString& reason) {
    const QFileInfo info(folder);
    if (info.isDir())
        return true;
    // A link to nowhere does not count as existing, so it is asked about separately.
    if (info.exists() || info.isSymLink()) {
        reason = SystemReason(ENOTDIR);
        return false;
    }
    const QString path = QDir::cleanPath(info.absoluteFilePath());
    const QString parent = QFileInfo(path).absolutePath();
    // The root is its own parent, which ends the climb.
    if (parent == path || !MakeFolders(parent, reason))
        return false;
    FileSystemCalls& calls = CurrentFileSystemCalls();
    if (!calls.makeFolder(path, reason)) {
        // Another program may have made it meanwhile.
        return QFileInfo(path).isDir();
    }
    return calls.flushFolder(parent, reason);
}

} // namespace settings
