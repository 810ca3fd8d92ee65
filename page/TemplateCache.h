#pragma once

#include "platform/TextEncoding.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// An HTML template read once and decoded, ready to be merged with any number
// of articles.
struct PreparedTemplate {
    TextEncoding encoding = TextEncoding::Cp932;
    bool byteOrderMark = false;
    QList<QByteArray> lineBytes; // the lines read, as the file holds them, without line ends
    QStringList lines;           // their text
    // The line whose read failed, when one did; the lines before it are read.
    std::optional<qint32> failedLine;
    // The first line of a UTF-8 template with bytes that are not UTF-8; 0 when none.
    qint32 firstNotUtf8Line = 0;
};

// Reads the template as the merge does; nullopt when it is no ordinary file
// or cannot be opened.
std::optional<PreparedTemplate> PrepareTemplate(const QString& templatePath);

// Templates prepared once per run and shared by the pages that use them. An
// entry is known by the template's path, size and modification time, so an
// edited template is read again. Safe to use from several threads at once;
// a template asked for by many at the same time is read by one of them.
//
// Only templates up to kMaxBytes are kept: a prepared template takes several
// times its file's size, and a big template costs far more to hold than to
// read again line by line for each page.
class TemplateCache {
public:
    static constexpr qint64 kMaxBytes = 1 << 20;

    // The prepared template; null when it is bigger than kMaxBytes or cannot
    // be read, and the merge is to read the file itself.
    std::shared_ptr<const PreparedTemplate> get(const QString& templatePath);

private:
    // The file's identity as well: a page written over the template within
    // the same clock tick is a new file, not the template read before.
    struct Key {
        QString path;
        qint64 size = 0;
        qint64 modifiedNanoseconds = 0;
        quint64 device = 0;
        quint64 inode = 0;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed) noexcept
    {
        return qHashMulti(seed, key.path, key.size, key.modifiedNanoseconds, key.inode);
    }
    static std::optional<Key> keyOf(const QString& templatePath);
    struct Entry;

    QMutex m_mutex;
    QHash<Key, std::shared_ptr<Entry>> m_entries;
};
