#pragma once

#include "core/StatusLine.h"
#include "platform/TextEncoding.h"

#include <QList>
#include <QStringList>

// A character of an export that code page 932 cannot hold.
struct UnwritableCharacter {
    QString character;          // as it shows: with its combining marks or variation selector
    QList<char32_t> codePoints; // those of it the code page cannot hold
    int line;                   // the line of the file it stands on, from 1
};

// The different characters of the lines that code page 932 cannot hold, in
// the order they first appear, each with the line it first appears on; at
// most `limit` of them. Line breaks inside a line (CR LF, a lone CR or LF)
// count as the file's reader counts them.
QList<UnwritableCharacter> FindUnwritableCharacters(const QStringList& lines, qsizetype limit);

// Writes lines to an export file with the status texts of an export:
// "書き出し中..." while writing, "書き出し完了" or "書き出しエラー" after. The
// file is replaced only when every line was written. In code page 932 a text
// the code page cannot hold whole is not written at all (FindUnwritableCharacters
// says what to ask first); UTF-8 begins with a byte-order mark when asked to.
// 0 on success, -1 on failure.
int WriteExportFile(const QString& path, const QStringList& lines, StatusLine& status,
                    TextEncoding encoding = TextEncoding::Cp932, bool byteOrderMark = false);
