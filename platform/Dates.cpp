/*
 * Formats dates with letter codes such as yyyy, mm, ggg and ee, reads dates the user types in
 * Western or Japanese era form, and reads a formatted date back by its own format. tokenize splits
 * a format into pieces; Renderer turns the pieces into text, while matchPieces matches them
 * against a text, backtracking over number widths, and fills ReadFields, which dateOf turns into a
 * QDate. Era names are read from ICU's Japanese calendar once per run, and EraCalendar converts
 * between a QDate and an era year through Julian days at GMT. parseParts reads typed text for
 * parseDateText, FormatDate and parseFormattedDate with an empty format.
 */
#include "Dates.h"

#include <unicode/calendar.h>
#include <unicode/dtfmtsym.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace Dates {
namespace {

// Selects ICU's Japanese calendar, both for the era names and for EraCalendar.
const char* const kJapaneseCalendarLocale = "ja_JP@calendar=japanese";
// The Julian day of 1970-01-01: a Julian day minus this is a count of days from ICU's zero time.
constexpr qint64 kUnixEpochJulianDay = 2440588;
constexpr double kMillisPerDay = 86400000.0;

// ---------------------------------------------------------------------------
// Eras

struct EraName {
    QString letter; // ICU's narrow form: "H" for 平成; older eras have no letter
    QString name;   // "平成"
};

// Copies the UTF-16 buffer; the length is in UTF-16 units, so no terminator is needed.
QString toQString(const icu::UnicodeString& text)
{
    return QString::fromUtf16(text.getBuffer(), text.length());
}

// The era names, indexed by ICU's era number. Loading them from ICU's
// resources is slow and they never change during a run, so they are read once.
const std::vector<EraName>& eraNames()
{
    // A function-local static, built on the first call; when ICU fails the table stays empty, and
    // then eraName gives null and readEra, lettered and takeEra find no era.
    static const std::vector<EraName> names = [] {
        std::vector<EraName> result;
        UErrorCode status = U_ZERO_ERROR;
        // The pattern "G" is only a way to reach the Japanese locale's date format symbols.
        const icu::SimpleDateFormat format(icu::UnicodeString(u"G"),
                                           icu::Locale(kJapaneseCalendarLocale), status);
        if (U_FAILURE(status))
            return result;
        const icu::DateFormatSymbols* symbols = format.getDateFormatSymbols();
        int32_t wideCount = 0;
        int32_t narrowCount = 0;
        const icu::UnicodeString* wide = symbols->getEraNames(wideCount);
        // The narrow list may be shorter than the wide one; eras past its end get no letter.
        const icu::UnicodeString* narrow = symbols->getNarrowEras(narrowCount);
        for (int32_t era = 0; era < wideCount; ++era) {
            QString letter = era < narrowCount ? toQString(narrow[era]) : QString();
            // Only a single ASCII letter counts; any other narrow form is stored as no letter,
            // which keeps that era out of readEra, lettered and takeEra.
            const bool isLetter =
                letter.size() == 1 && letter.front().isLetter() && letter.front().unicode() < 0x80;
            result.push_back({isLetter ? letter : QString(), toQString(wide[era])});
        }
        return result;
    }();
    return names;
}

// Null for an era number outside the table, including every number when the table is empty.
const EraName* eraName(int era)
{
    const auto& names = eraNames();
    return era >= 0 && era < static_cast<int>(names.size()) ? &names[era] : nullptr;
}

struct EraYear {
    int era = 0; // ICU's era number (235 = 平成)
    int year = 0;
};

// ICU's Japanese calendar, fixed to GMT so that a day maps to whole days of
// ICU time without any zone offset.
class EraCalendar {
public:
    // When ICU cannot make the calendar, m_calendar stays null and both methods return nullopt.
    EraCalendar()
    {
        UErrorCode status = U_ZERO_ERROR;
        m_calendar.reset(icu::Calendar::createInstance(
            *icu::TimeZone::getGMT(), icu::Locale(kJapaneseCalendarLocale), status));
        if (U_FAILURE(status))
            m_calendar.reset();
    }

    // Midnight GMT of the day becomes milliseconds from 1970: 1970-01-02 is Julian day 2440589,
    // one day, 86400000 ms.
    std::optional<EraYear> eraOf(const QDate& date)
    {
        if (!m_calendar || !date.isValid())
            return std::nullopt;
        UErrorCode status = U_ZERO_ERROR;
        m_calendar->setTime(
            static_cast<double>(date.toJulianDay() - kUnixEpochJulianDay) * kMillisPerDay, status);
        // Both get calls share one status, so a single check covers the era and the year.
        const EraYear result{m_calendar->get(UCAL_ERA, status), m_calendar->get(UCAL_YEAR, status)};
        if (U_FAILURE(status))
            return std::nullopt;
        return result;
    }

    // The day given by era, year of the era, month and day; nullopt when no
    // such day exists (30 February, 平成31年5月1日, 令和1年4月30日).
    std::optional<QDate> dateInEra(int era, int year, int month, int day)
    {
        if (!m_calendar)
            return std::nullopt;
        UErrorCode status = U_ZERO_ERROR;
        // clear() drops every field of an earlier call, so only the four fields set here decide
        // the day.
        m_calendar->clear();
        m_calendar->set(UCAL_ERA, era);
        m_calendar->set(UCAL_YEAR, year);
        // ICU months run from 0.
        m_calendar->set(UCAL_MONTH, month - 1);
        m_calendar->set(UCAL_DATE, day);
        const UDate time = m_calendar->getTime(status);
        if (U_FAILURE(status))
            return std::nullopt;
        // floor keeps days before 1970 right: -1 ms gives floor(-1 / 86400000) = -1, Julian day
        // 2440587, 1969-12-31.
        const QDate date = QDate::fromJulianDay(
            static_cast<qint64>(std::floor(time / kMillisPerDay)) + kUnixEpochJulianDay);
        // The calendar is lenient: a day outside the month or the era rolls
        // over, which shows as a different month, day or era when read back.
        if (date.month() != month || date.day() != day)
            return std::nullopt;
        // Month and day can come back unchanged while the era has ended; the round trip through
        // eraOf catches that.
        const auto back = eraOf(date);
        if (!back || back->era != era || back->year != year)
            return std::nullopt;
        return date;
    }

private:
    std::unique_ptr<icu::Calendar> m_calendar;
};

// ---------------------------------------------------------------------------
// Formatting

enum class Field {
    Literal,
    Year4,
    Year2,
    DayOfYear,
    Month,
    Month2,
    MonthAbbr,
    MonthName,
    Day,
    Day2,
    WeekdayAbbr,
    WeekdayName,
    ShortDate,
    LongDate,
    Weekday,
    WeekOfYear,
    Quarter,
    EraInitial,
    EraKanji,
    EraName,
    EraYear,
    EraYear2,
    JaWeekday,
    JaWeekdayName,
    Hour,
    Hour2,
    Minute,
    Minute2,
    Second,
    Second2,
    AmPm,
};

// One entry of kTokens: text is matched without regard to case at the current position.
struct TokenPattern {
    QLatin1String text;
    Field field;
};

// Longest first for each letter: a run of letters is split greedily.
constexpr TokenPattern kTokens[] = {
    {QLatin1String("yyyy"), Field::Year4},      {QLatin1String("yy"), Field::Year2},
    {QLatin1String("y"), Field::DayOfYear},     {QLatin1String("mmmm"), Field::MonthName},
    {QLatin1String("mmm"), Field::MonthAbbr},   {QLatin1String("mm"), Field::Month2},
    {QLatin1String("m"), Field::Month},         {QLatin1String("dddddd"), Field::LongDate},
    {QLatin1String("ddddd"), Field::ShortDate}, {QLatin1String("dddd"), Field::WeekdayName},
    {QLatin1String("ddd"), Field::WeekdayAbbr}, {QLatin1String("dd"), Field::Day2},
    {QLatin1String("d"), Field::Day},           {QLatin1String("ww"), Field::WeekOfYear},
    {QLatin1String("w"), Field::Weekday},       {QLatin1String("q"), Field::Quarter},
    {QLatin1String("ggg"), Field::EraName},     {QLatin1String("gg"), Field::EraKanji},
    {QLatin1String("g"), Field::EraInitial},    {QLatin1String("ee"), Field::EraYear2},
    {QLatin1String("e"), Field::EraYear},       {QLatin1String("aaaa"), Field::JaWeekdayName},
    {QLatin1String("aaa"), Field::JaWeekday},   {QLatin1String("am/pm"), Field::AmPm},
    {QLatin1String("a/p"), Field::AmPm},        {QLatin1String("hh"), Field::Hour2},
    {QLatin1String("h"), Field::Hour},          {QLatin1String("nn"), Field::Minute2},
    {QLatin1String("n"), Field::Minute},        {QLatin1String("ss"), Field::Second2},
    {QLatin1String("s"), Field::Second},
};

struct Piece {
    Field field;
    QString text; // the literal text, or the AM/PM token as written ("AM/PM", "a/p")
};

// Joins neighbouring literal text into one piece, so "yyyy/mm" gives Year4, Literal "/", Month,
// and a quoted run next to a plain character stays one literal.
void appendLiteral(std::vector<Piece>& pieces, QStringView text)
{
    if (pieces.empty() || pieces.back().field != Field::Literal)
        pieces.push_back({Field::Literal, QString()});
    pieces.back().text += text;
}

// Reads left to right: quoted text, a backslash escape, then the first kTokens entry that matches,
// and otherwise one literal character.
std::vector<Piece> tokenize(QStringView format)
{
    std::vector<Piece> pieces;
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format[i];
        if (c == u'"') {
            // An unclosed quote runs to the end of the format: the literal is the rest, and i goes
            // past the end.
            const qsizetype end = format.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? format.size() : end;
            appendLiteral(pieces, format.mid(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        if (c == u'\\') {
            // A backslash at the very end of the format is dropped.
            if (i + 1 < format.size())
                appendLiteral(pieces, format.mid(i + 1, 1));
            i += 2;
            continue;
        }
        const TokenPattern* match = nullptr;
        for (const auto& token : kTokens) {
            // The first match in table order wins, so "mmmmm" becomes MonthName followed by Month.
            if (format.mid(i).startsWith(token.text, Qt::CaseInsensitive)) {
                match = &token;
                break;
            }
        }
        if (!match) {
            // "/" and ":" are the date and time separators, "/" and ":" here;
            // every other character stands for itself.
            appendLiteral(pieces, format.mid(i, 1));
            ++i;
            continue;
        }
        const qsizetype length = match->text.size();
        // The AM/PM token keeps its text as written, so rendering prints its halves in the case
        // the format used.
        pieces.push_back({match->field, match->field == Field::AmPm
                                            ? format.mid(i, length).toString()
                                            : QString()});
        i += length;
    }

    // "m" and "mm" right after an hour (literals between) are minutes.
    bool afterHour = false;
    // Only a month that comes directly after an hour, with at most literals between, is turned
    // into minutes: "hh:mm" gives Hour2, ":", Minute2, while "mm hh" keeps its month.
    for (auto& piece : pieces) {
        if (piece.field == Field::Literal)
            continue;
        if (afterHour && piece.field == Field::Month)
            piece.field = Field::Minute;
        else if (afterHour && piece.field == Field::Month2)
            piece.field = Field::Minute2;
        // Any non-literal piece resets the flag, so "h:mm:mm" gives minutes, then a month.
        afterHour = piece.field == Field::Hour || piece.field == Field::Hour2;
    }
    return pieces;
}

// The sign goes before the padding: padded(-5, 4) is "-0005".
QString padded(int value, int width)
{
    if (value < 0)
        return QLatin1Char('-') + padded(-value, width);
    return QString::number(value).rightJustified(width, u'0');
}

constexpr std::array<const char*, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<const char*, 7> kWeekdayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                      "Thursday", "Friday", "Saturday"};
constexpr std::array<char16_t, 7> kJaWeekdays = {u'日', u'月', u'火', u'水', u'木', u'金', u'土'};

// 0 for Sunday to 6 for Saturday.
int sundayBasedWeekday(const QDate& date)
{
    // QDate numbers Monday 1 to Sunday 7, so % 7 makes Sunday 0 and leaves the rest.
    return date.dayOfWeek() % 7;
}

// Weeks start on Sunday; week 1 is the week that holds 1 January.
int weekOfYear(const QDate& date)
{
    const int firstWeekday = sundayBasedWeekday(QDate(date.year(), 1, 1));
    // 1 January 2002 was a Tuesday, firstWeekday 2; Sunday 6 January has dayOfYear 6, (5 + 2) / 7
    // + 1 = 2, the first day of week 2.
    return (date.dayOfYear() - 1 + firstWeekday) / 7 + 1;
}

// Renders one date and time; one Renderer serves one render call, since the era is remembered in
// its fields.
class Renderer {
public:
    Renderer(const QDate& date, const QTime& time) : m_date(date), m_time(time) {}

    QString render(const std::vector<Piece>& pieces)
    {
        // An AM/PM piece anywhere in the format, even after the hour, switches every hour piece to
        // the 12-hour clock.
        m_twelveHour = false;
        for (const auto& piece : pieces)
            m_twelveHour = m_twelveHour || piece.field == Field::AmPm;
        QString out;
        for (const auto& piece : pieces)
            out += field(piece);
        return out;
    }

private:
    QString field(const Piece& piece)
    {
        const QDate& d = m_date;
        switch (piece.field) {
        case Field::Literal:
            return piece.text;
        case Field::Year4:
            return padded(d.year(), 4);
        case Field::Year2:
            // qAbs comes after %, so 2002 gives 02 and a year -45 gives 45.
            return padded(qAbs(d.year() % 100), 2);
        case Field::DayOfYear:
            return QString::number(d.dayOfYear());
        case Field::Month:
            return QString::number(d.month());
        case Field::Month2:
            return padded(d.month(), 2);
        case Field::MonthAbbr:
            // The first three letters of the English name: "Sep" for September.
            return QLatin1String(kMonthNames[d.month() - 1], 3);
        case Field::MonthName:
            return QLatin1String(kMonthNames[d.month() - 1]);
        case Field::Day:
            return QString::number(d.day());
        case Field::Day2:
            return padded(d.day(), 2);
        case Field::WeekdayAbbr:
            return QLatin1String(kWeekdayNames[sundayBasedWeekday(d)], 3);
        case Field::WeekdayName:
            return QLatin1String(kWeekdayNames[sundayBasedWeekday(d)]);
        case Field::ShortDate:
            return shortDate(d);
        case Field::LongDate:
            // No padding here: 2002-09-01 gives 2002年9月1日.
            return QString::number(d.year()) + u'年' + QString::number(d.month()) + u'月' +
                   QString::number(d.day()) + u'日';
        case Field::Weekday:
            // 1 for Sunday to 7 for Saturday.
            return QString::number(sundayBasedWeekday(d) + 1);
        case Field::WeekOfYear:
            return QString::number(weekOfYear(d));
        case Field::Quarter:
            // Months 1 to 3 are quarter 1; September gives (9 - 1) / 3 + 1 = 3.
            return QString::number((d.month() - 1) / 3 + 1);
        case Field::EraInitial:
            // Eras without a letter print their full name instead.
            return eraText([](const EraName& n) { return n.letter.isEmpty() ? n.name : n.letter; });
        case Field::EraKanji:
            return eraText([](const EraName& n) { return n.name.left(1); });
        case Field::EraName:
            return eraText([](const EraName& n) { return n.name; });
        case Field::EraYear:
            // era() is called twice but looks the era up only once.
            return era() ? QString::number(era()->year) : QString();
        case Field::EraYear2:
            return era() ? padded(era()->year, 2) : QString();
        case Field::JaWeekday:
            return QString(QChar(kJaWeekdays[sundayBasedWeekday(d)]));
        case Field::JaWeekdayName:
            return QChar(kJaWeekdays[sundayBasedWeekday(d)]) + QStringLiteral("曜日");
        case Field::Hour:
            return QString::number(hour());
        case Field::Hour2:
            return padded(hour(), 2);
        case Field::Minute:
            return QString::number(m_time.minute());
        case Field::Minute2:
            return padded(m_time.minute(), 2);
        case Field::Second:
            return QString::number(m_time.second());
        case Field::Second2:
            return padded(m_time.second(), 2);
        case Field::AmPm: {
            // The token prints its own morning or afternoon half: "AM/PM" gives
            // "AM" or "PM", "a/p" gives "a" or "p".
            const qsizetype slash = piece.text.indexOf(u'/');
            // For "AM/PM" the slash is at 2, giving "AM" or "PM"; the raw hour decides, so 0 to 11
            // are the morning.
            return m_time.hour() < 12 ? piece.text.left(slash) : piece.text.mid(slash + 1);
        }
        }
        // Reached only for a value outside the listed fields.
        return QString();
    }

    // In 12-hour form 0 becomes 12 and 13 becomes 1; 12 stays 12.
    int hour() const
    {
        if (!m_twelveHour)
            return m_time.hour();
        const int h = m_time.hour() % 12;
        return h == 0 ? 12 : h;
    }

    // The era is looked up once per call, and only when a token needs it.
    const std::optional<EraYear>& era()
    {
        // The flag is set even when the lookup fails, so a failed era is not asked for again
        // within this Renderer.
        if (!m_eraLooked) {
            m_era = EraCalendar().eraOf(m_date);
            m_eraLooked = true;
        }
        return m_era;
    }

    // pick chooses which form of the era's name to print; no era, or an era outside the table,
    // prints nothing.
    template <typename Pick> QString eraText(Pick pick)
    {
        if (!era())
            return QString();
        const EraName* name = eraName(era()->era);
        return name ? pick(*name) : QString();
    }

    QDate m_date;
    QTime m_time;
    bool m_twelveHour = false;
    bool m_eraLooked = false;
    std::optional<EraYear> m_era;
};

// What an empty format gives: the short date, and the time when there is one
// ("2002/09/01", "2002/09/01 8:05:03").
QString generalForm(const QDate& date, const QTime& time)
{
    // Only exact midnight drops the time; the hour is not padded, the minutes and seconds are.
    const QString day = shortDate(date);
    if (time == QTime(0, 0))
        return day;
    return day + u' ' + time.toString(QStringLiteral("H:mm:ss"));
}

// An invalid date gives "", and an invalid time is treated as midnight.
QString formatParts(const QDate& date, const QTime& time, const QString& format)
{
    if (!date.isValid())
        return QString();
    const QTime clock = time.isValid() ? time : QTime(0, 0);
    if (format.isEmpty())
        return generalForm(date, clock);
    return Renderer(date, clock).render(tokenize(format));
}

// ---------------------------------------------------------------------------
// Parsing

// Reads a text from left to right; every take() consumes only on success.
class Scanner {
public:
    // Copying a Scanner copies its position, which readDate and matchPieces use to try one reading
    // and fall back to another.
    explicit Scanner(QStringView text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    QChar peek() const { return atEnd() ? QChar() : m_text[m_pos]; }

    bool take(QChar c)
    {
        if (peek() != c)
            return false;
        ++m_pos;
        return true;
    }

    bool take(QStringView text, Qt::CaseSensitivity cs = Qt::CaseSensitive)
    {
        // An empty text never matches, so an empty name or letter cannot be read out of nothing.
        if (text.isEmpty() || !m_text.mid(m_pos).startsWith(text, cs))
            return false;
        m_pos += text.size();
        return true;
    }

    // ASCII digits only; fails when fewer than minDigits or more than maxDigits follow.
    std::optional<int> number(int minDigits, int maxDigits)
    {
        qsizetype end = m_pos;
        while (end < m_text.size() && m_text[end] >= u'0' && m_text[end] <= u'9')
            ++end;
        const qsizetype digits = end - m_pos;
        if (digits < minDigits || digits > maxDigits)
            return std::nullopt;
        const int value = m_text.mid(m_pos, digits).toInt();
        m_pos = end;
        return value;
    }

    // Exactly `digits` ASCII digits, whatever follows them.
    std::optional<int> digitsOf(int digits)
    {
        // Unlike number(), stops after exactly that many digits, which lets matchPieces try each
        // width.
        if (m_pos + digits > m_text.size())
            return std::nullopt;
        for (qsizetype i = m_pos; i < m_pos + digits; ++i) {
            if (m_text[i] < u'0' || m_text[i] > u'9')
                return std::nullopt;
        }
        const int value = m_text.mid(m_pos, digits).toInt();
        m_pos += digits;
        return value;
    }

    // Returns how many it skipped, so a caller can demand at least one.
    int skipBlanks()
    {
        int count = 0;
        while (!atEnd() && peek().isSpace()) {
            ++m_pos;
            ++count;
        }
        return count;
    }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

struct MonthDay {
    int month;
    int day;
};

// What follows a year: "/9/1", "-9-1", ".9.1" (one separator throughout) or "年9月1日".
std::optional<MonthDay> readMonthDay(Scanner& in)
{
    // The kanji form needs all three marks, 年, 月 and 日, and then ends.
    if (in.take(u'年')) {
        const auto month = in.number(1, 2);
        if (!month || !in.take(u'月'))
            return std::nullopt;
        const auto day = in.number(1, 2);
        if (!day || !in.take(u'日'))
            return std::nullopt;
        return MonthDay{*month, *day};
    }
    const QChar separator = in.peek();
    if (separator != u'/' && separator != u'-' && separator != u'.')
        return std::nullopt;
    // Cannot fail: peek() has just seen the separator.
    in.take(separator);
    const auto month = in.number(1, 2);
    // The second separator must be the first one, so "2002/9-1" fails here.
    if (!month || !in.take(separator))
        return std::nullopt;
    const auto day = in.number(1, 2);
    if (!day)
        return std::nullopt;
    return MonthDay{*month, *day};
}

// What follows a month of a date typed without its year: "/1", "-1", ".1" or "月1日".
std::optional<int> readDay(Scanner& in)
{
    if (in.take(u'月')) {
        const auto day = in.number(1, 2);
        if (!day || !in.take(u'日'))
            return std::nullopt;
        return day;
    }
    const QChar separator = in.peek();
    if (separator != u'/' && separator != u'-' && separator != u'.')
        return std::nullopt;
    in.take(separator);
    return in.number(1, 2);
}

// A year typed with one or two digits: 00 to 29 are 2000 to 2029, 30 to 99
// are 1930 to 1999.
int fullYear(int shortYear)
{
    return shortYear < 30 ? 2000 + shortYear : 1900 + shortYear;
}

// QDate refuses a day that does not exist instead of rolling it over.
std::optional<QDate> existingDate(int year, int month, int day)
{
    // Also refuses years below 1 that QDate would hold.
    const QDate date(year, month, day);
    return date.isValid() && year > 0 ? std::optional<QDate>(date) : std::nullopt;
}

// An era written as its name ("平成") or its letter ("H", "h"). Only the eras
// with a letter (明治 to 令和) are read.
std::optional<int> readEra(Scanner& in)
{
    // Table order, full name before letter; the letter is matched without regard to case.
    const auto& names = eraNames();
    for (int era = 0; era < static_cast<int>(names.size()); ++era) {
        const EraName& name = names[era];
        if (!name.letter.isEmpty() &&
            (in.take(name.name) || in.take(name.letter, Qt::CaseInsensitive)))
            return era;
    }
    return std::nullopt;
}

// Tries an era form, then a four-digit year, then one or two digits that may be a short year or a
// month; three digits are read by none of these.
std::optional<QDate> readDate(Scanner& in)
{
    if (const auto era = readEra(in)) {
        // 元 stands for year 1 of the era; otherwise one or two digits.
        const auto year = in.take(u'元') ? std::optional<int>(1) : in.number(1, 2);
        // Year 0 of an era is refused.
        if (!year || *year < 1)
            return std::nullopt;
        const auto monthDay = readMonthDay(in);
        if (!monthDay)
            return std::nullopt;
        return EraCalendar().dateInEra(*era, *year, monthDay->month, monthDay->day);
    }
    if (const auto year = in.number(4, 4)) {
        const auto monthDay = readMonthDay(in);
        if (!monthDay)
            return std::nullopt;
        return existingDate(*year, monthDay->month, monthDay->day);
    }
    const auto first = in.number(1, 2);
    if (!first)
        return std::nullopt;
    // "02/9/1", "02年9月1日": a short year, then the month and the day.
    Scanner withYear = in;
    if (const auto monthDay = readMonthDay(withYear)) {
        in = withYear;
        return existingDate(fullYear(*first), monthDay->month, monthDay->day);
    }
    // "9/1", "9月1日": a month and a day of this year.
    const auto day = readDay(in);
    if (!day)
        return std::nullopt;
    // "9/1" fails the trial at its missing second "/", and readDay gives day 1: 1 September of
    // this year by the local clock.
    return existingDate(QDate::currentDate().year(), *first, *day);
}

// "h:mm" or "h:mm:ss".
std::optional<QTime> readTime(Scanner& in)
{
    // Minutes and seconds need exactly two digits, so "8:5" fails.
    const auto hour = in.number(1, 2);
    if (!hour || !in.take(u':'))
        return std::nullopt;
    const auto minute = in.number(2, 2);
    if (!minute)
        return std::nullopt;
    int second = 0;
    if (in.take(u':')) {
        const auto s = in.number(2, 2);
        if (!s)
            return std::nullopt;
        second = *s;
    }
    // QTime checks the ranges: "24:00" or "8:61" gives nullopt.
    const QTime time(*hour, *minute, second);
    return time.isValid() ? std::optional<QTime>(time) : std::nullopt;
}

struct DateAndTime {
    QDate date;
    QTime time;
};

std::optional<DateAndTime> parseParts(const QString& text)
{
    // Full-width digits, letters and signs ("２００２／９／１") read as their
    // plain forms.
    const QString plain = text.normalized(QString::NormalizationForm_KC);
    // Blanks around the text are ignored; inside, the rest of the text must be a time or nothing.
    Scanner in(QStringView(plain).trimmed());
    const auto date = readDate(in);
    if (!date)
        return std::nullopt;
    QTime time(0, 0);
    if (!in.atEnd()) {
        // A time needs at least one blank before it: "2002/9/18:05" reads day 18 and then fails
        // here.
        if (in.skipBlanks() == 0)
            return std::nullopt;
        const auto typed = readTime(in);
        // Anything after the time makes the whole text fail.
        if (!typed || !in.atEnd())
            return std::nullopt;
        time = *typed;
    }
    return DateAndTime{*date, time};
}

// ---------------------------------------------------------------------------
// Reading a formatted date back

// What the tokens of a format read from a text; 0 (or -1 for the era) when
// the format has no such token.
struct ReadFields {
    int year = 0;
    // -1 rather than 0, because "00" is a real two-digit year, 2000.
    int shortYear = -1;
    int era = -1;
    int eraYear = 0;
    int month = 0;
    int day = 0;
    int dayOfYear = 0;
};

// Each alternative a text token may take, longest first so that "June"
// wins over "Jun".
bool takeOneOf(Scanner& in, const QStringList& choices, int* index = nullptr)
{
    // The first choice in list order that matches wins, and only then is the text consumed.
    for (int i = 0; i < choices.size(); ++i) {
        if (in.take(choices[i], Qt::CaseInsensitive)) {
            if (index)
                *index = i;
            return true;
        }
    }
    return false;
}

// A length of -1 keeps each whole name.
QStringList namesOf(const char* const* names, std::size_t count, qsizetype length)
{
    QStringList result;
    for (std::size_t i = 0; i < count; ++i)
        result << QLatin1String(names[i]).left(length);
    return result;
}

// The eras with a letter (明治 to 令和), the only ones a date of the program
// falls in.
std::vector<int> lettered()
{
    std::vector<int> result;
    const auto& names = eraNames();
    for (int era = 0; era < static_cast<int>(names.size()); ++era) {
        if (!names[era].letter.isEmpty())
            result.push_back(era);
    }
    return result;
}

// Only eras with a letter are tried; the field picks which form of the name the text must hold.
bool takeEra(Scanner& in, Field field, ReadFields& read)
{
    const auto& names = eraNames();
    // Newest first: "昭" of 昭和 must not be read as an older era's initial.
    const std::vector<int> eras = lettered();
    for (auto it = eras.rbegin(); it != eras.rend(); ++it) {
        const EraName& name = names[*it];
        const QString text = field == Field::EraName    ? name.name
                             : field == Field::EraKanji ? name.name.left(1)
                                                        : name.letter;
        if (in.take(text, Qt::CaseInsensitive)) {
            read.era = *it;
            return true;
        }
    }
    return false;
}

// Matches the pieces from `index` on against the rest of the text, trying
// every width a number may take.
bool matchPieces(const std::vector<Piece>& pieces, std::size_t index, Scanner in, ReadFields read,
                 ReadFields& result)
{
    // Backtracking: Scanner and ReadFields come by value, so each branch works on its own copies,
    // and result is written only when every piece matched and the text is used up.
    if (index == pieces.size()) {
        // All pieces matched but text is left over: this branch fails and the caller tries its
        // next width.
        if (!in.atEnd())
            return false;
        result = read;
        return true;
    }
    const Piece& piece = pieces[index];
    const auto next = [&](const Scanner& after, const ReadFields& fields) {
        return matchPieces(pieces, index + 1, after, fields, result);
    };
    // A number of minDigits to maxDigits digits, stored by `store`.
    const auto number = [&](int minDigits, int maxDigits, auto store) {
        // Widest first. Format "mdyyyy" on "912002": month 91 and then day 20 or 2 leave too few
        // digits for the year, so the month falls back to 9, day 12 fails again, and day 1 leaves
        // "2002".
        for (int digits = maxDigits; digits >= minDigits; --digits) {
            Scanner after = in;
            const auto value = after.digitsOf(digits);
            if (!value)
                continue;
            ReadFields fields = read;
            // Only widths are checked here; month 91 or day 45 is refused later, in dateOf.
            store(fields, *value);
            if (next(after, fields))
                return true;
        }
        return false;
    };
    const auto ignore = [](ReadFields&, int) {};
    const auto text = [&](const QStringList& choices, auto store) {
        Scanner after = in;
        int chosen = 0;
        if (!takeOneOf(after, choices, &chosen))
            return false;
        ReadFields fields = read;
        store(fields, chosen);
        return next(after, fields);
    };

    switch (piece.field) {
    case Field::Literal: {
        Scanner after = in;
        // A literal must appear exactly, case included.
        return after.take(piece.text) && next(after, read);
    }
    case Field::Year4:
        return number(4, 4, [](ReadFields& f, int v) { f.year = v; });
    case Field::Year2:
        return number(2, 2, [](ReadFields& f, int v) { f.shortYear = v; });
    case Field::DayOfYear:
        // One to three digits; dateOf uses it only when no month was read.
        return number(1, 3, [](ReadFields& f, int v) { f.dayOfYear = v; });
    case Field::Month:
        return number(1, 2, [](ReadFields& f, int v) { f.month = v; });
    case Field::Month2:
        return number(2, 2, [](ReadFields& f, int v) { f.month = v; });
    case Field::MonthAbbr:
        return text(namesOf(kMonthNames.data(), kMonthNames.size(), 3),
                    [](ReadFields& f, int i) { f.month = i + 1; });
    case Field::MonthName:
        return text(namesOf(kMonthNames.data(), kMonthNames.size(), -1),
                    [](ReadFields& f, int i) { f.month = i + 1; });
    case Field::Day:
        return number(1, 2, [](ReadFields& f, int v) { f.day = v; });
    case Field::Day2:
        return number(2, 2, [](ReadFields& f, int v) { f.day = v; });
    case Field::WeekdayAbbr:
        // Weekday names are read only to be skipped; they are never checked against the date.
        return text(namesOf(kWeekdayNames.data(), kWeekdayNames.size(), 3), ignore);
    case Field::WeekdayName:
        return text(namesOf(kWeekdayNames.data(), kWeekdayNames.size(), -1), ignore);
    // Exactly the shape shortDate writes: four digits, "/", two, "/", two.
    case Field::ShortDate: {
        Scanner after = in;
        const auto year = after.number(4, 4);
        if (!year || !after.take(u'/'))
            return false;
        const auto month = after.number(2, 2);
        if (!month || !after.take(u'/'))
            return false;
        const auto day = after.number(2, 2);
        if (!day)
            return false;
        ReadFields fields = read;
        fields.year = *year;
        fields.month = *month;
        fields.day = *day;
        return next(after, fields);
    }
    case Field::LongDate: {
        Scanner after = in;
        // One to four year digits, as LongDate prints the year unpadded.
        const auto year = after.number(1, 4);
        if (!year || !after.take(u'年'))
            return false;
        const auto month = after.number(1, 2);
        if (!month || !after.take(u'月'))
            return false;
        const auto day = after.number(1, 2);
        if (!day || !after.take(u'日'))
            return false;
        ReadFields fields = read;
        fields.year = *year;
        fields.month = *month;
        fields.day = *day;
        return next(after, fields);
    }
    case Field::Weekday:
        // Weekday, week and quarter numbers are read for their width only and never checked.
        return number(1, 1, ignore);
    case Field::WeekOfYear:
        return number(1, 2, ignore);
    case Field::Quarter:
        return number(1, 1, ignore);
    case Field::EraInitial:
    case Field::EraKanji:
    case Field::EraName: {
        Scanner after = in;
        ReadFields fields = read;
        return takeEra(after, piece.field, fields) && next(after, fields);
    }
    case Field::EraYear:
    case Field::EraYear2: {
        Scanner after = in;
        // 元 is tried first; when the rest does not match after it, digits are tried instead.
        if (after.take(u'元')) {
            ReadFields fields = read;
            fields.eraYear = 1;
            if (next(after, fields))
                return true;
        }
        // EraYear takes one or two digits, EraYear2 exactly two.
        return number(piece.field == Field::EraYear ? 1 : 2, 2,
                      [](ReadFields& f, int v) { f.eraYear = v; });
    }
    case Field::JaWeekday:
    case Field::JaWeekdayName: {
        QStringList days;
        for (char16_t day : kJaWeekdays)
            days << (piece.field == Field::JaWeekday ? QString(QChar(day))
                                                     : QChar(day) + QStringLiteral("曜日"));
        return text(days, ignore);
    }
    // Time parts are checked for width only; they have no effect on the date.
    case Field::Hour:
    case Field::Minute:
    case Field::Second:
        return number(1, 2, ignore);
    case Field::Hour2:
    case Field::Minute2:
    case Field::Second2:
        return number(2, 2, ignore);
    case Field::AmPm: {
        const qsizetype slash = piece.text.indexOf(u'/');
        // The two halves of the token as the format writes them, matched without regard to case.
        return text({piece.text.left(slash), piece.text.mid(slash + 1)}, ignore);
    }
    }
    return false;
}

// Turns what matchPieces read into a day; every number is checked here.
std::optional<QDate> dateOf(const ReadFields& read)
{
    if (read.era >= 0) {
        // With no day token, day stays 0, which dateInEra never reads back, so an era format also
        // needs a day.
        if (read.eraYear < 1 || read.month == 0)
            return std::nullopt;
        return EraCalendar().dateInEra(read.era, read.eraYear, read.month, read.day);
    }
    // A four-digit year wins over a two-digit one; neither gives nullopt.
    const int year = read.year > 0 ? read.year : read.shortYear >= 0 ? fullYear(read.shortYear) : 0;
    if (year == 0)
        return std::nullopt;
    if (read.month == 0) {
        if (read.dayOfYear < 1)
            return std::nullopt;
        // Day 60 of 2002 is 1 March; day 366 of 2002 runs into 2003 and is refused.
        const QDate date = QDate(year, 1, 1).addDays(read.dayOfYear - 1);
        return date.year() == year ? std::optional<QDate>(date) : std::nullopt;
    }
    // A format without a day gives the first of the month: "yyyy/mm" on "2002/09" is 2002-09-01.
    return existingDate(year, read.month, read.day == 0 ? 1 : read.day);
}

} // namespace

QString shortDate(const QDate& date)
{
    // Always zero-padded: "2002/09/01".
    return date.toString(QStringLiteral("yyyy/MM/dd"));
}

QString todayShort()
{
    return shortDate(QDate::currentDate());
}

std::optional<QDateTime> parseDateText(const QString& text)
{
    const auto parts = parseParts(text);
    if (!parts)
        return std::nullopt;
    // The date and time are taken as local time.
    return QDateTime(parts->date, parts->time);
}

QString formatDateTime(const QDateTime& value, const QString& format)
{
    return formatParts(value.date(), value.time(), format);
}

std::optional<QString> FormatDate(const QString& value, const QString& format)
{
    // Formats the typed fields directly, so no time zone rule can shift them.
    const auto parts = parseParts(value);
    if (!parts)
        return std::nullopt;
    return formatParts(parts->date, parts->time, format);
}

std::optional<QDate> parseFormattedDate(const QString& text, const QString& format)
{
    QString plain = text.trimmed();
    for (QChar& c : plain) {
        // Only full-width digits are mapped here: a format is matched against the text as typed
        // otherwise, while an empty format goes to parseParts, which normalizes everything.
        if (c >= u'０' && c <= u'９')
            c = QChar(u'0' + (c.unicode() - u'０'));
    }
    if (format.isEmpty()) {
        const auto parts = parseParts(plain);
        return parts ? std::optional<QDate>(parts->date) : std::nullopt;
    }
    ReadFields read;
    // The whole text must match the whole format.
    if (!matchPieces(tokenize(format), 0, Scanner(plain), ReadFields(), read))
        return std::nullopt;
    return dateOf(read);
}

} // namespace Dates
