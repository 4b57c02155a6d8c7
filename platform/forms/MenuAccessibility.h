#pragma once
// How a pop-up menu and its items appear to a screen reader: as the toolkit's own menus do, but
// with each item read through the reading rule (Reading.h), so that an item's kanji reach
// the voice as words.

class QAccessibleInterface;
class QObject;

namespace forms::detail {

// The interface of a menu or of a menu's item; null for any other object.
QAccessibleInterface* MenuInterface(QObject* object);

} // namespace forms::detail
