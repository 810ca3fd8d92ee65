#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

// Walking text by code point, and what code page 932 can hold of it.
namespace CodePoints {

// Calls visit(codePoint, units) for each code point of the text in order;
// units are its one or two UTF-16 units. A lone surrogate is a code point of
// its own.
template <typename Visit> void forEach(QStringView text, Visit visit)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        const QChar unit = text[i];
        char32_t codePoint = unit.unicode();
        qsizetype length = 1;
        if (unit.isHighSurrogate() && i + 1 < size && text[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(unit, text[i + 1]);
            length = 2;
        }
        visit(codePoint, text.sliced(i, length));
        i += length;
    }
}

// "&#N;" with the code point in decimal.
inline QString numericReference(char32_t codePoint)
{
    return QLatin1String("&#") + QString::number(quint32(codePoint)) + u';';
}

// Remembers which code points code page 932 holds: a fresh converter for each
// one costs more than the lookup.
class Cp932Holds {
public:
    bool operator()(char32_t codePoint);

private:
    QHash<char32_t, bool> m_known;
};

} // namespace CodePoints
