#pragma once
// The program's identity, its message box and its end.

#include <QString>

#include <functional>

namespace forms {

namespace App {
QString Title();   // "ZIVO"
QString Path();    // the executable's folder, without a trailing separator unless it is a root
QString EXEName(); // the executable's file name without its extension
QString PathSeparator();
// Tests put the program's folder elsewhere; an empty text restores the executable's own.
void SetPath(const QString& folder);
} // namespace App

// A message box with the application's title, the text, no icon and an OK button.
void MsgBox(const QString& text);
// Ends the process at once with the status given; nothing else runs but what AtEnd was given.
[[noreturn]] void End(int status = 0);
// Has End run work before the process exits, in the order given: for what the process holds
// outside itself, which the next start should not find left behind.
void AtEnd(std::function<void()> work);

// Seams for tests: a message box replacement and an end replacement (which must not return).
void SetMessageBoxHandler(std::function<void(const QString&)> handler);
void SetEndHandler(std::function<void(int)> handler);

} // namespace forms
