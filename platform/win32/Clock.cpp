#include "platform/win32/Clock.h"

#include "platform/win32/WindowSystem.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <thread>

namespace win32 {
namespace {

// Waits without blocking the window system: the program keeps painting its windows and
// answering assistive technology until the deadline. Without a window system to serve the
// thread simply sleeps.
class RealClock final : public Clock {
public:
    void sleep(DWORD milliseconds) override {
        if (const auto serve = ConnectedWindowSystem().serve) {
            serve(int(std::min<DWORD>(milliseconds, INT_MAX)));
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

RealClock realClock;
Clock* installed = &realClock;
WindowSystem connected;

} // namespace

void ConnectWindowSystem(const WindowSystem& windowSystem) {
    connected = windowSystem;
}

const WindowSystem& ConnectedWindowSystem() {
    return connected;
}

void SetClock(Clock* clock) {
    installed = clock != nullptr ? clock : &realClock;
}

void Sleep(DWORD milliseconds) {
    installed->sleep(milliseconds);
}

} // namespace win32
