// The reference of the player's benchmark: a small Qt program shaped like the game at rest, with
// three borderless windows cut to outlines (a figure, a panel with a label, a balloon), shown at
// start-up, and a timer that wakes it 10 times a second and does nothing, as a game waiting for
// its player in 100 ms steps does. It runs until it is stopped.

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {

class ShapedWindow : public QWidget {
public:
    ShapedWindow(QSize size, QColor colour) : colour_(colour) {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint |
                       Qt::X11BypassWindowManagerHint);
        resize(size);
        setMask(QRegion(rect(), QRegion::Ellipse));
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour_); }

private:
    QColor colour_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication application(argc, argv);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint bottom(screen.center().x(), screen.bottom());
    ShapedWindow figure(QSize(32, 38), Qt::black);
    ShapedWindow panel(QSize(160, 53), QColor(192, 192, 192));
    ShapedWindow balloon(QSize(200, 18), Qt::white);
    auto* label = new QLabel(QStringLiteral("・・・"), &panel);
    label->move(40, 30);
    figure.move(bottom - QPoint(16, 38));
    panel.move(bottom - QPoint(80, 38 + 27 + 53));
    balloon.move(bottom - QPoint(-16, 38 + 18));
    figure.show();
    panel.show();
    balloon.show();
    QTimer wakeUps;
    QObject::connect(&wakeUps, &QTimer::timeout, [] {});
    wakeUps.start(100);
    return application.exec();
}
