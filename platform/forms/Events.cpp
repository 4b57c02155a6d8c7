#include "platform/forms/Events.h"

#include "platform/forms/Form.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QWheelEvent>
#include <QPointer>
#include <QTimer>

#include <functional>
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
    // A key's shortcut override comes before its press, and controls act on it (an open list
    // chooses on Enter's): let through, it would overtake the keys held before it.
    case QEvent::ShortcutOverride:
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

// A copy of a pointer event shares its point with the pointing device's own, which the toolkit
// goes on rewriting (with later positions, or in device pixels on a scaled screen): a held click
// would land where the pointer is at delivery, not where it was pressed. Pointer events are
// therefore held as their values and made anew when delivered.
const QPointingDevice* deviceOr(const QPointer<const QPointingDevice>& device) {
    return device ? device.data() : QPointingDevice::primaryPointingDevice();
}

std::function<std::unique_ptr<QEvent>()> remade(const QEvent* event) {
    if (const auto* mouse = dynamic_cast<const QMouseEvent*>(event)) {
        return [type = mouse->type(), position = mouse->position(),
                scene = mouse->scenePosition(), global = mouse->globalPosition(),
                button = mouse->button(), buttons = mouse->buttons(),
                modifiers = mouse->modifiers(), device = QPointer(mouse->pointingDevice())] {
            return std::make_unique<QMouseEvent>(type, position, scene, global, button, buttons,
                                                 modifiers, deviceOr(device));
        };
    }
    if (const auto* wheel = dynamic_cast<const QWheelEvent*>(event)) {
        return [position = wheel->position(), global = wheel->globalPosition(),
                pixels = wheel->pixelDelta(), angle = wheel->angleDelta(),
                buttons = wheel->buttons(), modifiers = wheel->modifiers(),
                phase = wheel->phase(), inverted = wheel->inverted(), source = wheel->source(),
                device = QPointer(wheel->pointingDevice())] {
            return std::make_unique<QWheelEvent>(position, global, pixels, angle, buttons,
                                                 modifiers, phase, inverted, source,
                                                 deviceOr(device));
        };
    }
    return [copy = std::shared_ptr<QEvent>(event->clone())] {
        return std::unique_ptr<QEvent>(copy->clone());
    };
}

// User input that reaches the program during a wait, whichever way it comes (from the window
// system, posted or sent by other code): kept in order, with its receiver, for the next DoEvents.
class InputHold final : public QObject {
public:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (!serving() || !isUserInput(receiver, event->type()))
            return false;
        held_.push_back({QPointer<QObject>(receiver), remade(event)});
        return true;
    }

    void deliver() {
        auto held = std::move(held_);
        held_.clear();
        for (auto& [receiver, make] : held)
            if (receiver) {
                const std::unique_ptr<QEvent> event = make();
                QCoreApplication::sendEvent(receiver, event.get());
            }
    }

private:
    std::vector<std::pair<QPointer<QObject>, std::function<std::unique_ptr<QEvent>()>>> held_;
};

InputHold& inputHold() {
    static InputHold* instance = [] {
        auto* hold = new InputHold;
        hold->setParent(QCoreApplication::instance());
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
    FinishHeldHides();
    // The hold sees input first, before filters installed after it (the accessibility bridge
    // takes key presses and sends them on later), so that the keys it holds keep their order.
    QCoreApplication::instance()->installEventFilter(&inputHold());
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
