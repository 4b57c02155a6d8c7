#pragma once
// A recorder of mixed frames: it samples, every few milliseconds, each window of a program on an
// X server (its bounding shape and the screen's pixels inside it, read in one moment under a
// server grab), and tells whether the frame is whole: the shape is made of the outlines of
// pictures, each placed where the screen shows exactly that picture inside it. A frame where an
// outline holds pixels of another picture, or of what lies beneath, is mixed.
//
// Windows that never show a whole frame (a panel with controls on it, the balloon with its text)
// are not pictures and are reported apart, unjudged.

#include <QImage>
#include <QRegion>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace x11test {

// The pictures a frame may be made of: their outlines (picture pixels) and pixels.
struct PictureCatalogue {
    std::vector<QRegion> outlines;
    std::vector<QImage> pictures;
};
// The game's pictures, from the engine's region records and the pictures folder.
PictureCatalogue GamePictures(const std::string& picturesFolder);

// Which pictures make up `shape`, given the screen's pixels over its bounding rectangle
// (`pixels`, whose top-left is the shape's bounding rectangle's top-left); empty when the frame
// is not whole. `hidden` is the part of the shape that other windows cover.
std::vector<int> WholeFrame(const QRegion& shape, const QImage& pixels, const QRegion& hidden,
                            const PictureCatalogue& catalogue);

struct WindowRecord {
    int samples = 0;
    int whole = 0;
    int mixed = 0;
    int changes = 0; // samples that differ from the one before
    std::string lastState;
    std::vector<std::string> mixedFrames; // the first few, described
};

class FrameRecorder {
public:
    FrameRecorder(xcb_connection_t* connection, xcb_window_t root, std::uint32_t pid,
                  PictureCatalogue catalogue);
    // Takes one sample of every viewable window of the program.
    void Sample();
    int Samples() const { return samples_; }
    const std::map<xcb_window_t, WindowRecord>& Windows() const { return windows_; }
    // Mixed frames over the windows that showed a whole frame at least once.
    int MixedFrames() const;
    // A table of the windows that were judged, and a count of those that were not.
    std::string Report() const;

private:
    std::uint32_t pidOf(xcb_window_t window);

    xcb_connection_t* connection_;
    xcb_window_t root_;
    std::uint32_t pid_;
    PictureCatalogue catalogue_;
    xcb_atom_t pidAtom_ = 0;
    std::map<xcb_window_t, std::uint32_t> pids_;
    std::map<xcb_window_t, WindowRecord> windows_;
    int samples_ = 0;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

} // namespace x11test
