/*
 * Shared helpers for the fuzz targets. Input files go into a single temporary folder that lasts as
 * long as the process. Text is drawn from the fuzzer's bytes as UTF-8 or, one time in eight, as
 * raw UTF-16. splitLines is the plain line split the reader's output is compared with, and require
 * aborts so the fuzzer records the failing input.
 */
#include "FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace fuzz {

namespace {

QTemporaryDir& folder()
{
    // A local static is made only on the first call, so the default locale is set once, before the
    // first file is written.
    static QTemporaryDir dir = [] {
        // The program runs with the Japanese locale; the targets do too.
        QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
        return QTemporaryDir();
    }();
    require(dir.isValid(), "the temporary folder could not be made");
    return dir;
}

QString textOf(const std::string& bytes, bool utf16)
{
    if (!utf16)
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    // An odd last byte is dropped, and the units may hold unpaired surrogates.
    return QString(reinterpret_cast<const QChar*>(bytes.data()), qsizetype(bytes.size() / 2));
}

} // namespace

void require(bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    // The process aborts instead of returning, so the fuzzer counts the input as a crash and keeps
    // it.
    std::abort();
}

QString filePath(const QString& name)
{
    return folder().filePath(name);
}

QString writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = filePath(name);
    QFile out(path);
    require(out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                out.write(bytes) == bytes.size(),
            "an input file could not be written");
    return path;
}

QByteArray readFile(const QString& path)
{
    QFile in(path);
    // A file that cannot be opened gives an empty array, the same as an empty file.
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

QStringList filesInFolder()
{
    return QDir(folder().path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

void removeFile(const QString& path)
{
    QFile::remove(path);
}

QString consumeText(FuzzedDataProvider& data, size_t maxBytes)
{
    // A value of 0 out of 0 to 7 happens one time in eight, which picks UTF-16.
    const bool utf16 = data.ConsumeIntegralInRange<int>(0, 7) == 0;
    return textOf(data.ConsumeRandomLengthString(maxBytes), utf16);
}

QString remainingText(FuzzedDataProvider& data)
{
    const bool utf16 = data.ConsumeIntegralInRange<int>(0, 7) == 0;
    return textOf(data.ConsumeRemainingBytesAsString(), utf16);
}

// CR LF, a lone CR and a lone LF each end one line, and a trailing break adds no empty line:
// "a\r\n\rb" gives "a", "" and "b".
QList<QByteArray> splitLines(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    QByteArray line;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') {
            line += c;
            continue;
        }
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        lines << line;
        line.clear();
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

} // namespace fuzz
