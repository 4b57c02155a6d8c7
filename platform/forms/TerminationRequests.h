#pragma once
// A request from outside to end the program: the session ending, `kill`, Ctrl+C in the terminal
// that started it. The program ends as it does when the player quits: at once, giving back the
// settings lock. It ends when it next handles events, never inside a write.

namespace forms {

// Ends the program with status 128 + the signal's number on SIGTERM, SIGINT or SIGHUP, unless
// the signal was ignored when the program started. Called once, after the application object is
// made.
void EndOnTerminationRequests();

} // namespace forms
