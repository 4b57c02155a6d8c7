#pragma once
// A settings path as the file system names it: the 8-bit name of the system's encoding, or the
// wide name on Windows.

#include <QFile>
#include <QString>
#include <QtGlobal>

#include <filesystem>

namespace settings {

inline std::filesystem::path NativePath(const QString& path) {
#if defined(Q_OS_WIN)
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

} // namespace settings
