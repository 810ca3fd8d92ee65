#include "ProjectRules.h"

#include <QFileInfo>

#include <cmath>
#include <limits>

bool NamesExistingFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.isFile() && !info.isHidden();
}

double NumberValue(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    QString number;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        number += text[i++];
    bool seenPoint = false;
    bool seenDigit = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            number += c;
            seenDigit = true;
        } else if (c == QLatin1Char('.') && !seenPoint) {
            number += c;
            seenPoint = true;
        } else {
            break;
        }
    }
    if (!seenDigit)
        return 0;
    return number.toDouble();
}

qint64 RoundHalfEven(double value)
{
    // The default rounding mode is to nearest, ties to even. Values beyond
    // the range (a long run of digits reads as infinity) saturate instead of
    // overflowing the conversion.
    const double rounded = std::nearbyint(value);
    constexpr double kLimit = 9223372036854775808.0; // 2^63
    if (rounded >= kLimit)
        return std::numeric_limits<qint64>::max();
    if (rounded < -kLimit)
        return std::numeric_limits<qint64>::min();
    return qint64(rounded);
}

namespace basGetDirectory {

QString GetDirectory(const QString& path)
{
    if (!NamesExistingFile(path))
        return QString();
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    return path.left(slash + 1);
}

} // namespace basGetDirectory
