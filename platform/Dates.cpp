#include "Dates.h"

// Placeholder until the date service lands: every call fails or gives the
// short form, so callers can be built against the final interface.
namespace Dates {

QString shortDate(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy/MM/dd"));
}

QString todayShort()
{
    return shortDate(QDate::currentDate());
}

std::optional<QDateTime> parseDateText(const QString&)
{
    return std::nullopt;
}

QString formatDateTime(const QDateTime& value, const QString&)
{
    return shortDate(value.date());
}

std::optional<QString> FormatDate(const QString& value, const QString& format)
{
    const auto parsed = parseDateText(value);
    if (!parsed)
        return std::nullopt;
    return formatDateTime(*parsed, format);
}

} // namespace Dates
