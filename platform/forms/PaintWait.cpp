#include "platform/forms/PaintWait.h"

#include "platform/forms/WindowSystemTiming.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>

namespace forms {
namespace {

std::vector<const QWidget*>& awaitingPaint() {
    static std::vector<const QWidget*> windows;
    return windows;
}

std::vector<std::function<void()>>& afterFirstWindows() {
    static std::vector<std::function<void()>> tasks;
    return tasks;
}

} // namespace

void detail::AwaitPaint(const QWidget* window) {
    awaitingPaint().push_back(window);
}

void detail::StopAwaitingPaint(const QWidget* window) {
    std::erase(awaitingPaint(), window);
}

void WaitForNewWindowsPainted() {
    if (awaitingPaint().empty())
        return;
    // Sleeps until the window system sends something, rather than asking again and again: the
    // paint comes after a round trip to the display server. The timer ends the wait at the
    // deadline.
    const QDeadlineTimer deadline(timing::ExposeWaitMilliseconds);
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(timing::ExposeWaitMilliseconds);
    while (!awaitingPaint().empty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::WaitForMoreEvents);
    awaitingPaint().clear();
    for (auto& task : std::exchange(afterFirstWindows(), {}))
        task();
}

void RunWhenFirstWindowsShown(std::function<void()> task) {
    afterFirstWindows().push_back(std::move(task));
}

} // namespace forms
