#pragma once
// Whole files read and written byte for byte, for tests that look at what lands on disk.

#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include <string>

namespace testing_support {

// The file's bytes, or "<unreadable>" when it cannot be opened.
inline std::string FileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

// Makes bytes the whole content of the file; fails the test when that cannot be done.
inline void PutFile(const QString& path, const std::string& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
}

} // namespace testing_support
