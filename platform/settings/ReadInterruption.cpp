#include "platform/settings/ReadInterruption.h"

#include <atomic>

namespace win32 {
namespace {

std::atomic<ReadInterruptionCheck> installedCheck{nullptr};

} // namespace

void SetReadInterruptionCheck(ReadInterruptionCheck check) {
    installedCheck = check;
}

void CheckReadInterruption() {
    if (const ReadInterruptionCheck check = installedCheck.load())
        check();
}

} // namespace win32
