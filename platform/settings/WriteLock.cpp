#include "platform/settings/WriteLock.h"

#include "platform/settings/FileSystemCalls.h"

#include <QFile>

#include <cerrno>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <windows.h>

#include <chrono>
#include <thread>
#endif

namespace settings {

#if defined(Q_OS_UNIX)

WriteLock::WriteLock(const QString& settingsFile, Waiting waiting)
    : path_(settingsFile + QStringLiteral(".writing")) {
    const QByteArray path = QFile::encodeName(path_);
    const int operation = waiting == Waiting::UntilFree ? LOCK_EX : LOCK_EX | LOCK_NB;
    for (;;) {
        const int descriptor = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (descriptor < 0) {
            reason_ = SystemReason(errno);
            return;
        }
        int locked;
        do
            locked = ::flock(descriptor, operation);
        while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            reason_ = SystemReason(errno);
            ::close(descriptor);
            return;
        }
        // The holder before may have removed the file while this one waited for it: then the
        // lock taken is on a file that nobody else will see, and the one in the folder counts.
        struct stat opened = {};
        struct stat named = {};
        if (::fstat(descriptor, &opened) == 0 && ::stat(path.constData(), &named) == 0 &&
            opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
            descriptor_ = descriptor;
            return;
        }
        ::close(descriptor);
    }
}

WriteLock::~WriteLock() {
    if (descriptor_ < 0)
        return;
    // Removed while still locked, so that no other writer takes a lock on a name about to go.
    ::unlink(QFile::encodeName(path_).constData());
    ::close(descriptor_);
}

#elif defined(Q_OS_WIN)

WriteLock::WriteLock(const QString& settingsFile, Waiting waiting)
    : path_(settingsFile + QStringLiteral(".writing")) {
    // A file opened without sharing is the lock; the system closes it when its holder dies.
    const int attempts = waiting == Waiting::UntilFree ? 1000 : 1;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        HANDLE handle = CreateFileW(reinterpret_cast<LPCWSTR>(path_.utf16()),
                                    GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            handle_ = handle;
            descriptor_ = 0;
            return;
        }
        if (GetLastError() != ERROR_SHARING_VIOLATION)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    reason_ = QStringLiteral("the lock file %1 cannot be taken").arg(path_);
}

WriteLock::~WriteLock() {
    if (handle_ != nullptr)
        CloseHandle(static_cast<HANDLE>(handle_));
}

#else

WriteLock::WriteLock(const QString& settingsFile, Waiting) : path_(settingsFile), descriptor_(0) {}
WriteLock::~WriteLock() = default;

#endif

} // namespace settings
