/*
 * Builds a small fixed-size dialog with an icon, two lines of text and an OK button, and draws a
 * rule across its own surface beneath them. The constructor lays everything out once, in twips,
 * while showEvent centres the box each time it is shown. The button and the Enter keys both end in
 * Command1_Click, which unloads the form.
 */
#include "game/frm_Version.h"

#include "game/modFunction_Readings.h"
#include "game/modFunction_Texts.h"

#include "rgn/mod_RGN_UserFunction.h"

#include "platform/forms/Controls.h"
#include "platform/forms/Fonts.h"
#include "platform/forms/Screen.h"

#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace game {
namespace {

const char* const IconResource = ":/pictures/zivo.ico";

} // namespace

frm_Version::frm_Version() : Form(QStringLiteral("frm_Version"), forms::FormStyle::FixedDialog) {
    SetCaption(TextOf(Text::AboutBoxCaption));
    setWindowIcon(QIcon(QString::fromLatin1(IconResource)));
    // At 15 twips to the pixel this is 263 by 75 pixels.
    setFixedSize(rgn::TwipsToPixelsX(3945), rgn::TwipsToPixelsY(1125));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The 32 pixels match the control's 480 twips at 15 twips to the pixel.
    Image1->setPixmap(QIcon(QString::fromLatin1(IconResource)).pixmap(32, 32));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    forms::PlaceControl(Image1, 180, 225, 480, 480);
    Image1->setAccessibleName(TextOf(Text::IconName));

    Label3 = new QLabel(TextOf(Text::MakerName), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    // The label shows the written name, while a screen reader is given its reading.
    Label3->setAccessibleName(ReadingOf(TextOf(Text::MakerName)));
    Label3->setFont(forms::MakeFont(QStringLiteral("ＭＳ Ｐ明朝"), 9.0, true));
    forms::PlaceControl(Label3, 915, 150, 2535, 285);

    Label2_1 = new QLabel(VersionLine(), this);
    Label2_1->setObjectName(QStringLiteral("Label2(1)"));
    Label2_1->setFont(forms::MakeFont(QStringLiteral("Times New Roman"), 9.75, true));
    forms::PlaceControl(Label2_1, 1320, 525, 1515, 285);

    Command1 = new QPushButton(TextOf(Text::OkButton), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setFont(forms::UiFont(9.0));
    Command1->setDefault(true);
    forms::PlaceControl(Command1, 3075, 480, 795, 345);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    setAccessibleDescription(AboutBoxDescription());

    drawEngravedRule();
}

void frm_Version::drawEngravedRule() {
    // Three lines across the whole box below the version: a white one, a dark one two pixels
    // wide, and a white one again over its upper row.
    SetAutoRedraw(true);
    Cls();
    const float twipsY = forms::Screen::TwipsPerPixelY();
    const win32::COLORREF white = win32::RGB(255, 255, 255);
    const win32::COLORREF dark = win32::RGB(0, 0, 0);
    // The ends lie beyond the box's width of 3945 twips on both sides, so the rule meets both
    // edges and the excess is clipped.
    Line(-135, 870, 10330, 870, white);
    // At 15 twips to the pixel, 885 - twipsY is 870: the dark lines fill rows 58 and 59, and the
    // last white line takes row 58 back. Drawn in another order, the white row would be lost.
    Line(-45, 885 - twipsY, 10330, 885 - twipsY, dark);
    Line(-45, 885, 10330, 885, dark);
    Line(-60, 870, 10330, 870, white);
}

void frm_Version::Command1_Click() {
    Unload();
}

void frm_Version::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // click() emits the clicked signal, so the key takes the same path as the mouse.
        Command1->click();
        return;
    case Qt::Key_Escape:
        // Esc does not close the box.
        event->accept();
        return;
    default:
        Form::keyPressEvent(event);
    }
}

void frm_Version::showEvent(QShowEvent* event) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // The frame may not be known yet at this point; expandedTo keeps the size from falling
        // below the client area.
        const QSize outer = frameGeometry().size().expandedTo(size());
        // Adding the area's corner keeps this right for a screen that does not start at 0, 0. For
        // a width of 1920 and a box of 263, the offset is 828, the remainder dropped.
        move(area.left() + (area.width() - outer.width()) / 2,
             area.top() + (area.height() - outer.height()) / 2);
    }
    Form::showEvent(event);
}

} // namespace game
