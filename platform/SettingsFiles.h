#pragma once
// Where the program's settings live. The file beside the program (its folder and base name)
// may sit in a folder that its user cannot write, as an installed copy does; the per-user file
// of the same name in the user's configuration folder ("~/.config/zivo/") takes what the file
// beside the program cannot. A value counts when either file holds it.

#include "platform/PrivateProfile.h"

#include <QString>

#include <vector>

namespace win32 {

// The per-user file that goes with the settings file beside the program.
QString PerUserSettingsFile(const QString& besideProgram);

// GetPrivateProfileStringA over both files: the value beside the program when it is not
// empty, else the per-user one.
DWORD GetSettingsStringA(const char* section, const char* key, const char* defaultValue,
                         char* buffer, DWORD bufferSize, const QString& besideProgram);

struct SettingsWrite {
    struct Refusal {
        QString file;
        ProfileWriteError error = ProfileWriteError::None;
        QString reason;
    };

    bool stored = false;
    QString file; // where the value went, when stored
    // The files that did not take it, in the order they were tried.
    std::vector<Refusal> refusals;
};

// Stores the value beside the program when that file can be replaced there, otherwise in the
// per-user file, creating its folder. A file that is there but cannot be read is never
// replaced; it is one of the refusals.
SettingsWrite WriteSettingsString(const char* section, const char* key, const char* value,
                                  const QString& besideProgram);

} // namespace win32
