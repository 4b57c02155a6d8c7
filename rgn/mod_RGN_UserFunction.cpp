// The engine's public operations and its small services.

#include "rgn/mod_RGN_UserFunction.h"

#include "rgn/mod_RGN_Proc.h"

#include "platform/forms/Events.h"
#include "platform/forms/Process.h"
#include "platform/forms/Screen.h"
#include "platform/forms/TerminationRequests.h"
#include "platform/settings/ReadInterruption.h"
#include "platform/win32/Win32.h"

#include <QByteArray>

#include <algorithm>
#include <string>
#include <vector>

namespace rgn {

using namespace win32;

void MakeRGNWindow(int pictureNumber, forms::Canvas& window, bool paint) {
    MakeRGNWindowEx(pictureNumber, window,
                    paint ? (StepSize | StepShape | StepPaint) : (StepSize | StepShape), 0, 0,
                    false);
}

std::int32_t GetTaskbarTop() {
    const double twipsPerPixel = forms::Screen::TwipsPerPixelY();
    const std::int32_t pixels = GetSystemMetrics(SM_CYFULLSCREEN) + GetSystemMetrics(SM_CYCAPTION);
    return RoundToInt32(double(pixels) * twipsPerPixel);
}

std::int32_t PixelsToTwipsY(double pixels) {
    return PixelsToTwips(pixels, forms::Screen::TwipsPerPixelY());
}

std::int32_t TwipsToPixelsX(double twips) {
    return TwipsToPixels(twips, forms::Screen::TwipsPerPixelX());
}

std::int32_t TwipsToPixelsY(double twips) {
    return TwipsToPixels(twips, forms::Screen::TwipsPerPixelY());
}

std::int32_t RoundTwips(double twips) {
    return RoundToInt32(twips);
}

void WaitMs(double milliseconds) {
    forms::DoEvents();
    Sleep(DWORD(std::max(0, RoundToInt32(milliseconds))));
}

QString SettingsFilePath(const QString& folder, const QString& baseName, const QString& separator) {
    if (folder.endsWith(separator))
        return folder + baseName + QStringLiteral(".ini");
    return folder + separator + baseName + QStringLiteral(".ini");
}

namespace {

QString settingsFile() {
    return SettingsFilePath(forms::App::Path(), forms::App::EXEName(), forms::App::PathSeparator());
}

// The file's texts are bytes in the system's 8-bit encoding.
QByteArray bytesOf(const QString& text) {
    return text.toLocal8Bit();
}

QString trimmedSpaces(QString text) {
    qsizetype start = 0;
    while (start < text.size() && text[start] == QLatin1Char(' '))
        ++start;
    qsizetype end = text.size();
    while (end > start && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}

// The settings go with the process when the toolkit ends it.
void endTheSettingsWithTheProcess() {
    static bool wired = false;
    if (wired)
        return;
    wired = true;
    // The lock would be taken over as stale by the next game, but a lock left behind by every
    // game that ended well is clutter the player finds in the settings folder.
    forms::AtEnd(settings::UnlockSettings);
    // Between the blocks of a long read of a settings file the event loop does not run; a
    // request to end that came meanwhile is acted on there.
    settings::SetReadInterruptionCheck(forms::EndIfTerminationRequested);
}

} // namespace

QStringList ReadIniStrings(const QString& section, const QStringList& keys) {
    // A value is read as into a buffer of 511 bytes that ends in a NUL: a longer one comes back
    // cut to 510.
    constexpr qsizetype longestValue = 510;
    std::vector<QByteArray> keyBytes;
    std::vector<const char*> keyNames;
    for (const QString& key : keys)
        keyBytes.push_back(bytesOf(key));
    for (const QByteArray& key : keyBytes)
        keyNames.push_back(key.constData());
    const std::vector<std::string> values = settings::ReadSettingsValues(
        bytesOf(section).constData(), keyNames, settings::SettingsPlacesFor(settingsFile()));
    QStringList texts;
    for (const std::string& value : values)
        texts.append(trimmedSpaces(QString::fromLocal8Bit(
            QByteArray(value.data(), qsizetype(value.size())).left(longestValue))));
    return texts;
}

QString ReadIniString(const QString& section, const QString& key) {
    return ReadIniStrings(section, {key}).front();
}

settings::SettingsWrite WriteIniString(const QString& section, const QString& key,
                                       const QString& value) {
    return settings::WriteSettingsValue(bytesOf(section).constData(), bytesOf(key).constData(),
                                        bytesOf(value).constData(), settingsFile());
}

settings::SettingsLock LockSettingsFile() {
    endTheSettingsWithTheProcess();
    return settings::LockSettings(settingsFile());
}

void UnloadOtherForms(const QString& keepName) {
    for (forms::Form* form : forms::LoadedForms())
        if (form->Name() != keepName && !form->IsUnloaded())
            form->Unload();
}

} // namespace rgn
