#include "platform/Clock.h"

#include "platform/forms/Events.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <climits>
#include <thread>

namespace win32 {
namespace {

// Waits without blocking the window system: the program keeps painting its windows and
// answering assistive technology until the deadline. Without an application object there is no
// window system to serve, and the thread simply sleeps.
class RealClock final : public Clock {
public:
    void sleep(DWORD milliseconds) override {
        if (QCoreApplication::instance() != nullptr) {
            forms::ServeWindowSystem(int(std::min<DWORD>(milliseconds, INT_MAX)));
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

RealClock realClock;
Clock* installed = &realClock;

} // namespace

void SetClock(Clock* clock) {
    installed = clock != nullptr ? clock : &realClock;
}

void Sleep(DWORD milliseconds) {
    installed->sleep(milliseconds);
}

} // namespace win32
