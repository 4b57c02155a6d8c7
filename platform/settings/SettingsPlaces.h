#pragma once
// Where the program's settings live, and the game's reads and writes, which go through both
// places. The file beside the program (its folder and base name) may sit in a folder that its
// user cannot write, as an installed copy does; the per-user file of the same name in the user's
// configuration folder ("~/.config/zivo/") takes what the file beside the program cannot. A
// value counts when either file holds it. A copy that runs from the folder the program is
// installed to never writes beside itself, whoever runs it: what one user stores there every
// user would see, and removing the package would leave it behind.

#include "platform/settings/SettingsFile.h"

#include <QString>

#include <string>
#include <vector>

namespace settings {

struct SettingsPlaces {
    QString besideProgram;
    QString perUser;         // empty when no configuration folder is known for the user
    bool writeBeside = true; // false for an installed copy
};

// The places for the settings file beside the program; the program is an installed copy when
// IsInstalledCopy says so of that file's folder.
SettingsPlaces SettingsPlacesFor(const QString& besideProgram);

// Whether a program in this folder is an installed copy: the folder is the configured install's
// folder of programs (the same folder, however named), or it has the file that every install
// puts at InstalledMarkFromProgramFolder() from it, whatever prefix it was installed under.
bool IsInstalledCopy(const QString& programFolder);
// "../share/applications/zivo.desktop" for the usual folders; empty where an install puts no
// such file.
QString InstalledMarkFromProgramFolder();

// Whether folder is installFolder, through links and all.
bool IsSameFolder(const QString& folder, const QString& installFolder);

// The per-user file that goes with the settings file beside the program.
QString PerUserSettingsFile(const QString& besideProgram);

// The file that a new value will most likely go to: beside the program when it may be written
// there and that file can be replaced, otherwise the per-user file.
QString SettingsFileToWrite(const SettingsPlaces& places);

// The values of keys in section, each file read once: a value counts from the file beside the
// program when it holds more than blanks (text::holdsValue), otherwise from the per-user file;
// empty when neither holds one.
std::vector<std::string> ReadSettingsValues(const char* section,
                                            const std::vector<const char*>& keys,
                                            const SettingsPlaces& places);

struct SettingsWrite {
    struct Refusal {
        QString file;
        SettingsWriteError error = SettingsWriteError::None;
        QString reason;
    };

    bool stored = false;
    QString file; // where the value went, when stored
    // The files that did not take it, in the order they were tried.
    std::vector<Refusal> refusals;
};

// Stores the value beside the program when that file may be written and can be replaced there,
// otherwise in the per-user file, creating its folder. A file that is there but cannot be read
// or was made read-only is never replaced; it is one of the refusals.
SettingsWrite WriteSettingsValue(const char* section, const char* key, const char* value,
                                 const SettingsPlaces& places);
SettingsWrite WriteSettingsValue(const char* section, const char* key, const char* value,
                                 const QString& besideProgram);

} // namespace settings
