#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QString>

#include <sys/stat.h>

#include <ostream>

// What a file on disk is and when it was last touched: equal facts before
// and after a run mean the run left the file alone (a rewrite or a rename
// onto it changes the inode or the change time).
struct FileFacts {
    QByteArray sha256;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    quint64 inode = 0;

    bool operator==(const FileFacts&) const = default;
};

inline void PrintTo(const FileFacts& facts, std::ostream* os)
{
    *os << facts.sha256.left(12).constData() << " size " << facts.size << " mtime "
        << facts.modifiedNs << " ctime " << facts.changedNs << " inode " << facts.inode;
}

// Every file below a folder, hidden ones included, by path below it.
inline QMap<QString, FileFacts> SnapshotFolder(const QString& root)
{
    QMap<QString, FileFacts> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        FileFacts facts;
        QFile in(path);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (in.open(QIODevice::ReadOnly) && hash.addData(&in))
            facts.sha256 = hash.result().toHex();
        struct stat info {};
        if (::stat(QFile::encodeName(path).constData(), &info) == 0) {
            facts.size = info.st_size;
            facts.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
            facts.changedNs = qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
            facts.inode = info.st_ino;
        }
        files.insert(path.mid(root.size() + 1), facts);
    }
    return files;
}

// The bytes of every file below a folder, by path below it.
inline QMap<QString, QByteArray> ContentsOfFolder(const QString& root)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile in(path);
        files.insert(path.mid(root.size() + 1),
                     in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray());
    }
    return files;
}
