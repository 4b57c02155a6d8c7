#include "platform/forms/Events.h"

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/KeyRepeat.h"
#include "platform/forms/NativeDesktop.h"

#include <QApplication>
#include <QBasicTimer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPointingDevice>
#include <QTimerEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>
#include <utility>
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

// Set as a wait ends: its last pass has just handled what the window system had sent.
bool& servedJustNow() {
    static bool instance = false;
    return instance;
}

// Ends a wait for more events at its deadline. There is one, made once: a wait of the game costs
// the window system's check and this timer's start and stop, not a timer object made and
// destroyed at every wake-up.
class WaitEnd final : public QObject {
public:
    void Start(int milliseconds) { timer_.start(milliseconds, Qt::PreciseTimer, this); }
    bool Pending() const { return timer_.isActive(); }
    void Stop() { timer_.stop(); }

protected:
    void timerEvent(QTimerEvent* event) override {
        if (event->timerId() == timer_.timerId())
            timer_.stop();
    }

private:
    QBasicTimer timer_;
};

WaitEnd& waitEnd() {
    static WaitEnd* instance = [] {
        auto* end = new WaitEnd;
        end->setParent(QCoreApplication::instance());
        return end;
    }();
    return *instance;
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

// A copy of a pointer event shares its point with the pointing device's own, which the toolkit
// goes on rewriting (with later positions, or in device pixels on a scaled screen): a held click
// would land where the pointer is at delivery, not where it was pressed. Pointer events are
// therefore held as their values and made anew when delivered.
const QPointingDevice* deviceOr(const QPointer<const QPointingDevice>& device) {
    return device ? device.data() : QPointingDevice::primaryPointingDevice();
}

std::function<std::unique_ptr<QEvent>()> remade(const QEvent* event) {
    if (const auto* mouse = dynamic_cast<const QMouseEvent*>(event)) {
        return
            [type = mouse->type(), position = mouse->position(), scene = mouse->scenePosition(),
             global = mouse->globalPosition(), button = mouse->button(), buttons = mouse->buttons(),
             modifiers = mouse->modifiers(), device = QPointer(mouse->pointingDevice())] {
                return std::make_unique<QMouseEvent>(type, position, scene, global, button, buttons,
                                                     modifiers, deviceOr(device));
            };
    }
    if (const auto* wheel = dynamic_cast<const QWheelEvent*>(event)) {
        return
            [position = wheel->position(), global = wheel->globalPosition(),
             pixels = wheel->pixelDelta(), angle = wheel->angleDelta(), buttons = wheel->buttons(),
             modifiers = wheel->modifiers(), phase = wheel->phase(), inverted = wheel->inverted(),
             source = wheel->source(), device = QPointer(wheel->pointingDevice())] {
                return std::make_unique<QWheelEvent>(position, global, pixels, angle, buttons,
                                                     modifiers, phase, inverted, source,
                                                     deviceOr(device));
            };
    }
    return [copy = std::shared_ptr<QEvent>(event->clone())] {
        return std::unique_ptr<QEvent>(copy->clone());
    };
}

// The widget that stands for a top-level window.
QWidget* widgetOf(QObject* object) {
    if (auto* widget = qobject_cast<QWidget*>(object))
        return widget;
    if (auto* window = qobject_cast<QWindow*>(object))
        for (QWidget* topLevel : QApplication::topLevelWidgets())
            if (topLevel->windowHandle() == window)
                return topLevel;
    return nullptr;
}

// The control an input event sent to the receiver reaches: a window's pointer input goes to the
// control under the pointer (an open pop-up takes it all), its keys to its focused control.
QWidget* targetOf(QObject* receiver, const QEvent* event) {
    if (receiver == nullptr)
        return nullptr;
    if (receiver->isWidgetType())
        return static_cast<QWidget*>(receiver);
    QWidget* top = widgetOf(receiver);
    if (top == nullptr)
        return nullptr;
    if (QWidget* popup = QApplication::activePopupWidget())
        top = popup;
    if (dynamic_cast<const QKeyEvent*>(event) != nullptr)
        return top->focusWidget() != nullptr ? top->focusWidget() : top;
    if (const auto* pointer = dynamic_cast<const QSinglePointEvent*>(event)) {
        const QPoint local = top->mapFromGlobal(pointer->globalPosition().toPoint());
        QWidget* under = top->childAt(local);
        return under != nullptr ? under : top;
    }
    return top;
}

// User input that reaches the program during a wait, whichever way it comes (from the window
// system, posted or sent by other code): kept in order for the next DoEvents, each event with the
// control it was made on. A press is the control's under the pointer then, a key the focused
// control's; at delivery an event whose control is no longer shown and enabled, or no longer the
// one the event would reach, is dropped, and a release, move or double click follows its press.
//
// Keys are held after every application-wide filter: the accessibility bridge is one, and it
// offers each key to a screen reader first, then sends on the keys the reader leaves alone.
class InputHold final : public QObject {
public:
    // The application-wide filter: holds pointer input, and puts the key hold on each receiver
    // of keys, so that keys are seen there once the other filters have let them through.
    bool eventFilter(QObject* receiver, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
            receiver->installEventFilter(&keys_);
            return false;
        }
        // A key's shortcut override comes straight from the window system, ahead of the key
        // itself, which a screen reader may still keep: it is made anew when its key is
        // delivered.
        if (type == QEvent::ShortcutOverride)
            return serving();
        if (!isUserInput(receiver, type))
            return false;
        if (!serving()) {
            notePress(event, true);
            return false;
        }
        hold(receiver, event);
        return true;
    }

    void deliver() {
        auto held = std::move(held_);
        held_.clear();
        QWidget* focusMovedTo = nullptr;
        for (Held& input : held) {
            if (!input.receiver)
                continue;
            const std::unique_ptr<QEvent> event = input.make();
            QWidget* focusBefore = QApplication::focusWidget();
            if (!stillAimed(input, event.get(), focusMovedTo)) {
                notePress(event.get(), false);
                continue;
            }
            notePress(event.get(), true);
            if (event->type() == QEvent::KeyPress) {
                sendShortcutOverride(input.receiver, static_cast<const QKeyEvent&>(*event));
                // The override may have done the key's work and closed its control (an open
                // list chooses on Enter's and closes): the press would be taken a second time.
                if (input.receiver && ShownAndEnabled(input.target))
                    QCoreApplication::sendEvent(input.receiver, event.get());
            } else {
                QCoreApplication::sendEvent(input.receiver, event.get());
            }
            if (QApplication::focusWidget() != focusBefore)
                focusMovedTo = QApplication::focusWidget();
        }
    }

private:
    struct Held {
        QPointer<QObject> receiver;
        QPointer<QWidget> target; // the control the input was made on
        std::function<std::unique_ptr<QEvent>()> make;
    };

    // The key hold proper, on each object that receives keys.
    class KeyHold final : public QObject {
    public:
        explicit KeyHold(InputHold& owner) : owner_(owner) {}
        bool eventFilter(QObject* receiver, QEvent* event) override {
            if (!serving() ||
                (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
                return false;
            owner_.hold(receiver, event);
            return true;
        }

    private:
        InputHold& owner_;
    };

    void hold(QObject* receiver, const QEvent* event) {
        held_.push_back({QPointer<QObject>(receiver), QPointer<QWidget>(targetOf(receiver, event)),
                         remade(event)});
    }

    // The press a release, move or double click belongs to was delivered or dropped.
    void notePress(const QEvent* event, bool delivered) {
        if (event->type() == QEvent::MouseButtonPress)
            pressDelivered_ = delivered;
    }

    bool stillAimed(const Held& input, const QEvent* event, QWidget* focusMovedTo) const {
        const QEvent::Type type = event->type();
        if (type == QEvent::Close)
            return true;
        // The toolkit sends the rest of a click to the control that took its press.
        const auto* mouse = dynamic_cast<const QMouseEvent*>(event);
        if (type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick ||
            (type == QEvent::MouseMove && mouse != nullptr && mouse->buttons() != Qt::NoButton))
            return pressDelivered_;
        if (!ShownAndEnabled(input.target))
            return false;
        // The toolkit decides again, at delivery, which control a window's input goes to: it
        // must be the one the input was made on. A key may also go where the held keys and
        // clicks before it moved the focus.
        QWidget* now = targetOf(input.receiver, event);
        if (now == input.target)
            return true;
        return (type == QEvent::KeyPress || type == QEvent::KeyRelease) && now == focusMovedTo &&
               ShownAndEnabled(now);
    }

    // Controls act on a key's shortcut override before its press, as the window system has it.
    static void sendShortcutOverride(QObject* receiver, const QKeyEvent& press) {
        QWidget* focused = targetOf(receiver, &press);
        if (focused == nullptr)
            return;
        QKeyEvent override(QEvent::ShortcutOverride, press.key(), press.modifiers(),
                           press.nativeScanCode(), press.nativeVirtualKey(),
                           press.nativeModifiers(), press.text(), press.isAutoRepeat(),
                           press.count());
        override.setTimestamp(press.timestamp());
        QCoreApplication::sendEvent(focused, &override);
    }

    KeyHold keys_{*this};
    std::vector<Held> held_;
    bool pressDelivered_ = true;
};

InputHold& inputHold() {
    static InputHold* instance = [] {
        auto* hold = new InputHold;
        hold->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(hold);
        // Seen before the hold, so that a repeat is judged where it is delivered.
        detail::GateKeyRepeats();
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
    // Right after a wait, whose last pass took everything the window system had sent, another
    // pass would find nothing new at the cost of a poll: what the program posted and asked since
    // is sent now, and what the server sends from now on is taken by the next pass.
    if (std::exchange(servedJustNow(), false)) {
        QCoreApplication::sendPostedEvents();
        CurrentNativeDesktop().Flush();
    } else {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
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
    inputHold();
    // The timer only wakes the wait at its deadline; waiting for more events sleeps until then or
    // until the window system has something to handle. Input is held by the filter rather than
    // left in the window system's queue: on X11 input set aside there is only taken up again
    // with the next event from the server.
    WaitEnd& end = waitEnd();
    servedJustNow() = false;
    serving() = true;
    while (!deadline.hasExpired()) {
        if (!end.Pending()) {
            const qint64 remaining = (deadline.remainingTimeNSecs() + 999'999) / 1'000'000;
            end.Start(int(std::max<qint64>(1, remaining)));
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    end.Stop();
    serving() = false;
    servedJustNow() = true;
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
