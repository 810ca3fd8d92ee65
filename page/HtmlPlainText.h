#pragma once

#include <QString>
#include <QStringView>

// The text a reader sees in a piece of HTML: tags and comments removed,
// character references read, and every run of white space folded into one
// blank, none at either end.
QString PlainTextOfHTML(QStringView html);

// The text made safe to stand in HTML text and attribute values: & < > " and
// ' as character references.
QString EscapeHTML(QStringView text);
