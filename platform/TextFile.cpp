#include "TextFile.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr qint64 kChunkSize = 1 << 16;
const QByteArray kUtf8Bom("\xEF\xBB\xBF");
} // namespace

TextLineReader::TextLineReader(TextEncoding encoding) : m_encoding(encoding), m_codec(encoding) {}

TextLineReader::~TextLineReader()
{
    close();
}

bool TextLineReader::open(const QString& path)
{
    close();
    // One open and one fstat, whatever the path names: a pipe opened without
    // blocking is refused like any other file that is not ordinary.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    struct stat file {};
    if (fd < 0 || ::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        m_error = true;
        return false;
    }
    m_fd = fd;
    // A file smaller than a chunk is read whole by the first read, which
    // also tells of its end by giving less than asked for.
    m_readSize = qsizetype(std::clamp<qint64>(qint64(file.st_size) + 1, 1, kChunkSize));
    if (m_encoding == TextEncoding::Utf8) {
        fill();
        if (m_buffer.size() < 3)
            fill();
        if (m_buffer.startsWith(kUtf8Bom)) {
            m_pos = kUtf8Bom.size();
            m_hadBom = true;
        }
    }
    return true;
}

void TextLineReader::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_buffer.clear();
    m_pos = 0;
    m_eof = false;
    m_error = false;
    m_hadBom = false;
}

bool TextLineReader::fill()
{
    if (m_eof || m_error || m_fd < 0)
        return false;
    if (m_pos > 0) {
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    const qsizetype oldSize = m_buffer.size();
    const qsizetype wanted = m_readSize;
    m_readSize = kChunkSize;
    m_buffer.resize(oldSize + wanted);
    ssize_t got;
    do
        got = ::read(m_fd, m_buffer.data() + oldSize, size_t(wanted));
    while (got < 0 && errno == EINTR);
    if (got < 0) {
        m_buffer.resize(oldSize);
        m_error = true;
        return false;
    }
    m_buffer.resize(oldSize + got);
    // An ordinary file gives less than asked for only at its end, so a file
    // smaller than a chunk takes one read, not a second one that finds the end.
    if (got < wanted)
        m_eof = true;
    return got > 0;
}

bool TextLineReader::atEnd()
{
    while (m_pos >= m_buffer.size()) {
        if (!fill())
            return true;
    }
    return false;
}

namespace {

// True when one of the eight bytes of the word is a CR or an LF.
bool holdsLineEnd(quint64 word)
{
    constexpr quint64 ones = 0x0101010101010101;
    constexpr quint64 highBits = 0x8080808080808080;
    const auto holdsZeroByte = [](quint64 v) { return ((v - ones) & ~v & highBits) != 0; };
    return holdsZeroByte(word ^ (ones * '\r')) || holdsZeroByte(word ^ (ones * '\n'));
}

// The index of the first CR or LF from `from` on, or `size` when there is none.
qsizetype lineEndFrom(const char* data, qsizetype from, qsizetype size)
{
    qsizetype i = from;
    for (quint64 word; i + 8 <= size; i += 8) {
        std::memcpy(&word, data + i, 8);
        if (holdsLineEnd(word))
            break;
    }
    while (i < size && data[i] != '\r' && data[i] != '\n')
        ++i;
    return i;
}

} // namespace

bool TextLineReader::nextLine(QByteArrayView& line)
{
    if (atEnd())
        return false;
    qsizetype scanned = 0; // bytes after m_pos known to hold no line end
    for (;;) {
        const char* data = m_buffer.constData();
        const qsizetype size = m_buffer.size();
        const qsizetype i = lineEndFrom(data, m_pos + scanned, size);
        // A CR that ends the buffer may be the first half of a CR LF: read on first.
        const bool undecidedCr = i + 1 == size && data[i] == '\r' && !m_eof;
        if (i < size && !undecidedCr) {
            line = QByteArrayView(data + m_pos, i - m_pos);
            qsizetype next = i + 1;
            if (data[i] == '\r' && next < size && data[next] == '\n')
                ++next;
            m_pos = next;
            return true;
        }
        scanned = i - m_pos;
        if (!fill()) {
            if (m_error)
                return false;
            if (!undecidedCr) {
                line = QByteArrayView(m_buffer.constData() + m_pos, m_buffer.size() - m_pos);
                m_pos = m_buffer.size();
                return true;
            }
        }
    }
}

bool TextLineReader::readRawLine(QByteArray& line)
{
    QByteArrayView view;
    if (!nextLine(view))
        return false;
    line = view.toByteArray();
    return true;
}

bool TextLineReader::readLineBytes(QByteArrayView& line)
{
    return nextLine(line);
}

bool TextLineReader::readLine(QString& line)
{
    QByteArrayView view;
    if (!nextLine(view))
        return false;
    m_codec.decode(view, line);
    return true;
}

namespace {

// The file a write replaces: the one a link points to when the path is a
// link (like QSaveFile, which replaces the target, not the link), and what
// is there now, if anything. One lstat for a path that is no link.
struct WriteTarget {
    QByteArray name;
    std::optional<struct stat> existing;
};

WriteTarget targetOf(const QString& path)
{
    WriteTarget target{QFile::encodeName(path), std::nullopt};
    struct stat info {};
    if (::lstat(target.name.constData(), &info) != 0)
        return target;
    if (S_ISLNK(info.st_mode)) {
        target.name = QFile::encodeName(QFileInfo(path).symLinkTarget());
        if (::stat(target.name.constData(), &info) != 0)
            return target;
    }
    target.existing = info;
    return target;
}

} // namespace

// A new file beside the target ("folder/.name.random", hidden, and on the
// same file system so the rename is atomic), renamed over the target in
// commit() (or swapped with it: putInPlace) and removed when given up. It
// gets the permissions of the file it replaces, or the default ones (umask
// applied) when there is none. What is written is collected and goes to the
// file in chunks.
class TextLineWriter::Replacement {
public:
    ~Replacement() { discard(); }

    bool open(const WriteTarget& target, bool swap)
    {
        if (target.existing && !S_ISREG(target.existing->st_mode))
            return false;
        m_finalName = target.name;
        m_swap = swap && target.existing.has_value();
        const qsizetype slash = m_finalName.lastIndexOf('/');
        const QByteArray prefix =
            m_finalName.left(slash + 1) + '.' + m_finalName.mid(slash + 1) + '.';
        for (int attempt = 0; attempt < 16; ++attempt) {
            m_tempName = prefix + QByteArray::number(QRandomGenerator::global()->generate(), 16);
            m_fd = ::open(m_tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd >= 0) {
                if (target.existing)
                    ::fchmod(m_fd, target.existing->st_mode & 07777);
                return true;
            }
            if (errno != EEXIST)
                break;
        }
        m_tempName.clear();
        return false;
    }

    bool restrictToOwner() { return ::fchmod(m_fd, S_IRUSR | S_IWUSR) == 0; }

    bool write(QByteArrayView bytes)
    {
        m_buffer += bytes;
        return m_buffer.size() < kChunkSize || writeOut();
    }

    // Writes out what is collected, closes the file and renames it over the
    // target; on any failure the new file is removed and the target kept.
    bool commit()
    {
        const bool written = writeOut();
        const bool closed = ::close(m_fd) == 0;
        m_fd = -1;
        const bool ok = written && closed && putInPlace();
        if (ok)
            m_tempName.clear();
        else
            discard();
        return ok;
    }

    void discard()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        if (!m_tempName.isEmpty())
            ::unlink(m_tempName.constData());
        m_tempName.clear();
    }

private:
    // With a swap, where the file system can: readers see the old file or
    // the new one, as with a rename over it. Anywhere else it is a plain
    // rename.
    bool putInPlace()
    {
        if (m_swap && ::renameat2(AT_FDCWD, m_tempName.constData(), AT_FDCWD,
                                  m_finalName.constData(), RENAME_EXCHANGE) == 0) {
            // The temporary name now holds the old file. Should a folder
            // have taken the target's name meanwhile, it goes back, as a
            // rename would have failed on it.
            if (::unlink(m_tempName.constData()) == 0 || errno != EISDIR)
                return true;
            ::renameat2(AT_FDCWD, m_tempName.constData(), AT_FDCWD, m_finalName.constData(),
                        RENAME_EXCHANGE);
            return false;
        }
        return ::rename(m_tempName.constData(), m_finalName.constData()) == 0;
    }

    bool writeOut()
    {
        const char* data = m_buffer.constData();
        qsizetype left = m_buffer.size();
        while (left > 0) {
            const ssize_t done = ::write(m_fd, data, size_t(left));
            if (done < 0 && errno == EINTR)
                continue;
            if (done <= 0)
                return false;
            data += done;
            left -= done;
        }
        m_buffer.truncate(0);
        return true;
    }

    int m_fd = -1;
    bool m_swap = false;
    QByteArray m_buffer;
    QByteArray m_tempName;
    QByteArray m_finalName;
};

TextLineWriter::TextLineWriter(TextEncoding encoding, Unencodable policy)
    : m_codec(encoding, policy)
{
}

TextLineWriter::~TextLineWriter()
{
    if (m_saveFile)
        m_saveFile->cancelWriting();
}

QIODevice* TextLineWriter::device() const
{
    if (m_saveFile)
        return m_saveFile.get();
    return m_directFile.get();
}

bool TextLineWriter::open(const QString& path, Commit mode)
{
    m_error = false;
    // A device or pipe cannot be replaced by a new file: write into it.
    const WriteTarget target = targetOf(path);
    if (target.existing && !S_ISREG(target.existing->st_mode) && !S_ISDIR(target.existing->st_mode))
        mode = Commit::Direct;
    if (mode == Commit::Atomic) {
        m_saveFile = std::make_unique<QSaveFile>(path);
        // Without a directory-write fallback a read-only folder fails here
        // instead of truncating the old file in place.
        m_saveFile->setDirectWriteFallback(false);
        m_error = !m_saveFile->open(QIODevice::WriteOnly);
    } else if (mode == Commit::AtomicUnsynced || mode == Commit::AtomicSwapped) {
        m_replacement = std::make_unique<Replacement>();
        m_error = !m_replacement->open(target, mode == Commit::AtomicSwapped);
    } else {
        m_directFile = std::make_unique<QFile>(path);
        m_error = !m_directFile->open(QIODevice::WriteOnly | QIODevice::Truncate);
    }
    return !m_error;
}

bool TextLineWriter::restrictToOwner()
{
    constexpr QFileDevice::Permissions kOwnerOnly =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (m_error)
        return false;
    if (m_replacement)
        m_error = !m_replacement->restrictToOwner();
    else
        m_error = !static_cast<QFileDevice*>(device())->setPermissions(kOwnerOnly);
    return !m_error;
}

bool TextLineWriter::writeRaw(QByteArrayView bytes)
{
    if (m_error)
        return false;
    if (m_replacement) {
        m_error = !m_replacement->write(bytes);
        return !m_error;
    }
    QIODevice* out = device();
    if (!out)
        return false;
    if (out->write(bytes.data(), bytes.size()) != bytes.size())
        m_error = true;
    return !m_error;
}

bool TextLineWriter::writeByteOrderMark()
{
    return writeRaw(kUtf8Bom);
}

bool TextLineWriter::write(const QString& text)
{
    return writeRaw(m_codec.encode(text));
}

bool TextLineWriter::writeLine(const QString& line)
{
    return writeRaw(QByteArray(m_codec.encode(line) + "\r\n"));
}

bool TextLineWriter::commit()
{
    if (m_saveFile) {
        // QSaveFile::commit() does not notice when writing out its buffer
        // fails (a full disk under a small file) and would put the cut-short
        // file in place: flush first and give up when that fails.
        const bool ok = !m_error && m_saveFile->flush() && m_saveFile->commit();
        if (!ok)
            m_saveFile->cancelWriting();
        m_saveFile.reset();
        m_error = !ok;
        return ok;
    }
    if (m_replacement) {
        const bool ok = !m_error && m_replacement->commit();
        m_replacement.reset();
        m_error = !ok;
        return ok;
    }
    if (m_directFile) {
        m_directFile->close();
        const bool ok = !m_error && m_directFile->error() == QFileDevice::NoError;
        m_directFile.reset();
        m_error = !ok;
        return ok;
    }
    return false;
}
