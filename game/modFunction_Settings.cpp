// What the game tells the player about its settings file: a second game on the same file, and
// a certificate that could not be kept where it belongs.

#include "game/modFunction.h"

#include "rgn/mod_RGN_UserFunction.h"

#include "platform/forms/Process.h"

#include <QDir>

#include <cstdio>

namespace game {
namespace {

QString shown(const QString& file) {
    return QDir::toNativeSeparators(file);
}

QString why(const win32::SettingsWrite::Refusal& refusal) {
    QString text;
    switch (refusal.error) {
    case win32::ProfileWriteError::FileNotReadable:
        text = QStringLiteral("読み取れないファイルです");
        break;
    case win32::ProfileWriteError::CannotReplaceFile:
        text = QStringLiteral("書き込めません");
        break;
    default:
        text = QStringLiteral("記録できない値です");
        break;
    }
    if (!refusal.reason.isEmpty())
        text += QStringLiteral("（") + refusal.reason + QStringLiteral("）");
    return text;
}

} // namespace

void EnsureOnlyGame() {
    const win32::SettingsLock lock = rgn::LockSettingsFile();
    if (lock.state != win32::SettingsLockState::HeldByAnotherGame)
        return;
    const QString process =
        lock.otherProcess > 0 ? QStringLiteral(" (process %1)").arg(lock.otherProcess) : QString();
    std::fprintf(stderr, "zivo: another game is already running on this settings file%s; lock %s\n",
                 qPrintable(process), qPrintable(shown(lock.lockFile)));
    std::fflush(stderr);
    forms::MsgBox(QStringLiteral("ZIVO はもう起動しています。"));
    forms::End(1);
}

void TellAboutCertificateWrite(const win32::SettingsWrite& write) {
    if (write.stored) {
        // A file beside the program that cannot be read is kept as it is; the player hears
        // once per run where the certificates go instead.
        static bool told = false;
        for (const win32::SettingsWrite::Refusal& refusal : write.refusals) {
            if (refusal.error != win32::ProfileWriteError::FileNotReadable || told)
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
    for (const win32::SettingsWrite::Refusal& refusal : write.refusals)
        text += QStringLiteral("\n") + shown(refusal.file) + QStringLiteral("：") + why(refusal);
    forms::MsgBox(text);
}

} // namespace game
