/*
 * Keeps one process-wide check in an atomic pointer, so one thread may install or clear it while
 * another is reading.
 */
#include "platform/settings/ReadInterruption.h"

#include <atomic>

namespace settings {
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

} // namespace settings
