#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// Dates as the program shows them: the Japanese short form and the classic
// date-format language with Japanese eras (ICU's Japanese calendar).
namespace Dates {

// Today as "yyyy/MM/dd" (for example 2002/09/01), whatever the system locale.
QString todayShort();
QString shortDate(const QDate& date);

// Reads a typed date: "2002/9/1", "2002-9-1", "2002.9.1", "2002年9月1日",
// "H14/9/1", "H14.9.1", "平成14年9月1日", "R1/5/1", "令和元年5月1日"; a
// two-digit year ("02/9/1": 00 to 29 are 2000 to 2029, 30 to 99 the 1900s);
// no year ("9/1", "9月1日": this year); full-width digits and signs as plain
// ones. A time may follow. nullopt for anything else, and for dates that do
// not exist.
std::optional<QDateTime> parseDateText(const QString& text);

// Formats with the classic format language: yyyy yy y m mm mmm mmmm d dd ddd
// dddd aaa aaaa w ww q g gg ggg e ee h hh n nn s ss, "/" and ":" separators,
// "\"-escaped and quoted literals; other characters stand for themselves.
// "m" and "mm" right after an hour are minutes. Weeks start on Sunday and
// week 1 holds 1 January. An empty format gives the general form: the short
// date, with " H:mm:ss" when the time is not midnight. An invalid date gives
// an empty text.
QString formatDateTime(const QDateTime& value, const QString& format);

// Reads the text as a date and formats it; nullopt when the text is no date.
std::optional<QString> FormatDate(const QString& value, const QString& format);

// Reads back a date that formatDateTime wrote with `format`: the inverse of
// its date tokens, eras included ("令和元年" as well as "令和1年"). Tokens
// that add nothing to the date (weekdays, weeks, quarters, times) must match
// but are not checked against it. Full-width digits read as plain ones. An
// empty format reads the general form. nullopt when the text does not follow
// the format, names a day that does not exist, or has no year and month.
std::optional<QDate> parseFormattedDate(const QString& text, const QString& format);

} // namespace Dates
