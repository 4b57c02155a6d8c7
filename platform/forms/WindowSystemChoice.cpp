#include "platform/forms/WindowSystemChoice.h"

#include "platform/forms/NativeDesktop.h"
#include "platform/forms/ToolkitDesktop.h"

#include <QApplication>
#include <QObject>
#include <QString>

#include <memory>
#include <utility>

// Defined for this file alone when the X11 room is built: here is where it is chosen.
#if defined(ZIVO_HAVE_X11_ROOM)
#include "platform/forms/x11/Open.h"
#endif

namespace forms {
namespace {

NativeDesktop* opened = nullptr;

// Holds the opened desktop as a child of the application object, so that it goes with the
// application, and the toolkit's own desktop serves whatever runs after.
class OpenedDesktop final : public QObject {
public:
    OpenedDesktop(std::unique_ptr<NativeDesktop> desktop, QObject* application)
        : QObject(application), desktop_(std::move(desktop)) {
        opened = desktop_.get();
    }
    ~OpenedDesktop() override { opened = nullptr; }

private:
    std::unique_ptr<NativeDesktop> desktop_;
};

} // namespace

NativeDesktop& CurrentNativeDesktop() {
    static detail::ToolkitDesktop toolkit;
    return opened != nullptr ? *opened : toolkit;
}

void detail::OpenNativeDesktop(QApplication& application) {
    if (opened != nullptr)
        return;
#if defined(ZIVO_HAVE_X11_ROOM)
    if (std::unique_ptr<NativeDesktop> room = x11::OpenDesktop())
        new OpenedDesktop(std::move(room), &application);
#else
    Q_UNUSED(application);
#endif
}

bool detail::SpeaksX11() {
#if defined(ZIVO_HAVE_X11_ROOM)
    return true;
#else
    return false;
#endif
}

bool detail::X11DisplayReachable(const QString& name) {
#if defined(ZIVO_HAVE_X11_ROOM)
    return x11::DisplayReachable(name.toLocal8Bit());
#else
    Q_UNUSED(name);
    return false;
#endif
}

} // namespace forms
