#pragma once
// A picture-box child control: a canvas inside a window, found again by its name.

#include "platform/forms/Canvas.h"

namespace forms {

enum class Appearance { Flat, ThreeD };
enum class BorderStyle { None, FixedSingle };

class PictureBox : public Canvas {
    Q_OBJECT
public:
    // A new picture box stands at (0, 0) of its parent, 32 by 32 pixels: large enough for the
    // 18-pixel balloon outline that keeps the default size. It has a 3-D single border until told
    // otherwise, as such controls have.
    PictureBox(QWidget* parent, const QString& name);

    QString Name() const { return objectName(); }
    Appearance GetAppearance() const { return appearance_; }
    void SetAppearance(Appearance appearance);
    BorderStyle GetBorderStyle() const { return border_; }
    void SetBorderStyle(BorderStyle border);
    bool Visible() const { return isVisibleTo(parentWidget()); }
    void SetVisible(bool visible) { setVisible(visible); }

protected:
    void paintDecoration(QPainter& painter) override;

private:
    Appearance appearance_ = Appearance::ThreeD;
    BorderStyle border_ = BorderStyle::FixedSingle;
};

} // namespace forms
