#include "platform/forms/ScreenReader.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QTimer>

namespace forms {
namespace {

bool desktopSaysRunning = false;
std::optional<bool> runningForTests;
std::function<void()> startAction;

// How often the setting is asked again. The toolkit's bridge reads it once, at its start; the
// accessibility bus's service sends no news of its changes.
constexpr int FollowIntervalMs = 1000;
// A screen reader turned on by the desktop is started after the setting changes, and listens a
// moment later still.
constexpr int ListenDelayMs = 1500;

QDBusMessage settingRequest() {
    QDBusMessage request = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    request << QStringLiteral("org.a11y.Status") << QStringLiteral("ScreenReaderEnabled");
    return request;
}

bool runningFrom(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    return qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toBool();
}

void take(bool running) {
    const bool started = running && !desktopSaysRunning;
    desktopSaysRunning = running;
    if (started && startAction)
        QTimer::singleShot(ListenDelayMs, [] {
            if (ScreenReaderRunning() && startAction)
                startAction();
        });
}

void askAgain(QObject* owner) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(settingRequest(), 500), owner);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, owner,
                     [](QDBusPendingCallWatcher* call) {
                         take(runningFrom(call->reply()));
                         call->deleteLater();
                     });
}

// The toolkit tells a screen reader nothing until its bridge has joined the accessibility bus,
// which it does a moment after the start: what was shown before that is told again then.
class BridgeWatch final : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override {
        if (active)
            QTimer::singleShot(0, [] {
                if (startAction)
                    startAction();
            });
    }
};

} // namespace

bool ScreenReaderRunning() {
    return runningForTests.value_or(desktopSaysRunning);
}

void WhenScreenReaderStarts(std::function<void()> action) {
    startAction = std::move(action);
}

namespace detail {

void FollowScreenReader() {
    static QTimer* follower = nullptr;
    if (follower != nullptr)
        return;
    static BridgeWatch bridgeWatch;
    if (!QAccessible::isActive())
        QAccessible::installActivationObserver(&bridgeWatch);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Asked once at once, so that the first line-up already knows.
    desktopSaysRunning = runningFrom(bus.call(settingRequest(), QDBus::Block, 500));
    follower = new QTimer();
    QObject::connect(follower, &QTimer::timeout, follower, [] { askAgain(follower); });
    follower->start(FollowIntervalMs);
}

void SetScreenReaderRunningForTests(std::optional<bool> running) {
    runningForTests = running;
}

} // namespace detail
} // namespace forms
