#pragma once
// A long read of a file (a settings file of gigabytes) would keep a request to end the program
// waiting until it is done. The reader calls CheckReadInterruption between its blocks; the
// program installs a check that ends it there when it was asked to end.

namespace settings {

using ReadInterruptionCheck = void (*)();

void SetReadInterruptionCheck(ReadInterruptionCheck check);
void CheckReadInterruption();

} // namespace settings
