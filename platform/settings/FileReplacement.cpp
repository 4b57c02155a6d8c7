#include "platform/settings/FileReplacement.h"

#include "platform/settings/FileSystemCalls.h"
#include "platform/settings/WriteLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace settings {
namespace {

constexpr int randomDigits = 8;
const QString temporarySuffix = QStringLiteral(".tmp");

QString temporaryNameFor(const QString& fileName) {
    const quint32 number = QRandomGenerator::system()->generate();
    return fileName + QLatin1Char('.') +
           QStringLiteral("%1").arg(number, randomDigits, 16, QLatin1Char('0')) + temporarySuffix;
}

} // namespace

FileReplacement ReplaceFileContents(const QString& path, const QByteArray& bytes) {
    return ReplaceFileContents(path, [&bytes](const auto& put, QString&) {
        return put(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    });
}

FileReplacement ReplaceFileContents(const QString& path, const ContentWriter& write,
                                    const ContentCheck& check) {
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    QFile temporary;
    bool created = false;
    // A name taken by someone else's file is tried again with another number.
    for (int attempt = 0; attempt < 8 && !created; ++attempt) {
        temporary.setFileName(QDir(folder).filePath(temporaryNameFor(info.fileName())));
        created = temporary.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered);
        if (!created && !QFileInfo::exists(temporary.fileName()))
            break;
    }
    if (!created)
        return {false, temporary.errorString()};

    FileSystemCalls& calls = CurrentFileSystemCalls();
    QString reason;
    const auto fail = [&temporary, &reason]() {
        temporary.close();
        temporary.remove();
        return FileReplacement{false, reason};
    };
    // The new file keeps the old one's permissions, so that a file someone shared or protected
    // stays so.
    if (info.exists() && !temporary.setPermissions(QFile::permissions(path))) {
        reason = temporary.errorString();
        return fail();
    }
    bool written = true;
    const auto put = [&](std::string_view bytes) {
        written = written && calls.write(temporary, bytes, reason);
        return written;
    };
    if (!write(put, reason) || !written || !calls.flush(temporary, reason))
        return fail();
    temporary.close();
    if (temporary.error() != QFileDevice::NoError) {
        reason = temporary.errorString();
        return fail();
    }
    if (check && !check(temporary.fileName(), reason))
        return fail();
    if (!calls.rename(temporary.fileName(), path, reason))
        return fail();
    // The new file is in place; a folder that cannot be flushed cannot undo that.
    QString ignored;
    calls.flushFolder(folder, ignored);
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

namespace {

QStringList leftoverTemporaries(const QDir& folder, const QString& fileName) {
    QStringList leftovers;
    const QStringList names = folder.entryList({fileName + QStringLiteral(".*") + temporarySuffix},
                                               QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (IsTemporaryNameOf(name, fileName) && !QFileInfo(folder.filePath(name)).isSymLink())
            leftovers.append(folder.filePath(name));
    }
    return leftovers;
}

} // namespace

void RemoveLeftoverTemporaries(const QString& path) {
    const QFileInfo info(path);
    // Temporaries can be removed only from a folder the program may change. Looking in no other
    // spares each start the reading of a system's folder of programs, thousands of entries long.
    if (!QFileInfo(info.absolutePath()).isWritable())
        return;
    const QDir folder(info.absolutePath());
    const QFileInfo writeLock(folder.filePath(info.fileName() + QStringLiteral(".writing")));
    // The lock is taken only when there is something to remove: it is a file of its own, and a
    // start that finds a clean folder leaves it as it was.
    if (!writeLock.exists() && leftoverTemporaries(folder, info.fileName()).isEmpty())
        return;
    if (writeLock.isSymLink() || (writeLock.exists() && !writeLock.isFile()))
        return;
    // Given back, the lock takes its file with it: the one a killed writer left goes too.
    const WriteLock lock(path, Waiting::None);
    if (!lock.held())
        return;
    for (const QString& leftover : leftoverTemporaries(folder, info.fileName()))
        QFile::remove(leftover);
}

} // namespace settings
