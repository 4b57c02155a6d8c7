#include "platform/FileReplacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <filesystem>
#include <system_error>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <io.h>
#endif

namespace win32 {
namespace {

constexpr int randomDigits = 8;
const QString temporarySuffix = QStringLiteral(".tmp");

std::filesystem::path nativePath(const QString& path) {
#if defined(Q_OS_WIN)
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

QString temporaryNameFor(const QString& fileName) {
    const quint32 number = QRandomGenerator::system()->generate();
    return fileName + QLatin1Char('.') +
           QStringLiteral("%1").arg(number, randomDigits, 16, QLatin1Char('0')) + temporarySuffix;
}

// Until this returns the bytes may still be only in the system's cache.
bool flushToDisk(QFile& file) {
    if (!file.flush())
        return false;
#if defined(Q_OS_UNIX)
    return ::fsync(file.handle()) == 0;
#elif defined(Q_OS_WIN)
    return ::_commit(file.handle()) == 0;
#else
    return true;
#endif
}

// A rename is kept by the disk only once the folder that holds the name is flushed; without it
// a power cut can bring the old file back although the new one was reported stored.
void flushFolder(const QString& folder) {
#if defined(Q_OS_UNIX)
    const int descriptor =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
#else
    Q_UNUSED(folder);
#endif
}

} // namespace

FileReplacement ReplaceFileContents(const QString& path, const QByteArray& bytes) {
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    QFile temporary;
    bool created = false;
    // A name taken by someone else's file is tried again with another number.
    for (int attempt = 0; attempt < 8 && !created; ++attempt) {
        temporary.setFileName(QDir(folder).filePath(temporaryNameFor(info.fileName())));
        created = temporary.open(QIODevice::WriteOnly | QIODevice::NewOnly);
        if (!created && !QFileInfo::exists(temporary.fileName()))
            break;
    }
    if (!created)
        return {false, temporary.errorString()};

    const auto fail = [&temporary]() {
        FileReplacement failure{false, temporary.errorString()};
        temporary.close();
        temporary.remove();
        return failure;
    };
    // The new file keeps the old one's permissions, so that a file someone shared or protected
    // stays so.
    if (info.exists() && !temporary.setPermissions(QFile::permissions(path)))
        return fail();
    if (temporary.write(bytes) != bytes.size() || !flushToDisk(temporary))
        return fail();
    temporary.close();
    if (temporary.error() != QFileDevice::NoError)
        return fail();

    std::error_code error;
    std::filesystem::rename(nativePath(temporary.fileName()), nativePath(path), error);
    if (error) {
        temporary.remove();
        return {false, QString::fromLocal8Bit(error.message())};
    }
    flushFolder(folder);
    return {true, {}};
}

bool IsTemporaryNameOf(const QString& name, const QString& fileName) {
    const qsizetype length = fileName.size() + 1 + randomDigits + temporarySuffix.size();
    if (name.size() != length || !name.startsWith(fileName + QLatin1Char('.')) ||
        !name.endsWith(temporarySuffix))
        return false;
    for (qsizetype i = fileName.size() + 1; i < fileName.size() + 1 + randomDigits; ++i) {
        const QChar c = name[i];
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) &&
            !(c >= QLatin1Char('a') && c <= QLatin1Char('f')))
            return false;
    }
    return true;
}

void RemoveLeftoverTemporaries(const QString& path) {
    const QFileInfo info(path);
    // Temporaries can be removed only from a folder the program may change. Looking in no other
    // spares each start the reading of a system's folder of programs, thousands of entries long.
    if (!QFileInfo(info.absolutePath()).isWritable())
        return;
    const QDir folder(info.absolutePath());
    const QStringList names =
        folder.entryList({info.fileName() + QStringLiteral(".*") + temporarySuffix},
                         QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (IsTemporaryNameOf(name, info.fileName()) &&
            !QFileInfo(folder.filePath(name)).isSymLink())
            QFile::remove(folder.filePath(name));
    }
}

} // namespace win32
