#pragma once
// The lock that a writer of a settings file holds while it reads the file again, changes it and
// puts the new one in its place, so that two programs writing the same file one after the other
// each see what the other stored. It is a file beside the settings file ("zivo.ini.writing"),
// locked by the system for as long as it is held: a writer that dies gives it back at once.
// It is removed when given back.

#include <QString>

namespace settings {

enum class Waiting { UntilFree, None };

class WriteLock {
public:
    // Takes the lock beside settingsFile, waiting until it is free unless told not to wait.
    explicit WriteLock(const QString& settingsFile, Waiting waiting = Waiting::UntilFree);
    ~WriteLock();
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

    bool held() const { return descriptor_ >= 0; }
    // Why it could not be taken (a folder that takes no new files, for one).
    const QString& reason() const { return reason_; }

private:
    QString path_;
    QString reason_;
    int descriptor_ = -1;
#if defined(_WIN32)
    void* handle_ = nullptr;
#endif
};

} // namespace settings
