#pragma once

#include "platform/TextEncoding.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Which rule decided a template's encoding.
enum class EncodingRule {
    ByteOrderMark, // the file starts with a UTF-8 byte-order mark
    Declaration,   // a <meta> element in the first 1,024 bytes declares it
    Bytes,         // valid UTF-8 with a non-ASCII byte is UTF-8, anything else code page 932
};

// The encoding a template is read and its page written in, and why.
struct TemplateEncoding {
    TextEncoding encoding = TextEncoding::Cp932;
    EncodingRule rule = EncodingRule::Bytes;
    // The charset a <meta> element in the first 1,024 bytes declares, as
    // written; also when the program does not know it and the bytes decided.
    // Empty when there is none, or when a byte-order mark decided.
    QByteArray declaredCharset;
    qint32 declarationLine = 0; // the line of that element, 0 when none

    // True when the template declares a charset the program cannot read.
    bool declarationUnknown() const
    {
        return !declaredCharset.isEmpty() && rule != EncodingRule::Declaration;
    }
    bool operator==(const TemplateEncoding&) const = default;
};

// The bytes a charset declaration is looked for in.
inline constexpr qsizetype kDeclarationBytes = 1024;

// The encoding of an HTML template, by the first of these that applies: a
// UTF-8 byte-order mark; a charset declared in the first 1,024 bytes that
// names UTF-8, code page 932 or EUC-JP; the bytes (UTF-8 when they are valid
// UTF-8 and hold at least one non-ASCII byte, code page 932 otherwise). The
// file is read in chunks, so memory use does not grow with it. nullopt when
// the file cannot be read.
std::optional<TemplateEncoding> DetectTemplateEncoding(const QString& path);
