#include "platform/forms/Events.h"

#include "platform/forms/Form.h"

#include <QCoreApplication>
#include <QEvent>

namespace forms {
namespace {

std::function<void()>& hook() {
    static std::function<void()> instance;
    return instance;
}

} // namespace

void DoEvents() {
    WaitForNewWindowsPainted();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // The game never enters an event loop of its own, so unloaded windows are deleted here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (hook())
        hook()();
}

void SetDoEventsHook(std::function<void()> newHook) {
    hook() = std::move(newHook);
}

} // namespace forms
