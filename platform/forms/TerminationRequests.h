#pragma once
// A request from outside to end the program: the session ending, `kill`, Ctrl+C in the terminal
// that started it. The program ends as it does when the player quits, through End. It ends when
// it next handles events, or where work that keeps the events waiting asks, never inside a write.

namespace forms {

// Ends the program with status 128 + the signal's number on SIGTERM, SIGINT or SIGHUP, unless
// the signal was ignored when the program started. Called once, after the application object is
// made.
void EndOnTerminationRequests();

// Ends the program as above when a request came that has not been acted on yet, and returns
// otherwise. Work that keeps the event loop from running for long (a read of a huge file) calls
// it now and then.
void EndIfTerminationRequested();

} // namespace forms
