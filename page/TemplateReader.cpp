#include "TemplateReader.h"

#include <QFileInfo>

TemplateReader::TemplateReader(const TemplateEncoding& encoding)
    : m_encoding(encoding), m_reader(encoding.encoding), m_decoder(encoding.encoding)
{
}

bool TemplateReader::readLine()
{
    if (!readLineBytes())
        return false;
    decodeLine();
    return true;
}

bool TemplateReader::readLineBytes()
{
    m_text.truncate(0); // keeps its storage for the next decode
    m_undecodable = false;
    return m_reader.readLineBytes(m_bytes);
}

void TemplateReader::decodeLine()
{
    m_undecodable = !m_decoder.decode(m_bytes, m_text);
}

std::unique_ptr<TemplateReader> OpenTemplate(const QString& path)
{
    // Only an ordinary file ends: a pipe would block the reader and a device
    // such as /dev/zero would feed it for ever.
    if (!QFileInfo(path).isFile())
        return nullptr;
    const std::optional<TemplateEncoding> encoding = DetectTemplateEncoding(path);
    if (!encoding)
        return nullptr;
    auto reader = std::make_unique<TemplateReader>(*encoding);
    if (!reader->m_reader.open(path))
        return nullptr;
    return reader;
}
