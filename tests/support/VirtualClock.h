/*
 * Stands in as the win32 clock while it lives, totalling and logging requested sleeps without
 * waiting.
 */
#pragma once
// A clock whose sleeps advance virtual time at once.

#include "platform/win32/Clock.h"

#include <cstdint>
#include <vector>

namespace testing_support {

class VirtualClock final : public win32::Clock {
public:
    VirtualClock() { win32::SetClock(this); }
    // Runs before the members are destroyed, so the registered pointer never outlives them.
    ~VirtualClock() override { win32::SetClock(nullptr); }

    void sleep(win32::DWORD milliseconds) override {
        // Sleeps of 40 and 60 leave now_ at 100 and sleeps_ holding 40, 60.
        now_ += milliseconds;
        sleeps_.push_back(milliseconds);
    }

    std::uint64_t now() const { return now_; }
    const std::vector<win32::DWORD>& sleeps() const { return sleeps_; }

private:
    std::uint64_t now_ = 0;
    std::vector<win32::DWORD> sleeps_;
};

} // namespace testing_support
