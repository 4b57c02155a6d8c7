#pragma once
// What a window is to a screen reader: a form keeps its role, and the accessibility layer
// (Accessibility.h) describes the form by it.

namespace forms {

enum class AccessibleRole {
    Window,  // a window that holds controls
    Picture, // a figure or a picture, read by its name
    Text,    // a window that shows a short text, such as a counter, read when it appears
    Balloon, // a speech balloon, read by its text when it appears
    Dialog,  // a framed dialog, read by its caption
};

} // namespace forms
