#pragma once
// Replacing a file's contents so that no moment of a crash, a kill or a power cut leaves it
// cut short: the new bytes go to a temporary file in the same folder, which is flushed to the
// disk and then renamed over the file; the folder is flushed after the rename. The file is
// never opened for writing itself. The calls go through CurrentFileSystemCalls().

#include <QByteArray>
#include <QString>

#include <functional>
#include <string_view>

namespace settings {

struct FileReplacement {
    bool replaced = false;
    // Why not, in the system's words (for the player), when it failed.
    QString reason;
};

// Hands the new contents piece by piece to put, which returns false once a piece could not be
// written. Returns false, with a reason when it has one of its own, to give up the replacement.
using ContentWriter =
    std::function<bool(const std::function<bool(std::string_view)>& put, QString& reason)>;
// Looks at the finished temporary file before it takes the file's place; returns false, with a
// reason, to give up the replacement.
using ContentCheck = std::function<bool(const QString& temporaryFile, QString& reason)>;

FileReplacement ReplaceFileContents(const QString& path, const QByteArray& bytes);
FileReplacement ReplaceFileContents(const QString& path, const ContentWriter& write,
                                    const ContentCheck& check = {});

// Whether name is one that ReplaceFileContents gives its temporary files for a file of that
// name ("zivo.ini.1a2b3c4d.tmp" for "zivo.ini").
bool IsTemporaryNameOf(const QString& name, const QString& fileName);

// Removes the temporary files that interrupted replacements of path left in its folder, and
// the write lock of a writer that was killed. It does so under the file's write lock
// (WriteLock.h), which every writer holds while its temporary exists: another program's write
// in progress is never touched, even one of a copy that holds another settings lock. When a
// writer holds it, nothing is removed this time.
void RemoveLeftoverTemporaries(const QString& path);

} // namespace settings
