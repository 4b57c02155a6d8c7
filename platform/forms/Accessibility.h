#pragma once
// How the forms appear to assistive technology (AT-SPI on Linux, through Qt's accessibility).

#include "platform/forms/AccessibleRole.h"

class QComboBox;
class QLabel;
class QObject;
class QString;

namespace forms {

// Makes a text line a notice: a screen reader reads each new text that ShowText puts on it while
// it is shown, and the line itself when it appears.
void MakeNotice(QLabel& line);

// Shows the text on the line; a notice that is shown reads it out when it is a new one.
void ShowText(QLabel& line, const QString& text);

// Reads the shown notice out with this reading, while the line goes on showing its text; the
// reading stands until ShowText shows a new text.
void Tell(QLabel& line, const QString& reading);

// Reads every notice that is shown now out again, windows before the lines in them: what a
// screen reader started just now has missed.
void AnnounceShownNotices();

// Makes the list read the entry it opens on: screen readers read an entry when the player moves
// to it, and the one the list opens on had been reached before the list was open.
void ReadEntryWhenOpened(QComboBox& list);

// Reads a shown notice (a text window, a balloon or a notice line) out again, as it is now.
void Announce(QObject& notice);

namespace detail {

// Told of every notice read out again by Announce, for tests; none by default.
void SetAnnouncementObserver(void (*observer)(QObject& notice));

// Before the application is made: the toolkit's accessibility stays reachable for a screen
// reader that is started after the game.
void KeepAccessibleForLateScreenReaders();

// Makes Qt's accessibility describe forms by their role and name; done when the application
// object is configured. Idempotent.
void InstallFormAccessibility();

} // namespace detail
} // namespace forms
