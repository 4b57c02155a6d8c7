#pragma once
// The file-system calls by which settings files are replaced and their folders made. They go
// through one replaceable object, so that a test can watch their order (a flush that is left
// out shows) or make one of them fail as a full disk would. Every call that fails gives the
// system's reason in words, taken from the errno of the call itself.

#include <QFile>
#include <QString>

#include <string_view>

namespace settings {

class FileSystemCalls {
public:
    virtual ~FileSystemCalls() = default;

    // Appends bytes to a file opened for writing.
    virtual bool write(QFile& file, std::string_view bytes, QString& reason);
    // Returns once what was written to the file is on the disk.
    virtual bool flush(QFile& file, QString& reason);
    // Puts from in the place of to in one step.
    virtual bool rename(const QString& from, const QString& to, QString& reason);
    // Returns once the names in the folder (a rename, a new entry) are on the disk.
    virtual bool flushFolder(const QString& folder, QString& reason);
    // Makes one folder whose parent exists.
    virtual bool makeFolder(const QString& folder, QString& reason);
};

// The calls in use: the system's own unless a test installed others.
FileSystemCalls& CurrentFileSystemCalls();

// Installs calls (nullptr: the system's own again) and returns the ones that were in use.
FileSystemCalls* SetFileSystemCalls(FileSystemCalls* calls);

// Makes the folder and those above it that are missing, flushing the parent of each one made,
// so that a power cut cannot take away a folder that holds a file reported stored.
bool MakeFolders(const QString& folder, QString& reason);

// The words of the system for an errno value.
QString SystemReason(int error);

} // namespace settings
