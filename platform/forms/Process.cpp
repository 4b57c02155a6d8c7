/*
 * Keeps the process-wide settings behind the program's folder, message box and exit, each in a
 * function-local static made at first use. MsgBox, Path and End look them up at every call, so a
 * replacement takes effect at once.
 */
#include "platform/forms/Process.h"

#include "platform/forms/KeyboardFocus.h"

#include "platform/forms/Product.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>
#include <vector>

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

std::vector<std::function<void()>>& workAtEnd() {
    static std::vector<std::function<void()>> instance;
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
    // Trims repeated separators but leaves a root whole: "/opt/game//" becomes "/opt/game", "/" is
    // kept by the size test, and "C:\" by the colon test.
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
    // Declared before the box so that it is destroyed after it: the keyboard is asked back only
    // once the box is gone.
    const KeyboardFocusReturn focusReturn;
    QMessageBox box;
    box.setWindowTitle(App::Title());
    box.setText(text);
    box.setIcon(QMessageBox::NoIcon);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

// The handler comes first, so one that leaves by throwing skips the queued work and the exit.
void End(int status) {
    if (endHandler())
        endHandler()(status);
    for (const std::function<void()>& work : workAtEnd())
        work();
    // _Exit runs no destructors or atexit functions and need not write out buffered output, so
    // every open output stream is flushed first.
    std::fflush(nullptr);
    std::_Exit(status);
}

void AtEnd(std::function<void()> work) {
    workAtEnd().push_back(std::move(work));
}

void SetMessageBoxHandler(std::function<void(const QString&)> handler) {
    messageBoxHandler() = std::move(handler);
}

void SetEndHandler(std::function<void(int)> handler) {
    endHandler() = std::move(handler);
}

} // namespace forms
