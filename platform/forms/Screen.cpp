#include "platform/forms/Screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace forms::Screen {
namespace {

const QScreen* primary() {
    return QGuiApplication::primaryScreen();
}

constexpr float TwipsPerInch = 1440.0f;

} // namespace

float TwipsPerPixelX() {
    const QScreen* screen = primary();
    return screen ? TwipsPerInch / float(screen->logicalDotsPerInchX()) : 15.0f;
}

float TwipsPerPixelY() {
    const QScreen* screen = primary();
    return screen ? TwipsPerInch / float(screen->logicalDotsPerInchY()) : 15.0f;
}

float Width() {
    const QScreen* screen = primary();
    return screen ? float(screen->geometry().width()) * TwipsPerPixelX() : 0.0f;
}

double DevicePixelRatio() {
    const QScreen* screen = primary();
    return screen ? screen->devicePixelRatio() : 1.0;
}

int LogicalDotsPerInch() {
    const QScreen* screen = primary();
    return screen ? int(screen->logicalDotsPerInchY() + 0.5) : 96;
}

} // namespace forms::Screen
