#include "ProjectRules.h"

#include <QFileInfo>

#include <cmath>
#include <limits>

namespace {
// Whole numbers of up to this many digits are exact in a double.
constexpr qsizetype kExactWholeDigits = 15;
} // namespace

bool NamesExistingFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.isFile() && !info.isHidden();
}

double NumberValue(const QString& text)
{
    const QStringView view(text);
    qsizetype i = 0;
    while (i < view.size() && view[i] == QLatin1Char(' '))
        ++i;
    const qsizetype start = i;
    const bool negative = i < view.size() && view[i] == QLatin1Char('-');
    if (i < view.size() && (view[i] == QLatin1Char('+') || negative))
        ++i;
    bool seenPoint = false;
    qsizetype digits = 0;
    qint64 whole = 0; // the digits as a whole number, while there is no point
    for (; i < view.size(); ++i) {
        const QChar c = view[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            ++digits;
            if (digits <= kExactWholeDigits)
                whole = whole * 10 + (c.unicode() - u'0');
        } else if (c == QLatin1Char('.') && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (digits == 0)
        return 0;
    // A whole number of a few digits is exact as a double: no need to parse.
    if (!seenPoint && digits <= kExactWholeDigits)
        return negative ? -double(whole) : double(whole);
    return view.sliced(start, i - start).toDouble();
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
