#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <ostream>

// Text that code page 932 holds only through a best-fit pair, or not at all,
// or that looks like a character reference, with what becomes of it in each
// file the program writes. One table for the encoder, the project file, the
// page and the text and CSV exports.
struct CharacterCase {
    const char* name;
    QString text;     // as the user typed it
    QByteArray html;  // in code page 932 HTML: a page, a rich-text part
    QByteArray field; // in a plain field of the project file
    QString readBack; // what reading that field gives back
    bool fits;        // written in code page 932 as it is

    friend void PrintTo(const CharacterCase& c, std::ostream* os) { *os << c.name; }
};

inline QList<CharacterCase> characterCases()
{
    const auto bestFit = [](const char* name, char16_t typed, const char* code, char16_t read) {
        return CharacterCase{name, QString(QChar(typed)), code, code, QString(QChar(read)), true};
    };
    const auto unwritable = [](const char* name, const QString& text, const QByteArray& bytes) {
        return CharacterCase{name, text, bytes, bytes, text, false};
    };
    const auto literal = [](const char* name, const char* text, const char* field) {
        return CharacterCase{name,  QString::fromLatin1(text), text,
                             field, QString::fromLatin1(text), true};
    };
    return {
        bestFit("wave_dash", u'\u301C', "\x81\x60", u'\uFF5E'),
        bestFit("double_vertical_line", u'\u2016', "\x81\x61", u'\u2225'),
        bestFit("minus_sign", u'\u2212', "\x81\x7C", u'\uFF0D'),
        bestFit("em_dash", u'\u2014', "\x81\x5C", u'\u2015'),
        bestFit("cent_sign", u'\u00A2', "\x81\x91", u'\uFFE0'),
        bestFit("pound_sign", u'\u00A3', "\x81\x92", u'\uFFE1'),
        bestFit("not_sign", u'\u00AC', "\x81\xCA", u'\uFFE2'),
        unwritable("emoji", QStringLiteral("😀"), "&#128512;"),
        unwritable("supplementary_kanji", QStringLiteral("𠮷野家"), "&#134071;\x96\xEC\x89\xC6"),
        unwritable("combining_sequence", QStringLiteral("か\u3099"), "\x82\xA9&#12441;"),
        unwritable("variation_selector", QStringLiteral("葛\U000E0100"), "\x8A\x8B&#917760;"),
        unwritable("replacement_character", QStringLiteral("\uFFFD"), "&#65533;"),
        literal("lone_reference_start", "a&#", "a&#"),
        literal("literal_reference_the_code_page_holds", "&#65;", "&#65;"),
        literal("literal_reference_it_cannot_hold", "&#128512;", "&#38;#128512;"),
        literal("literal_escaped_ampersand", "&#38;#1;", "&#38;#38;#1;"),
    };
}
