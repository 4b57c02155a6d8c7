#pragma once
// The settings-file calls: a small reader and writer of Windows initialisation files
// ("[section]" lines and "key=value" lines). The file is opened anew by every call; nothing
// of it is kept in memory. Strings and the path are passed through as bytes.

#include "platform/Win32Types.h"

namespace win32 {

// Copies the value of key in section of the file, or defaultValue when the file, the section
// or the key is missing (an empty text when defaultValue is null), into buffer with a
// terminating NUL, cut to bufferSize - 1 bytes. Returns the number of bytes copied, not
// counting the NUL. A file that cannot be read, a directory in its place, or a binary file
// reads as missing. A null section or key copies an empty text (listing names is not
// supported).
DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue,
                               char* buffer, DWORD bufferSize, const char* fileName);

// Stores value under key in section, creating the file, the section or the key as needed and
// keeping every other line of the file as it was. A null value removes the key from the
// section; a null key removes the whole section. The file is replaced atomically (a temporary
// file in the same folder, flushed, then renamed over it); only when the folder refuses new
// files is an existing file rewritten in place. Returns non-zero on success and 0 when nothing
// could be stored: a null section or file name, a name or value that would not read back as
// one entry (a line break in it, for one), or a file that exists but cannot be read or is not
// a text file, which is then left untouched.
BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                const char* fileName);

} // namespace win32
