#pragma once
// Sleeping goes through a clock that tests replace with a virtual one.

#include "platform/win32/Win32Types.h"

namespace win32 {

class Clock {
public:
    virtual ~Clock() = default;
    virtual void sleep(DWORD milliseconds) = 0;
};

// Installs a clock; null restores the real one. The caller keeps ownership.
void SetClock(Clock* clock);
void Sleep(DWORD milliseconds);

} // namespace win32
