#include "platform/forms/Events.h"

#include "platform/forms/Form.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <vector>

namespace forms {
namespace {

std::function<void()>& hook() {
    static std::function<void()> instance;
    return instance;
}

bool& serving() {
    static bool instance = false;
    return instance;
}

std::vector<std::function<void()>>& deferredHandlers() {
    static std::vector<std::function<void()>> instance;
    return instance;
}

// Input, and the window system's requests to close a window, which a person makes as well.
bool isUserInput(const QObject* receiver, QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
        return true;
    case QEvent::Close:
        return receiver->isWindowType();
    default:
        return false;
    }
}

// User input that reaches the program during a wait, whichever way it comes (from the window
// system, posted or sent by other code): kept in order, with its receiver, for the next DoEvents.
class InputHold final : public QObject {
public:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (!serving() || !isUserInput(receiver, event->type()))
            return false;
        held_.push_back({QPointer<QObject>(receiver), std::unique_ptr<QEvent>(event->clone())});
        return true;
    }

    void deliver() {
        auto held = std::move(held_);
        held_.clear();
        for (auto& [receiver, event] : held)
            if (receiver)
                QCoreApplication::sendEvent(receiver, event.get());
    }

private:
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> held_;
};

InputHold& inputHold() {
    static InputHold* instance = [] {
        auto* hold = new InputHold;
        hold->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(hold);
        return hold;
    }();
    return *instance;
}

void runDeferredHandlers() {
    auto handlers = std::move(deferredHandlers());
    deferredHandlers().clear();
    for (auto& handler : handlers)
        handler();
}

} // namespace

void DoEvents() {
    WaitForNewWindowsPainted();
    if (QCoreApplication::instance() != nullptr)
        inputHold().deliver();
    runDeferredHandlers();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // The game never enters an event loop of its own, so unloaded windows are deleted here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (hook())
        hook()();
}

void SetDoEventsHook(std::function<void()> newHook) {
    hook() = std::move(newHook);
}

void ServeWindowSystem(int milliseconds) {
    if (milliseconds <= 0)
        return;
    const QDeadlineTimer deadline(milliseconds, Qt::PreciseTimer);
    inputHold();
    // The timer only wakes the wait at its deadline; waiting for more events sleeps until then or
    // until the window system has something to handle. Input is held by the filter rather than
    // left in the window system's queue: on X11 input set aside there is only taken up again
    // with the next event from the server.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    serving() = true;
    while (!deadline.hasExpired()) {
        const qint64 remaining = (deadline.remainingTimeNSecs() + 999'999) / 1'000'000;
        wake.start(int(std::max<qint64>(1, remaining)));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    serving() = false;
}

bool ServingWindowSystem() {
    return serving();
}

void RunHandler(std::function<void()> handler) {
    if (serving()) {
        deferredHandlers().push_back(std::move(handler));
        return;
    }
    handler();
}

} // namespace forms
