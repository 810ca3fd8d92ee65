/*
 * Reads a template once into raw and decoded lines, and keeps the result per file stamp so that
 * concurrent callers share it. get builds a key from stat (absolute path, size, nanosecond
 * modification time, device and inode) and finds or creates an entry under the mutex. It then
 * prepares the template outside the mutex through std::call_once, so callers on the same key wait
 * for a single read. An entry whose file changed during the read, or that failed to read, is
 * dropped from the map; callers already holding it still get its result.
 */
#include "TemplateCache.h"

#include "TemplateReader.h"

#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <mutex>

#include <sys/stat.h>

std::optional<PreparedTemplate> PrepareTemplate(const QString& templatePath)
{
    const std::unique_ptr<TemplateReader> opened = OpenTemplate(templatePath);
    if (!opened)
        return std::nullopt;
    TemplateReader& reader = *opened;

    PreparedTemplate prepared;
    prepared.encoding = reader.encoding().encoding;
    prepared.byteOrderMark = reader.hadByteOrderMark();
    while (!reader.atEnd()) {
        if (!reader.readLine()) {
            // failedLine is 1-based: with 10 lines read, a failure on the next one gives 11, and
            // the 10 lines read are kept.
            prepared.failedLine = qint32(prepared.lines.size()) + 1;
            return prepared;
        }
        prepared.lineBytes << reader.lineBytes().toByteArray();
        prepared.lines << reader.lineText();
        // Only the first undecodable line of a UTF-8 template is noted; other encodings leave it
        // at 0.
        if (reader.lineUndecodable() && prepared.encoding == TextEncoding::Utf8 &&
            prepared.firstNotUtf8Line == 0)
            prepared.firstNotUtf8Line = qint32(prepared.lines.size());
    }
    if (reader.hasError())
        prepared.failedLine = qint32(prepared.lines.size()) + 1;
    return prepared;
}

struct TemplateCache::Entry {
    std::once_flag prepared;
    std::shared_ptr<const PreparedTemplate> result;
};

std::optional<TemplateCache::Key> TemplateCache::keyOf(const QString& templatePath)
{
    struct stat file {};
    // Uses stat to get the nanosecond time, device and inode; anything but a regular file gets no
    // key and therefore no cache entry.
    if (::stat(QFile::encodeName(templatePath).constData(), &file) != 0 || !S_ISREG(file.st_mode))
        return std::nullopt;
    return Key{QFileInfo(templatePath).absoluteFilePath(), qint64(file.st_size),
               qint64(file.st_mtim.tv_sec) * 1'000'000'000 + file.st_mtim.tv_nsec,
               quint64(file.st_dev), quint64(file.st_ino)};
}

std::shared_ptr<const PreparedTemplate> TemplateCache::get(const QString& templatePath)
{
    const std::optional<Key> key = keyOf(templatePath);
    if (!key || key->size > kMaxBytes)
        return nullptr;

    std::shared_ptr<Entry> entry;
    {
        const QMutexLocker lock(&m_mutex);
        // operator[] inserts an empty slot on first use, which is filled here, so every caller of
        // one key gets the same Entry.
        std::shared_ptr<Entry>& slot = m_entries[*key];
        if (!slot)
            slot = std::make_shared<Entry>();
        entry = slot;
    }
    std::call_once(entry->prepared, [&] {
        std::optional<PreparedTemplate> prepared = PrepareTemplate(templatePath);
        if (prepared)
            entry->result = std::make_shared<const PreparedTemplate>(std::move(*prepared));
        // A template that changed while it was read is not kept under the
        // stamp it had before, and one that could not be read is tried again
        // (its permissions may change without a new stamp).
        if (!prepared || keyOf(templatePath) != key) {
            const QMutexLocker lock(&m_mutex);
            // Removes the entry only if the map still holds this one, so a newer entry for the
            // same key is not dropped.
            if (m_entries.value(*key) == entry)
                m_entries.remove(*key);
        }
    });
    return entry->result;
}
