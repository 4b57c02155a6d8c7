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
    QString text;
    switch (refusal.error) {
    case rgn::IniWriteError::FileNotReadable:
        text = QStringLiteral("読み取れないファイルです");
        break;
    case rgn::IniWriteError::FileReadOnly:
        text = QStringLiteral("読み取り専用のファイルです");
        break;
    case rgn::IniWriteError::CannotReplaceFile:
        text = QStringLiteral("書き込めません");
        break;
    case rgn::IniWriteError::InvalidEntry:
        text = QStringLiteral("記録できない値です");
        break;
    }
    if (!refusal.reason.isEmpty())
        text += QStringLiteral("（") + refusal.reason + QStringLiteral("）");
    return text;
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
        forms::MsgBox(QStringLiteral("ZIVO はもう起動しています。"));
    } else {
        // Only that machine can tell whether its game still runs; the player can.
        forms::MsgBox(QStringLiteral("ZIVO は別のコンピューター ") + lock.otherMachine +
                      QStringLiteral(" で起動しています。\nそちらで終わっているなら、ファイル ") +
                      shown(lock.lockFile) + QStringLiteral(" を削除してから起動してください。"));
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
            forms::MsgBox(QStringLiteral("設定ファイル ") + shown(refusal.file) +
                          QStringLiteral(" は") + why(refusal) +
                          QStringLiteral("。\nそのまま残し、免許は ") + shown(write.file) +
                          QStringLiteral(" に記録しました。"));
        }
        return;
    }
    QString text = QStringLiteral("免許を記録できませんでした。次に起動したときには未修得です。");
    for (const rgn::IniWrite::Refusal& refusal : write.refusals)
        text += QStringLiteral("\n") + shown(refusal.file) + QStringLiteral("：") + why(refusal);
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
