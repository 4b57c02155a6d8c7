#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace win32 {
namespace {

class RealClock final : public Clock {
public:
    void sleep(DWORD milliseconds) override {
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
