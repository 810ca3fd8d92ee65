#pragma once

#include "TextEncoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QSaveFile>
#include <QString>

#include <memory>

// Reads a text file line by line. A line ends at CR LF, at a lone LF or at a
// lone CR; a last line without an ending is read too. Memory use is bounded by
// the longest line, not by the file.
class TextLineReader {
public:
    explicit TextLineReader(TextEncoding encoding = TextEncoding::Cp932);
    ~TextLineReader();
    Q_DISABLE_COPY_MOVE(TextLineReader)

    // Opens the file; false when it cannot be opened for reading (missing,
    // no permission) or is no ordinary file (a folder, a device, a pipe):
    // only an ordinary file is sure to end, and opening a pipe never waits
    // for a writer.
    bool open(const QString& path);
    void close();

    // The end-of-file test: true when no further line can be read.
    bool atEnd();

    // Reads the next line without its line end. False at the end of the file
    // or on a read error (hasError() tells which).
    bool readLine(QString& line);
    bool readRawLine(QByteArray& line);
    // The next line's bytes as the file holds them, without the line end;
    // valid until the next read.
    bool readLineBytes(QByteArrayView& line);

    bool hasError() const { return m_error; }
    TextEncoding encoding() const { return m_encoding; }
    // True when a UTF-8 reader skipped a byte-order mark at the start.
    bool hadByteOrderMark() const { return m_hadBom; }

private:
    bool fill();
    // The next line as a view into the buffer, valid until the next read.
    bool nextLine(QByteArrayView& line);

    TextEncoding m_encoding;
    TextCodec m_codec;
    int m_fd = -1;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_eof = false;
    bool m_error = false;
    bool m_hadBom = false;
    qsizetype m_readSize = 0; // bytes the next read asks for
};

// Writes a text file line by line, CR LF after every line. With
// Commit::Atomic the text goes to a temporary file beside the target, which
// replaces the target only in commit(); a writer destroyed without a
// successful commit leaves any previous file untouched.
// Commit::AtomicUnsynced replaces the target the same way, but commit() does
// not wait for the new file to reach the disk before the rename: for files
// that can always be made again (pages), where a batch of them would spend
// most of its time waiting for the disk.
// Commit::AtomicSwapped is AtomicUnsynced where the new file is swapped with
// the one it replaces, which is then removed. ext4 starts writing a file out
// when it is renamed over another, but not at a swap: a thousand replaced
// files take a fraction of the time, and after a power cut soon after, the
// file may be found empty. For state that is written again with what it
// describes (the page record).
class TextLineWriter {
public:
    enum class Commit { Atomic, AtomicUnsynced, AtomicSwapped, Direct };

    explicit TextLineWriter(TextEncoding encoding = TextEncoding::Cp932,
                            Unencodable policy = Unencodable::QuestionMark);
    ~TextLineWriter();

    bool open(const QString& path, Commit mode = Commit::Atomic);
    // Makes the file being written readable and writable by its owner only,
    // before any text reaches it. Call right after open().
    bool restrictToOwner();
    bool writeByteOrderMark();
    bool write(const QString& text);
    bool writeLine(const QString& line);
    bool writeRaw(QByteArrayView bytes);
    // Finishes the file: for an atomic writer this moves it into place.
    bool commit();

    bool hasError() const { return m_error; }

private:
    class Replacement;

    QIODevice* device() const;

    TextCodec m_codec;
    std::unique_ptr<QSaveFile> m_saveFile;
    std::unique_ptr<Replacement> m_replacement;
    std::unique_ptr<QFile> m_directFile;
    bool m_error = false;
};
