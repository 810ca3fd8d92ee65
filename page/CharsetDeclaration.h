#pragma once

#include "platform/TextEncoding.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// The character encoding an HTML file declares in a <meta> element, found the
// way browsers look for it before they read a page: the elements are scanned
// in order, skipping comments and the attributes of other tags, and the first
// <meta charset="…"> or <meta http-equiv="Content-Type" content="…;
// charset=…"> wins. Only elements that end within the bytes given count.
struct CharsetDeclaration {
    QByteArray charset; // the declared name as written, without quotes or spaces
    qint32 line = 0;    // 1-based line of the <meta> element
};

// The first declaration in `head` (the file's first bytes); nullopt when
// there is none.
std::optional<CharsetDeclaration> FindCharsetDeclaration(QByteArrayView head);

// The encoding a declared name stands for, in any case: utf-8 (and the other
// names browsers take for it), shift_jis, windows-31j, cp932, x-sjis (and the
// like) for code page 932, euc-jp for EUC-JP; nullopt for any other name.
std::optional<TextEncoding> EncodingOfCharset(QByteArrayView charset);
