// The talk balloon: a window cut to two rounded ends and a body strip, with a black frame control
// cut to the ends' outlines, two black lines along the body and one line of text.

#include "rgn/mod_RGN_Data.h"
#include "rgn/mod_RGN_Proc.h"
#include "rgn/mod_RGN_UserFunction.h"

#include "platform/win32/Win32.h"
#include "platform/forms/Events.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Screen.h"

namespace rgn {

using namespace win32;

// Makes a balloon around a measured line of text. MakeRGNTalkWindow fills the balloon region store
// on first use, sizes the window from the text width, and takes from layoutOf the pieces and
// offsets for the tail's side. The ends are cut into the window and their outlines into the frame
// control through MakeRGNWindowEx; the body strip is then merged into the window's shape, and the
// text is printed before the window is moved and shown.
bool TalkRegionDataReady = false;

namespace {

const QString FrameControlName = QStringLiteral("MakeRGNTalkWindowWaku");

// Balloon pieces.
using catalogue::LeftEnd;
using catalogue::LeftEndWithTail;
using catalogue::RightEnd;
using catalogue::RightEndWithTail;
constexpr int LeftEndWithTailOutline = catalogue::OutlineOf(LeftEndWithTail);
constexpr int RightEndOutline = catalogue::OutlineOf(RightEnd);
constexpr int LeftEndOutline = catalogue::OutlineOf(LeftEnd);
constexpr int RightEndWithTailOutline = catalogue::OutlineOf(RightEndWithTail);

constexpr float BalloonHeight = 270; // 18 pixels at 15 twips per pixel
constexpr float EndWithTailWidth = 120;
constexpr float EndWidth = 105;

// Piece numbers and twip measures for one tail side. The ends shape the window, the outlines shape
// the frame control.
struct SideLayout {
    int firstEnd;
    int secondEnd;
    float secondEndOffset; // twips beyond the text width
    int firstOutline;
    int secondOutline;
    float secondOutlineOffset;
    int bodyLeftTwips; // the body rectangle's left edge
    float lineStart;
};

const SideLayout* layoutOf(int side) {
    // The second end starts where the first end and the text stop. For a text 600 twips wide the
    // window is 825: with the tail left the right end starts at 720 and has 105 left, with the
    // tail right it starts at 705 and has 120.
    static const SideLayout tailLeft{LeftEndWithTail, RightEnd, 120, LeftEndWithTailOutline,
                                     RightEndOutline, 120,      120, 120};
    static const SideLayout tailRight{
        LeftEnd, RightEndWithTail, 105, LeftEndOutline, RightEndWithTailOutline, 118, 105, 105};
    if (side == 0)
        return &tailLeft;
    if (side == 1)
        return &tailRight;
    return nullptr;
}

forms::PictureBox& frameControl(forms::Form& window) {
    // A balloon made again on the same window reuses its frame control.
    if (forms::PictureBox* existing = window.PictureBoxNamed(FrameControlName))
        return *existing;
    return *window.AddPictureBox(FrameControlName);
}

} // namespace

// The given y is the balloon's bottom edge. The given x is its left edge, or its right edge when
// side is 1.
void MakeRGNTalkWindow(forms::Form& window, const QString& text, float x, float y, int side) {
    window.Cls();
    if (!TalkRegionDataReady) {
        InitTalkRGNData();
        TalkRegionDataReady = true;
    }
    y -= BalloonHeight;

    window.SetCaption(QStringLiteral("MakeRGNTalkWindowTitle"));
    window.SetFontName(QStringLiteral("ＭＳ Ｐゴシック"));
    window.SetFontSize(8.25);

    // Measured after the font is set, because the window's width and the offsets of the second end
    // depend on it.
    const float textWidth = window.TextWidth(text);
    window.SetWidth(textWidth + EndWithTailWidth + EndWidth);
    window.SetHeight(BalloonHeight);

    const int twipsPerPixelX = RoundToInt32(forms::Screen::TwipsPerPixelX());
    const int twipsPerPixelY = RoundToInt32(forms::Screen::TwipsPerPixelY());

    forms::PictureBox& frame = frameControl(window);
    frame.SetWidth(textWidth + EndWithTailWidth + EndWidth);
    frame.SetAppearance(forms::Appearance::Flat);
    frame.SetBackColor(0);
    frame.SetBorderStyle(forms::BorderStyle::None);
    frame.SetAutoRedraw(true);
    frame.SetVisible(true);

    window.SetBackColor(RGB(255, 255, 255));

    HRGN body = 0;
    // The pixel size is a divisor below, so zero skips the shaping. In that case, or for an
    // unknown side, body stays 0 and the window ends up with no shape.
    if (const SideLayout* layout = layoutOf(side); layout != nullptr && twipsPerPixelX != 0) {
        MakeRGNWindowEx(layout->firstEnd, window, StepShape, 0, 0, false);
        MakeRGNWindowEx(layout->secondEnd, window, StepShape, textWidth + layout->secondEndOffset,
                        0, true);
        // Whole pixels from here: at 15 twips per pixel and a text of 600, a left tail gives 8 to
        // 48. Right and bottom edges are exclusive, so the strip covers rows 1 to 15.
        const int left = layout->bodyLeftTwips / twipsPerPixelX;
        const int right = RoundToInt32(textWidth) / twipsPerPixelX + 120 / twipsPerPixelX;
        body = CreateRectRgn(left, 1, right, 16);
        MakeRGNWindowEx(layout->firstOutline, frame, StepShape, 0, 0, false);
        MakeRGNWindowEx(layout->secondOutline, frame, StepShape,
                        textWidth + layout->secondOutlineOffset, 0, true);

        // Drawn after the shaping, since every MakeRGNWindowEx call clears its canvas. At 15 twips
        // per pixel the lines lie at 15 and 225 twips, rows 1 and 15, the strip's first and last.
        const float width = window.Width();
        const float height = window.Height();
        window.Line(layout->lineStart, float(twipsPerPixelY), width - EndWidth,
                    float(twipsPerPixelY), 0);
        window.Line(layout->lineStart, height - 3.0f * float(twipsPerPixelY), width - EndWidth,
                    height - 3.0f * float(twipsPerPixelY), 0);
    }

    // GetWindowRgn copies into an existing region, so an empty one is made to receive the joined
    // ends.
    const HRGN scratch = CreateRectRgn(0, 0, 0, 0);
    GetWindowRgn(window.hWnd(), scratch);
    CombineRgn(body, scratch, body, RGN_OR);
    DeleteObject(scratch);
    // On success the system owns body; it is deleted here only when refused.
    if (SetWindowRgn(window.hWnd(), body, -1) == 0 && body != 0)
        DeleteObject(body);

    if (side == 1)
        x -= window.Width();

    window.SetForeColor(0);
    window.SetCurrentX(128);
    window.SetCurrentY(52);
    window.Print(text);
    window.SetAccessibleText(text);

    window.Move(x, y);
    window.Show();
    forms::DoEvents();
}

} // namespace rgn
