#include "platform/forms/Process.h"

#include "platform/forms/KeyboardFocus.h"

#include "platform/forms/Product.h"
#include "platform/settings/SettingsLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>

namespace forms {
namespace {

std::function<void(const QString&)>& messageBoxHandler() {
    static std::function<void(const QString&)> instance;
    return instance;
}

QString& pathOverride() {
    static QString instance;
    return instance;
}

std::function<void(int)>& endHandler() {
    static std::function<void(int)> instance;
    return instance;
}

} // namespace

namespace App {

QString Title() {
    return QString::fromLatin1(Product::Title);
}

void SetPath(const QString& folder) {
    pathOverride() = folder;
}

QString Path() {
    QString folder = pathOverride().isEmpty()
                         ? QDir::toNativeSeparators(QCoreApplication::applicationDirPath())
                         : pathOverride();
    const QString separator = PathSeparator();
    while (folder.size() > 1 && folder.endsWith(separator) &&
           !folder.endsWith(QStringLiteral(":") + separator))
        folder.chop(1);
    return folder;
}

QString EXEName() {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString PathSeparator() {
    return QString(QDir::separator());
}

} // namespace App

void MsgBox(const QString& text) {
    if (messageBoxHandler()) {
        messageBoxHandler()(text);
        return;
    }
    const KeyboardFocusReturn focusReturn;
    QMessageBox box;
    box.setWindowTitle(App::Title());
    box.setText(text);
    box.setIcon(QMessageBox::NoIcon);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

void End(int status) {
    if (endHandler())
        endHandler()(status);
    // The lock would be taken over as stale by the next game, but a lock left behind by every
    // game that ended well is clutter the player finds in the settings folder.
    settings::UnlockSettings();
    std::fflush(nullptr);
    std::_Exit(status);
}

void SetMessageBoxHandler(std::function<void(const QString&)> handler) {
    messageBoxHandler() = std::move(handler);
}

void SetEndHandler(std::function<void(int)> handler) {
    endHandler() = std::move(handler);
}

} // namespace forms
