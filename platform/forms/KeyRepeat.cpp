/*
 * Filters the key events of the whole application so that a held key repeats only in the control
 * that took its first press, and only if that control opted in through a dynamic property. First
 * presses are noted per key and forgotten at the real release; repeats are checked against that
 * note and otherwise swallowed.
 */
#include "platform/forms/KeyRepeat.h"

#include "platform/forms/NativeDesktop.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <map>

namespace forms {
namespace {

const char* const AcceptsRepeats = "zivoAcceptsKeyRepeats";

class RepeatGate final : public QObject {
public:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type != QEvent::KeyPress && type != QEvent::KeyRelease &&
             type != QEvent::ShortcutOverride) ||
            !receiver->isWidgetType())
            return false;
        const auto& key = static_cast<const QKeyEvent&>(*event);
        auto* control = static_cast<QWidget*>(receiver);
        if (!isRepeat(key)) {
            if (type == QEvent::KeyPress)
                notePress(key, control);
            else if (type == QEvent::KeyRelease)
                firstPresses_.erase(key.key());
            // First presses and real releases are only noted here, and still reach the control.
            return false;
        }
        const auto first = firstPresses_.find(key.key());
        const bool repeats = first != firstPresses_.end() && first->second.control == control &&
                             control->property(AcceptsRepeats).toBool();
        // Accepting matters as well as filtering: Qt would offer an ignored key event to the
        // parent widget next.
        if (!repeats)
            event->accept();
        return !repeats;
    }

private:
    static bool isRepeat(const QKeyEvent& key) {
        return key.isAutoRepeat() ||
               (key.type() != QEvent::KeyRelease &&
                CurrentNativeDesktop().IsRepeatedKeyPress(key.nativeScanCode(), key.timestamp()));
    }

    struct FirstPress {
        QPointer<QWidget> control;
        // Only compared, never dereferenced, as the event is gone after its delivery; the
        // timestamp tells apart a later event at the same address.
        const QKeyEvent* event;
        quint64 timestamp;
    };

    // A press a control leaves alone goes on to its parent: the key is the first control's.
    void notePress(const QKeyEvent& press, QWidget* control) {
        const FirstPress noted{control, &press, press.timestamp()};
        const auto [found, added] = firstPresses_.try_emplace(press.key(), noted);
        // The same event seen again is on its way up the parents, so the first control stays
        // noted; a different one is a new press and replaces the note.
        if (!added &&
            (found->second.event != &press || found->second.timestamp != press.timestamp()))
            found->second = noted;
    }

    // Keyed by the key, as the window system repeats only the one key held last.
    std::map<int, FirstPress> firstPresses_;
};

} // namespace

void AcceptKeyRepeats(QWidget& control) {
    control.setProperty(AcceptsRepeats, true);
}

void detail::GateKeyRepeats() {
    // Becomes null when the application deletes its child, so a later application gets a new gate.
    static QPointer<RepeatGate> gate;
    if (gate || QCoreApplication::instance() == nullptr)
        return;
    gate = new RepeatGate;
    gate->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(gate);
}

} // namespace forms
