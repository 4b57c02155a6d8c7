#pragma once
// Forms unloaded and kept for the next load of the same kind, with their native windows.
//
// A window that comes and goes many times a game (the smoke, the countdown digit) would otherwise
// make a native window at every load and destroy it at every unload: on X11 that is a window, its
// properties and its toolkit state each time, for a window whose place, outline and picture are
// all set afresh before it is shown anyway. A form of such a kind asks to be kept
// (WindowReuse::KeepForNextLoad); where the native frame keeps windows (NativeFrame.h), its
// unload hides it and puts it here instead of deleting it, and the next load of that kind takes
// it back, as a new form of that kind is. Unloaded, it is in no collection of loaded forms.

#include <typeinfo>

class QObject;

namespace forms::detail {

// Keeps an unloaded form for the next load of its kind.
void KeepSpare(QObject& form);
// A kept form of exactly this kind, taken out of the spares; null when there is none.
QObject* TakeSpare(const std::type_info& kind);

} // namespace forms::detail
