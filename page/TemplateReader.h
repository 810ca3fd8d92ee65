#pragma once

#include "TemplateEncoding.h"
#include "TemplateText.h"

#include "platform/TextFile.h"

#include <QByteArrayView>
#include <QString>

#include <memory>

// A template read line by line in its encoding, as the merge and the template
// check read it: each line's bytes as the file holds them, without the line
// end, and its text (see TemplateLineDecoder). Memory use is bounded by the
// longest line.
class TemplateReader {
public:
    explicit TemplateReader(const TemplateEncoding& encoding);
    Q_DISABLE_COPY_MOVE(TemplateReader)

    const TemplateEncoding& encoding() const { return m_encoding; }
    // True when the file starts with a UTF-8 byte-order mark, which is no
    // part of the first line.
    bool hadByteOrderMark() const { return m_reader.hadByteOrderMark(); }

    bool atEnd() { return m_reader.atEnd(); }
    // Reads the next line; false at the end or on a read error (hasError()).
    bool readLine();
    // Reads the next line's bytes only; its text is there once decodeLine()
    // has been called.
    bool readLineBytes();
    void decodeLine();
    bool hasError() const { return m_reader.hasError(); }

    // The line read last: its bytes (valid until the next read), its text, and
    // whether it holds bytes its encoding gives no character.
    QByteArrayView lineBytes() const { return m_bytes; }
    const QString& lineText() const { return m_text; }
    bool lineUndecodable() const { return m_undecodable; }
    // Whether the line read last holds bytes its encoding gives no
    // character, found without decoding it.
    bool lineBytesUndecodable() { return !m_decoder.isValid(m_bytes); }

private:
    friend std::unique_ptr<TemplateReader> OpenTemplate(const QString& path);

    TemplateEncoding m_encoding;
    TextLineReader m_reader;
    TemplateLineDecoder m_decoder;
    QByteArrayView m_bytes;
    QString m_text;
    bool m_undecodable = false;
};

// The template opened for reading in its encoding; null when it is no
// ordinary file or cannot be read.
std::unique_ptr<TemplateReader> OpenTemplate(const QString& path);
