#include "DocumentText.h"

#include "platform/TextEncoding.h"

#include <QHash>

namespace DocumentText {

namespace {

bool mayHaveLineStartingWithAt(const QString& html)
{
    return html.startsWith(u'@') || html.contains(QLatin1String("\n@")) ||
           html.contains(QLatin1String("\r@"));
}

} // namespace

QString finishSerialisedHtml(const QString& html)
{
    const bool fitsCodePage = fitsCp932(html);
    if (fitsCodePage && !mayHaveLineStartingWithAt(html))
        return html;

    QHash<char32_t, bool> encodable;
    const auto fits = [&encodable](char32_t codePoint) {
        auto it = encodable.constFind(codePoint);
        if (it == encodable.constEnd())
            it = encodable.insert(codePoint, fitsCp932(QString::fromUcs4(&codePoint, 1)));
        return *it;
    };

    QString out;
    out.reserve(html.size() + 64);
    bool lineStart = true;
    const qsizetype size = html.size();
    for (qsizetype i = 0; i < size;) {
        const QChar unit = html.at(i);
        char32_t codePoint = unit.unicode();
        qsizetype length = 1;
        if (unit.isHighSurrogate() && i + 1 < size && html.at(i + 1).isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(unit, html.at(i + 1));
            length = 2;
        }
        if (lineStart && codePoint == u'@')
            out += QLatin1String("&#64;");
        else if (codePoint < 0x80 || fitsCodePage || fits(codePoint))
            out.append(html.constData() + i, length);
        else
            out += QLatin1String("&#") + QString::number(quint32(codePoint)) + u';';
        lineStart = codePoint == u'\r' || codePoint == u'\n';
        i += length;
    }
    return out;
}

QString javaScriptLiteral(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8 + 2);
    out += u'"';
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"':
            out += QLatin1String("\\\"");
            break;
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        case 0x2028:
        case 0x2029:
            out += QLatin1String("\\u") + QString::number(c.unicode(), 16);
            break;
        default:
            if (c.unicode() < 0x20)
                out +=
                    QLatin1String("\\u") + QString::number(c.unicode(), 16).rightJustified(4, u'0');
            else
                out += c;
        }
    }
    out += u'"';
    return out;
}

} // namespace DocumentText
