// Any text and format through the date parser and the formatter, and any day
// and time through formatDateTime. A parsed date must be a real day, and the
// short and era forms it formats to must read back as the same day and time.
#include "FuzzSupport.h"

#include "platform/Dates.h"

using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const qint64 julianDay = in.ConsumeIntegral<qint64>();
    const int msecs = in.ConsumeIntegral<int>();
    const QString text = fuzz::consumeText(in, 48);
    const QString format = fuzz::remainingText(in);

    // Any day Qt can hold, valid or not, with any format.
    const QDateTime any(QDate::fromJulianDay(julianDay), QTime::fromMSecsSinceStartOfDay(msecs));
    Dates::formatDateTime(any, format);
    const QDate nearby = QDate::fromJulianDay(2440588 + julianDay % 2000000); // ±5000 years of 1970
    Dates::formatDateTime(QDateTime(nearby, QTime(0, 0)), format);

    const std::optional<QDateTime> parsed = Dates::parseDateText(text);
    const std::optional<QString> formatted = Dates::FormatDate(text, format);
    require(parsed.has_value() == formatted.has_value(),
            "the parser and FormatDate disagree on whether the text is a date");
    if (!parsed)
        return 0;
    const QDate date = parsed->date();
    require(date.isValid() && date.year() >= 1 && date.year() <= 9999,
            "a parsed date is no real day");

    const std::optional<QString> full =
        Dates::FormatDate(text, QStringLiteral("yyyy/mm/dd hh:nn:ss"));
    require(full.has_value(), "a parsed date cannot be formatted");
    const std::optional<QDateTime> back = Dates::parseDateText(*full);
    require(back && back->date() == date && back->time() == parsed->time(),
            "a formatted date does not read back as the same day and time");

    // The era form reads back wherever the era has a letter and the year fits.
    const std::optional<QString> era = Dates::FormatDate(text, QStringLiteral("ge/m/d"));
    require(era.has_value(), "a parsed date has no era form");
    const std::optional<QDateTime> eraBack = Dates::parseDateText(*era);
    require(!eraBack || eraBack->date() == date, "an era date reads back as another day");
    if (date >= QDate(1873, 1, 1) && date <= QDate(2099, 12, 31))
        require(eraBack.has_value(), "a day of a lettered era does not read back");
    return 0;
}
