#pragma once
// The program's command line. --help and --version are answered, and bad usage refused, before
// anything needs a display, so they work over a remote shell too. Qt's own options (-platform,
// -display, -style, ...) are accepted and left for the application object.

#include <QString>
#include <QStringList>

#include <optional>

namespace forms {

struct CommandLine {
    // Set when the program ends here: 0 after --help or --version, 2 after bad usage.
    std::optional<int> exitStatus;
    QString standardOutput; // printed before the program ends
    QString standardError;
    QString platform; // the values of Qt's -platform and -display options, empty when not given
    QString display;
};

// Reads the arguments (the first is the program itself).
CommandLine ReadCommandLine(const QStringList& arguments);

// What the program does before its application object exists: reads the command line and
// checks that the display can be reached, printing what it has to say. Returns the exit status
// when the program must end here, and nothing when it may go on.
std::optional<int> ExitStatusBeforeStart(int argc, char** argv);

} // namespace forms
