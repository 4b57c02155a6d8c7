#pragma once
// How the forms appear to assistive technology (AT-SPI on Linux, through Qt's accessibility).

namespace forms {

// What a window is to a screen reader.
enum class AccessibleRole {
    Window,  // a window that holds controls
    Picture, // a figure or a picture, read by its name
    Text,    // a window that shows a short text, such as a counter
    Balloon, // a speech balloon, read by its text
    Dialog,  // a framed dialog, read by its caption
};

namespace detail {

// Makes Qt's accessibility describe forms by their role and name. Idempotent.
void InstallFormAccessibility();

} // namespace detail
} // namespace forms
