// The game's settings file: the certificates read at the start and stored after a perfect
// game, and what the player is told about it: a second game on the same file, and a
// certificate that could not be kept where it belongs.

#include "game/frmMenu.h"
#include "game/modFunction.h"

#include "rgn/mod_RGN_UserFunction.h"

#include "platform/forms/Process.h"

#include <QAction>
#include <QDir>

#include <cstdio>

namespace game {
namespace {

const QString CertificateSection = QStringLiteral("Clear");

QString shown(const QString& file) {
    return QDir::toNativeSeparators(file);
}

QString why(const rgn::IniWrite::Refusal& refusal) {
    return RefusalText(refusal.error, refusal.reason);
}

} // namespace

void EnsureOnlyGame() {
    const rgn::SettingsFileLock lock = rgn::LockSettingsFile();
    if (lock.state != rgn::SettingsFileLockState::HeldByAnotherGame)
        return;
    const QString process =
        lock.otherProcess > 0 ? QStringLiteral(" (process %1)").arg(lock.otherProcess) : QString();
    const QString machine = lock.otherMachine.isEmpty()
                                ? QString()
                                : QStringLiteral(" on the machine ") + lock.otherMachine;
    std::fprintf(stderr,
                 "zivo: another game is already running on this settings file%s%s; lock %s\n",
                 qPrintable(process), qPrintable(machine), qPrintable(shown(lock.lockFile)));
    std::fflush(stderr);
    if (lock.otherMachine.isEmpty()) {
        forms::MsgBox(AlreadyRunningMessage(shown(lock.lockFile)));
    } else {
        // Only that machine can tell whether its game still runs; the player can.
        forms::MsgBox(RunningElsewhereMessage(lock.otherMachine, shown(lock.lockFile)));
    }
    forms::End(1);
}

void TellAboutCertificateWrite(const rgn::IniWrite& write) {
    if (write.stored) {
        // A file beside the program that cannot be read or was made read-only is kept as it
        // is; the player hears once per run where the certificates go instead.
        static bool told = false;
        for (const rgn::IniWrite::Refusal& refusal : write.refusals) {
            const bool kept = refusal.error == rgn::IniWriteError::FileNotReadable ||
                              refusal.error == rgn::IniWriteError::FileReadOnly;
            if (!kept || told)
                continue;
            told = true;
            forms::MsgBox(
                CertificateElsewhereMessage(shown(refusal.file), why(refusal), shown(write.file)));
        }
        return;
    }
    QString text = CertificateNotStoredMessage();
    for (const rgn::IniWrite::Refusal& refusal : write.refusals)
        text += CertificateRefusedLine(shown(refusal.file), why(refusal));
    forms::MsgBox(text);
}

void ReadCertificates() {
    QStringList keys;
    for (int level = 0; level < Levels; ++level)
        keys.append(CertificateKey(level));
    const QStringList values = rgn::ReadIniStrings(CertificateSection, keys);
    frmMenu& menu = forms::Load<frmMenu>();
    for (int level = 0; level < Levels; ++level)
        menu.men[level]->setText(CertificateCaption(level, rgn::IniValueIsSet(values[level])));
}

void AwardCertificate() {
    const int level = GameLevel.toInt();
    if (level < 0 || level >= Levels)
        return;
    // The caption follows the file: a certificate that will be gone at the next start is never
    // shown as earned.
    const rgn::IniWrite write =
        rgn::WriteIniString(CertificateSection, CertificateKey(level), QStringLiteral("Clear"));
    if (write.stored)
        forms::Load<frmMenu>().men[level]->setText(CertificateCaption(level, true));
    TellAboutCertificateWrite(write);
}

} // namespace game
