/*
 * Settles which Qt platform is in force and, when that is X11, tries the display before Qt does. A
 * non-empty option decides alone; the environment counts only without one. GivesWay holds the rule
 * for setting a Wayland choice aside, and PlatformChosen, PlatformNotice and DisplayProblem all go
 * by it, so the notice and the check agree on the outcome.
 */
#include "platform/forms/DisplayCheck.h"

#include "platform/forms/WindowSystemChoice.h"

#include <QStringList>

namespace forms {

QString DefaultPlatform() {
#if defined(Q_OS_LINUX)
    return QStringLiteral("xcb");
#else
    return QString();
#endif
}

bool NamesWayland(const QString& platforms) {
    // One Wayland entry anywhere in the list is enough: "xcb;wayland" counts as much as "wayland".
    for (const QString& entry : platforms.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // "wayland-egl:option=value" names the platform before the colon.
        if (entry.section(QLatin1Char(':'), 0, 0).trimmed().startsWith(QStringLiteral("wayland")))
            return true;
    }
    return false;
}

bool GivesWay(const QString& platforms) {
    // With no default to fall back on, a Wayland name stays in force.
    return NamesWayland(platforms) && !DefaultPlatform().isEmpty();
}

bool PlatformChosen(const QString& platformOption) {
    if (!platformOption.isEmpty())
        return !GivesWay(platformOption);
    // A given option never gets this far, even one that gives way.
    const QString environment = qEnvironmentVariable("QT_QPA_PLATFORM");
    return !environment.isEmpty() && !GivesWay(environment);
}

QString PlatformNotice(const QString& platformOption) {
    const QString environment = qEnvironmentVariable("QT_QPA_PLATFORM");
    QString named;
    if (!platformOption.isEmpty()) {
        if (!GivesWay(platformOption))
            return QString();
        named = QStringLiteral("-platform is \"") + platformOption;
    } else if (GivesWay(environment)) {
        named = QStringLiteral("QT_QPA_PLATFORM is \"") + environment;
    } else {
        return QString();
    }
    return QStringLiteral("zivo: ") + named +
           QStringLiteral("\", but zivo places its windows itself, which Wayland does not allow; "
                          "it runs on X11 (on a Wayland desktop: XWayland).");
}

QString DisplayProblem(const QString& platform, const QString& display) {
    if (!detail::SpeaksX11())
        return QString();
    // A Wayland platform of the option gives way to the default, as one of the environment does.
    QString chosen = GivesWay(platform) ? DefaultPlatform() : platform;
    // An environment value counts only if it is kept: "offscreen" is taken and ends the check
    // below, while "wayland" leaves chosen empty, so the default is tested.
    if (chosen.isEmpty() && PlatformChosen(chosen))
        chosen = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (chosen.isEmpty())
        chosen = DefaultPlatform();
    // "xcb:option=value" names the platform before the colon.
    if (chosen.section(QLatin1Char(':'), 0, 0) != QStringLiteral("xcb"))
        return QString();

    const QString why =
        QStringLiteral("zivo needs an X11 display (on a Wayland desktop: XWayland), "
                       "because it places its windows itself");
    // An empty DISPLAY reads the same as an unset one, so both end in the first message.
    const QString name = display.isEmpty() ? qEnvironmentVariable("DISPLAY") : display;
    if (name.isEmpty())
        return QStringLiteral("zivo: no X11 display: DISPLAY is not set; ") + why +
               QLatin1Char('.');
    // Qt's X11 platform aborts when it cannot connect; trying first lets the program say why.
    if (!detail::X11DisplayReachable(name))
        return QStringLiteral("zivo: cannot open the X11 display \"") + name +
               QStringLiteral("\"; ") + why + QLatin1Char('.');
    return QString();
}

} // namespace forms
