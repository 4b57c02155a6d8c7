/*
 * Sets up a picture-box control and draws its border. The setters store a value and request a
 * repaint; paintDecoration reads both values at the next paint.
 */
#include "platform/forms/PictureBox.h"

#include <QPainter>

namespace forms {

PictureBox::PictureBox(QWidget* parent, const QString& name) : Canvas(parent) {
    setObjectName(name);
    setGeometry(0, 0, 32, 32);
}

void PictureBox::SetAppearance(Appearance appearance) {
    appearance_ = appearance;
    update();
}

void PictureBox::SetBorderStyle(BorderStyle border) {
    border_ = border;
    update();
}

void PictureBox::paintDecoration(QPainter& painter) {
    if (border_ == BorderStyle::None)
        return;
    const QRect edge = rect().adjusted(0, 0, -1, -1);
    if (appearance_ == Appearance::Flat) {
        painter.setPen(Qt::black);
        // drawRect puts its far lines at x + width and y + height: in a 32 by 32 box the 31 by 31
        // edge reaches pixel 31, the last.
        painter.drawRect(edge);
        return;
    }
    painter.setPen(QColor(128, 128, 128));
    painter.drawLine(edge.topLeft(), edge.topRight());
    painter.drawLine(edge.topLeft(), edge.bottomLeft());
    painter.setPen(Qt::white);
    // Drawn after the grey lines, so the corners shared with them end up white.
    painter.drawLine(edge.bottomLeft(), edge.bottomRight());
    painter.drawLine(edge.topRight(), edge.bottomRight());
}

} // namespace forms
