#pragma once
// The program's command line. --help and --version are answered, and bad usage refused, before
// anything needs a display, so they work over a remote shell too. Qt's own options (-platform,
// -display, -style, ...) are accepted and left for the application object.

#include <optional>

namespace forms {

// What the program does before its application object exists: reads the command line and
// checks that the display can be reached, printing what it has to say. Returns the exit status
// when the program must end here, and nothing when it may go on.
std::optional<int> ExitStatusBeforeStart(int argc, char** argv);

} // namespace forms
