#pragma once
// The catalogue's pictures by what they show. The game, the bench and the tests take picture
// numbers from here instead of writing them down. The game sees this header and not the
// catalogue itself; the engine checks the two against each other (mod_RGN_Data.cpp).

namespace rgn::pictures {

// The countdown digits 0 to 5 are the pictures of the same numbers.
constexpr int HighestCountdownDigit = 5;
constexpr int CountdownDigit(int value) {
    return value;
}

// The puff of smoke shrinks over five frames, from the largest.
constexpr int SmokeFrames = 5;
constexpr int SmokeFrame(int frame) {
    return 6 + frame;
}

// The scroll of each level (0 下, 1 中, 2 上); the first level's also stands at start-up.
constexpr int Scroll(int level) {
    return 11 + level;
}
constexpr int StartScroll = Scroll(0);

// The nine kinds of figure: three body shapes (0 ordinary, 1 stout, 2 slim) in three colours
// (0 black, 1 red, 2 grey). A kind is its shape's three colours after the shapes before it.
constexpr int FigureShapes = 3;
constexpr int FigureColours = 3;
constexpr int FigureKinds = FigureShapes * FigureColours;
constexpr int FigureKind(int shape, int colour) {
    return shape * FigureColours + colour;
}
constexpr int FigureShape(int kind) {
    return kind / FigureColours;
}
constexpr int FigureColour(int kind) {
    return kind % FigureColours;
}
constexpr int Figure(int kind) {
    return 14 + kind;
}
// The figure that stands alone on the taskbar.
constexpr int StandingFigure = Figure(0);

} // namespace rgn::pictures
