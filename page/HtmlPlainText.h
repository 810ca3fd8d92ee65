#pragma once

#include <QString>
#include <QStringView>

// The text a reader sees in a piece of HTML: tags and comments removed,
// character references read, and every run of white space folded into one
// blank, none at either end. With `enough` given it stops once it holds that
// many UTF-16 code units or more: what it returns then begins the whole text.
QString PlainTextOfHTML(QStringView html, qsizetype enough = -1);

// The text made safe to stand in HTML text and attribute values: & < > " and
// ' as character references.
QString EscapeHTML(QStringView text);
