#pragma once
// Replacing a file's contents so that no moment of a crash, a kill or a power cut leaves it
// cut short: the new bytes go to a temporary file in the same folder, which is flushed to the
// disk and then renamed over the file; the folder is flushed after the rename. The file is
// never opened for writing itself.

#include <QByteArray>
#include <QString>

namespace win32 {

struct FileReplacement {
    bool replaced = false;
    // Why not, in the system's words (for the player), when it failed.
    QString reason;
};

FileReplacement ReplaceFileContents(const QString& path, const QByteArray& bytes);

// Whether name is one that ReplaceFileContents gives its temporary files for a file of that
// name ("zivo.ini.1a2b3c4d.tmp" for "zivo.ini").
bool IsTemporaryNameOf(const QString& name, const QString& fileName);

// Removes the temporary files that interrupted replacements of path left in its folder. Only
// call it while no other writer of the file can run.
void RemoveLeftoverTemporaries(const QString& path);

} // namespace win32
