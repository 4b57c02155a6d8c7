#pragma once
// One settings file, read and written: the values of some keys of a section, and a value stored
// so that every other line of the file stays as it was. Which files the game uses is for
// SettingsPlaces.h to say. The file is opened anew by every call and read a block at a time;
// nothing of it is kept in memory, and what is held does not grow with it (see
// SettingsFileScan.h). Strings and the path are passed through as bytes; a file that starts with
// a UTF-16 byte order mark is read and written in UTF-16.

#include "platform/settings/SettingsFileScan.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace settings {

struct SettingsFileRead {
    SettingsFileState state = SettingsFileState::Missing;
    QString reason; // when the file is there but cannot be read
    // The values in the order of the keys; nothing where the section or the key is missing, or
    // where the file is missing or cannot be read (a folder in its place, for one).
    std::vector<std::optional<std::string>> values;
};

// The values of some keys of one section, from one reading of the file.
SettingsFileRead ReadSettingsFile(const char* section, const std::vector<const char*>& keys,
                                  const QString& fileName);

enum class SettingsWriteError {
    None,
    // A null section, an empty file name, or a name or value that would not read back as one entry
    // (a line break in it, for one).
    InvalidArguments,
    // The file is there but is not one this reader can take apart and put back together
    // without loss: unreadable, not a regular file, a dangling link, UTF-16 without a byte
    // order mark or that does not survive the round trip, or a line longer than any setting
    // (the zeros a crash leaves). It is left untouched.
    FileNotReadable,
    // The file was made read-only: it is not replaced, although its folder would allow it.
    FileReadOnly,
    // The new file could not be put in place: a folder that refuses new files, a full disk.
    CannotReplaceFile,
};

struct SettingsFileWrite {
    SettingsWriteError error = SettingsWriteError::None;
    QString reason; // the system's words, when there are any
    bool stored() const { return error == SettingsWriteError::None; }
};

// Stores value under key in section, creating the file, the section or the key as needed and
// keeping every other line of the file as it was. A null value removes the key from the
// section; a null key removes the whole section. The file is replaced atomically, never
// rewritten in place, and replaced under a lock beside it (WriteLock.h) taken before it is read
// for the change.
SettingsFileWrite WriteSettingsFile(const char* section, const char* key, const char* value,
                                    const QString& fileName);

} // namespace settings
