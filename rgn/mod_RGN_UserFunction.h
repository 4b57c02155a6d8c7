#pragma once
// The engine's public operations: the only door through which the game reaches it.

#include "rgn/mod_RGN_PictureNumbers.h"

#include "platform/forms/Form.h"
#include "platform/win32/Win32Types.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace rgn {

// Why a settings file did not take a value.
enum class IniWriteError {
    // A section, key or value that would not read back as one entry (a line break in it).
    InvalidEntry,
    // A file that cannot be taken apart and put back together without loss; it is kept as it is.
    FileNotReadable,
    // A file that was made read-only; it is kept as it is.
    FileReadOnly,
    // The new file could not be put in place: a folder that refuses new files, a full disk.
    CannotReplaceFile,
};

// Where a value went, or which files refused it and why.
struct IniWrite {
    struct Refusal {
        QString file;
        IniWriteError error = IniWriteError::CannotReplaceFile;
        QString reason; // the system's words, when there are any
    };

    bool stored = false;
    QString file; // where the value went, when stored
    // The files that did not take it, in the order they were tried.
    std::vector<Refusal> refusals;
};

enum class SettingsFileLockState {
    Held,              // this game holds it
    HeldByAnotherGame, // a running game holds it, or one on another machine
    Unavailable,       // no folder takes a lock file; nothing could be stored there either
};

struct SettingsFileLock {
    SettingsFileLockState state = SettingsFileLockState::Unavailable;
    QString lockFile;
    qint64 otherProcess = 0; // the process holding it, when known
    QString otherMachine;    // the machine it names, when that is not this one
};

// Display operations. Positions and sizes are twips.
void MakeRGNWindow(int pictureNumber, forms::Canvas& window, bool paint);
void MakeRGNStage(forms::Form& window, int mode);
void AddRGNStagePicture(int pictureNumber, forms::Form& window, float x, float y,
                        std::optional<win32::COLORREF> fillColour = std::nullopt);
void ShowRGNStage(forms::Form& window);
void MakeRGNTalkWindow(forms::Form& window, const QString& text, float x, float y, int side);

// Services.
std::int32_t GetTaskbarTop();
std::int32_t PixelsToTwipsY(double pixels);
// Twips to whole screen pixels, and a measure in twips to a whole number, rounded as every
// measure of the engine is (to the nearest, ties to even).
std::int32_t TwipsToPixelsX(double twips);
std::int32_t TwipsToPixelsY(double twips);
std::int32_t RoundTwips(double twips);
void WaitMs(double milliseconds);
// The values of keys in section, from one reading of each settings file: each cut to 510 bytes
// and without the spaces around it; empty where no settings file holds one.
QStringList ReadIniStrings(const QString& section, const QStringList& keys);
// ReadIniStrings of one key.
QString ReadIniString(const QString& section, const QString& key);
// Whether a value that ReadIniString gave is set, by the rule the settings files are read by;
// a certificate is earned by a value that is.
bool IniValueIsSet(const QString& value);
// Says where the value went, or which files refused it and why.
IniWrite WriteIniString(const QString& section, const QString& key, const QString& value);
void UnloadOtherForms(const QString& keepName);

// Takes the settings file for this game alone, before anything reads or writes it, for the rest
// of the process: End gives it back.
SettingsFileLock LockSettingsFile();

// The settings file of an executable with this folder and base name.
QString SettingsFilePath(const QString& folder, const QString& baseName, const QString& separator);

} // namespace rgn
