/*
 * Tests the date helpers in Dates: the fixed short form, formatting with a token format, parsing
 * typed text, and FormatDate, which parses and then formats. Most cases are table rows run through
 * two fixtures: Formats feeds each FormatCase to formatDateTime, and Parses feeds each ParseCase
 * to parseDateText. Tests that depend on the clock read the current date before and after the call
 * and accept either result, so they also pass across midnight or New Year. The test that changes
 * the default locale restores it before it ends.
 */
#include "platform/Dates.h"

#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <ostream>

// Failure messages show texts as UTF-8 rather than as bytes.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Shared by the short-form, locale and read-back tests; its one-digit month and day show whether
// the short form pads them.
const QDate kSeptemberFirst(2002, 9, 1); // a Sunday

// gtest compares and prints std::string readably, so texts are compared in this form rather than
// as QString.
std::string str(const QString& text)
{
    return text.toStdString();
}

// ---------------------------------------------------------------------------
// The short form

TEST(ShortDate, IsYearMonthDayWithSlashesAndLeadingZeros)
{
    // The second date has two-digit fields, so the padding is checked only where it changes the
    // text.
    EXPECT_EQ(str(Dates::shortDate(kSeptemberFirst)), "2002/09/01");
    EXPECT_EQ(str(Dates::shortDate(QDate(1999, 12, 31))), "1999/12/31");
}

TEST(ShortDate, IgnoresTheDefaultLocale)
{
    // Holds the default locale so that it can be restored at the end; the loop uses EXPECT rather
    // than ASSERT, so a failure still reaches the restore.
    const QLocale saved;
    for (const auto& locale :
         {QLocale(QLocale::English, QLocale::UnitedStates),
          QLocale(QLocale::Arabic, QLocale::Egypt), QLocale(QLocale::German, QLocale::Germany)}) {
        QLocale::setDefault(locale);
        EXPECT_EQ(str(Dates::shortDate(kSeptemberFirst)), "2002/09/01") << str(locale.name());
        // Weekday and month names must stay English even under an Arabic or German default locale;
        // only the short form and this mixed format are checked.
        EXPECT_EQ(str(Dates::formatDateTime(QDateTime(kSeptemberFirst, QTime(8, 5)),
                                            QStringLiteral("ddd mmm yyyy/m/d h:nn"))),
                  "Sun Sep 2002/9/1 8:05")
            << str(locale.name());
    }
    QLocale::setDefault(saved);
}

TEST(ShortDate, TodayIsTodaysShortForm)
{
    // Reading the date on both sides of todayShort lets the test pass when midnight falls between
    // the calls.
    const QDate before = QDate::currentDate();
    const QString today = Dates::todayShort();
    const QDate after = QDate::currentDate();
    // First checks the shape, four, two and two digits with slashes, so a wrong form fails with a
    // clear message.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d{4}/\\d{2}/\\d{2}$")).match(today).hasMatch())
        << str(today);
    EXPECT_TRUE(today == Dates::shortDate(before) || today == Dates::shortDate(after))
        << str(today);
}

// ---------------------------------------------------------------------------
// Formatting

struct FormatCase {
    // Becomes the test's name suffix through nameOf, and it is all that PrintTo shows.
    const char* name;
    QDateTime value;
    QString format;
    QString expected;
};

// Printing only the name keeps gtest's parameter description short; without it gtest would dump
// the struct's bytes.
void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.name;
}

// One fixture serves every formatting suite below; each suite only adds rows.
class Formats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Formats, GiveTheExpectedText)
{
    // The format is added to the failure message because rows often share a name pattern but not a
    // format.
    EXPECT_EQ(str(Dates::formatDateTime(GetParam().value, GetParam().format)),
              str(GetParam().expected))
        << "format " << str(GetParam().format);
}

// Shared by the Formats and Parses suites; the names it returns must be unique in a suite and made
// of letters, digits and underscores.
auto nameOf = [](const auto& info) { return std::string(info.param.name); };

// Time fields default to midnight, so at(y, m, d) is a date with a zero time.
QDateTime at(int y, int m, int d, int h = 0, int n = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, n, s));
}

// Hour, minute and second are all one digit, so the padded and unpadded tokens give different
// texts ("8" against "08").
const QDateTime kSunday = at(2002, 9, 1, 8, 5, 3);
// The hour is past noon and the day and month have two digits, which checks AM/PM folding (17
// gives 05 pm) and the December and Wednesday names.
const QDateTime kEvening = at(2003, 12, 31, 17, 45, 9); // a Wednesday

// The ready formats of the date-format dialog and the examples of their captions.
INSTANTIATE_TEST_SUITE_P(
    ReadyFormats, Formats,
    ::testing::Values(
        FormatCase{"row1_yy_kanji", kSunday, QStringLiteral("yy年m月d日"),
                   QStringLiteral("02年9月1日")},
        FormatCase{"row2_yy_slash", kSunday, QStringLiteral("yy/m/d"), QStringLiteral("02/9/1")},
        FormatCase{"row3_yy_dot", kSunday, QStringLiteral("yy.m.d"), QStringLiteral("02.9.1")},
        FormatCase{"row4_yyyy_kanji", kSunday, QStringLiteral("yyyy年m月d日"),
                   QStringLiteral("2002年9月1日")},
        FormatCase{"row5_yyyy_slash", kSunday, QStringLiteral("yyyy/m/d"),
                   QStringLiteral("2002/9/1")},
        FormatCase{"row6_yyyy_dot", kSunday, QStringLiteral("yyyy.m.d"),
                   QStringLiteral("2002.9.1")},
        FormatCase{"row7_era_name", kSunday, QStringLiteral("ggge年m月d日"),
                   QStringLiteral("平成14年9月1日")},
        FormatCase{"row8_era_letter_kanji", kSunday, QStringLiteral("ge年m月d日"),
                   QStringLiteral("H14年9月1日")},
        FormatCase{"row9_era_letter_slash", kSunday, QStringLiteral("ge/m/d"),
                   QStringLiteral("H14/9/1")},
        FormatCase{"row10_era_letter_dot", kSunday, QStringLiteral("ge.m.d"),
                   QStringLiteral("H14.9.1")}),
    nameOf);

// Era tokens on both sides of every modern era boundary: "ggg gg g e ee".
INSTANTIATE_TEST_SUITE_P(
    EraBoundaries, Formats,
    ::testing::Values(
        FormatCase{"meiji_first_day", at(1868, 9, 8), "ggg gg g e ee", "明治 明 M 1 01"},
        FormatCase{"meiji_last_day", at(1912, 7, 29), "ggg gg g e ee", "明治 明 M 45 45"},
        FormatCase{"taisho_first_day", at(1912, 7, 30), "ggg gg g e ee", "大正 大 T 1 01"},
        FormatCase{"taisho_last_day", at(1926, 12, 24), "ggg gg g e ee", "大正 大 T 15 15"},
        FormatCase{"showa_first_day", at(1926, 12, 25), "ggg gg g e ee", "昭和 昭 S 1 01"},
        FormatCase{"showa_last_day", at(1989, 1, 7), "ggg gg g e ee", "昭和 昭 S 64 64"},
        FormatCase{"heisei_first_day", at(1989, 1, 8), "ggg gg g e ee", "平成 平 H 1 01"},
        FormatCase{"heisei_last_day", at(2019, 4, 30, 23, 59, 59), "ggg gg g e ee",
                   "平成 平 H 31 31"},
        FormatCase{"reiwa_first_day", at(2019, 5, 1), "ggg gg g e ee", "令和 令 R 1 01"},
        FormatCase{"reiwa_later", at(2024, 1, 1), "ggg gg g e ee", "令和 令 R 6 06"}),
    nameOf);

// Worked numbers: 2002-09-01 is day 244 (243 days through August plus 1). "yyy" reads as "yy" then
// "y", giving "02244". Weeks start on Sunday with 1 January in week 1. In 2002, 1 January is a
// Tuesday, so week 2 starts on 6 January, and (244 - 6) / 7 = 34 more weeks gives week 36. The
// leap year 2000 starts on Saturday, so 31 December is a Sunday in week 54. The era year "e" for
// 2002 is 14.
INSTANTIATE_TEST_SUITE_P(
    Tokens, Formats,
    ::testing::Values(
        FormatCase{"years", kSunday, "yyyy yy", "2002 02"},
        FormatCase{"year_before_1000_is_padded", at(987, 6, 5), "yyyy yy", "0987 87"},
        FormatCase{"day_of_year", kSunday, "y", "244"},
        FormatCase{"day_of_year_leap_end", at(2004, 12, 31), "y", "366"},
        FormatCase{"greedy_year_run", kSunday, "yyy", "02244"},
        FormatCase{"months", kSunday, "m mm mmm mmmm", "9 09 Sep September"},
        FormatCase{"months_december", kEvening, "m mm mmm mmmm", "12 12 Dec December"},
        FormatCase{"days", kSunday, "d dd ddd dddd", "1 01 Sun Sunday"},
        FormatCase{"days_wednesday", kEvening, "d dd ddd dddd", "31 31 Wed Wednesday"},
        FormatCase{"short_and_long_date", kSunday, "ddddd|dddddd", "2002/09/01|2002年9月1日"},
        FormatCase{"japanese_weekdays", kSunday, "aaa aaaa", "日 日曜日"},
        FormatCase{"japanese_weekdays_wednesday", kEvening, "aaa aaaa", "水 水曜日"},
        FormatCase{"japanese_weekday_saturday", at(2002, 9, 7), "(aaa)", "(土)"},
        FormatCase{"weekday_sunday_is_1", kSunday, "w", "1"},
        FormatCase{"weekday_saturday_is_7", at(2002, 9, 7), "w", "7"},
        FormatCase{"week_of_year", kSunday, "ww", "36"},
        FormatCase{"week_of_1_january_is_1", at(2000, 1, 1), "ww", "1"},
        FormatCase{"first_sunday_starts_week_2", at(2000, 1, 2), "ww", "2"},
        FormatCase{"leap_year_from_saturday_has_54_weeks", at(2000, 12, 31), "ww", "54"},
        FormatCase{"quarters", kSunday, "q", "3"}, FormatCase{"quarter_4", kEvening, "q", "4"},
        FormatCase{"quarter_1", at(2002, 3, 31), "q", "1"},
        FormatCase{"times", kSunday, "h hh n nn s ss", "8 08 5 05 3 03"},
        FormatCase{"times_evening", kEvening, "h:nn:ss", "17:45:09"},
        FormatCase{"midnight", at(2002, 9, 1), "hh:nn:ss", "00:00:00"},
        FormatCase{"am_pm_morning", kSunday, "h:nn AM/PM", "8:05 AM"},
        FormatCase{"am_pm_evening", kEvening, "hh:nn am/pm", "05:45 pm"},
        FormatCase{"a_p_noon", at(2002, 9, 1, 12, 0), "h a/p", "12 p"},
        FormatCase{"a_p_midnight", at(2002, 9, 1, 0, 30), "h:nn A/P", "12:30 A"},
        FormatCase{"era_year_two_digits", kSunday, "gee", "H14"},
        FormatCase{"tokens_ignore_case", kSunday, "YYYY/MM/DD GGGE", "2002/09/01 平成14"}),
    nameOf);

// An empty format gives the general form: the short date, and the time when
// there is one.
INSTANTIATE_TEST_SUITE_P(
    EmptyFormat, Formats,
    ::testing::Values(FormatCase{"date_alone", at(2002, 9, 1), "", "2002/09/01"},
                      FormatCase{"date_and_time", kSunday, "", "2002/09/01 8:05:03"},
                      FormatCase{"evening", kEvening, "", "2003/12/31 17:45:09"},
                      FormatCase{"one_second_past_midnight", at(2019, 5, 1, 0, 0, 1), "",
                                 "2019/05/01 0:00:01"}),
    nameOf);

// Letters that are no token stay as they are ("xyz" keeps x and z, while y is the day of the
// year). A backslash makes the next character literal, so "\\\\" gives one backslash, and a
// trailing backslash gives nothing. Quoted text is copied without its quotes, empty quotes add
// nothing, and an unclosed quote copies the rest as text.
INSTANTIATE_TEST_SUITE_P(
    Literals, Formats,
    ::testing::Values(
        FormatCase{"kanji_and_punctuation", kSunday, "yyyy年m月d日(aaa)・", "2002年9月1日(日)・"},
        FormatCase{"dashes_and_blanks", kSunday, "yyyy-mm-dd  hh", "2002-09-01  08"},
        FormatCase{"other_letters", kSunday, "xyz", "x244z"},
        FormatCase{"backslash_escapes_one_character", kSunday, "\\d\\m\\\\d", "dm\\1"},
        FormatCase{"quoted_text", kSunday, "\"yyyy is \"yyyy", "yyyy is 2002"},
        FormatCase{"quoted_kanji", kSunday, "\"令和\"e", "令和14"},
        FormatCase{"empty_quotes", kSunday, "d\"\"d", "11"},
        FormatCase{"unterminated_quote_runs_to_the_end", kSunday, "d\"mm", "1mm"},
        FormatCase{"trailing_backslash", kSunday, "d\\", "1"},
        FormatCase{"separators", kSunday, "m/d h:n", "9/1 8:5"}),
    nameOf);

// "m" and "mm" are minutes right after an hour, with literals between; months otherwise.
INSTANTIATE_TEST_SUITE_P(
    MinutesOrMonths, Formats,
    ::testing::Values(FormatCase{"h_colon_m", kSunday, "h:m", "8:5"},
                      FormatCase{"hh_colon_mm", kSunday, "hh:mm", "08:05"},
                      FormatCase{"kanji_between", kSunday, "hh時mm分", "08時05分"},
                      FormatCase{"quoted_literal_between", kSunday, "h\" hours \"m", "8 hours 5"},
                      FormatCase{"date_then_time", kSunday, "m/d h:mm:ss", "9/1 8:05:03"},
                      FormatCase{"month_after_minute", kSunday, "h:mm m", "8:05 9"},
                      FormatCase{"date_token_between_gives_month", kSunday, "h d m", "8 1 9"},
                      FormatCase{"mmm_is_always_month", kSunday, "h mmm", "8 Sep"},
                      FormatCase{"m_before_hour_is_month", kSunday, "m h", "9 8"}),
    nameOf);

// An invalid QDateTime gives empty text whatever the format; the tokens are not filled with zeros.
TEST(FormatDateTime, InvalidValueGivesEmptyText)
{
    EXPECT_TRUE(Dates::formatDateTime(QDateTime(), QStringLiteral("yyyy/m/d")).isEmpty());
}

// ---------------------------------------------------------------------------
// Parsing

struct ParseCase {
    const char* name;
    // Parsed as a whole: blanks at the ends may be dropped, but any other extra text makes the row
    // a failure case.
    QString text;
    QDateTime expected; // invalid: the text is no date
};

void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << c.name;
}

class Parses : public ::testing::TestWithParam<ParseCase> {};

// A row with an invalid expected value must fail to parse; any other row must parse to the same
// date and time.
TEST_P(Parses, ReadsTheDateOrFails)
{
    const auto parsed = Dates::parseDateText(GetParam().text);
    if (!GetParam().expected.isValid()) {
        // The streamed message, and so the dereference, is evaluated only when the expectation
        // fails, which is when parsed holds a value.
        EXPECT_FALSE(parsed.has_value())
            << str(GetParam().text) << " read as " << str(parsed->toString(Qt::ISODate));
        return;
    }
    // ASSERT stops the test here, so the dereferences below never run on an empty optional.
    ASSERT_TRUE(parsed.has_value()) << str(GetParam().text);
    // Comparing the date and the time apart checks only the calendar and clock fields, so a
    // difference in time spec between the two QDateTime values does not count.
    EXPECT_EQ(parsed->date(), GetParam().expected.date()) << str(GetParam().text);
    EXPECT_EQ(parsed->time(), GetParam().expected.time()) << str(GetParam().text);
}

// Invalid on purpose: rows expecting it must be rejected.
const QDateTime kNoDate;
// A text with no time must parse to midnight.
const QDateTime kParsedSeptemberFirst = at(2002, 9, 1);

// An era year converts by the era's start, as H14 gives 2002. 元年 counts as year 1 (令和元年5月1日 gives
// 2019-05-01). Era letters may be lower case. Blanks at the ends include a tab and U+3000. A time
// needs hours and minutes and may add seconds; several blanks may come before it.
INSTANTIATE_TEST_SUITE_P(
    GoodTexts, Parses,
    ::testing::Values(
        ParseCase{"slashes", "2002/9/1", kParsedSeptemberFirst},
        ParseCase{"dashes", "2002-9-1", kParsedSeptemberFirst},
        ParseCase{"dots", "2002.9.1", kParsedSeptemberFirst},
        ParseCase{"kanji", "2002年9月1日", kParsedSeptemberFirst},
        ParseCase{"leading_zeros", "2002/09/01", kParsedSeptemberFirst},
        ParseCase{"era_letter_slashes", "H14/9/1", kParsedSeptemberFirst},
        ParseCase{"era_letter_dots", "H14.9.1", kParsedSeptemberFirst},
        ParseCase{"era_letter_lower_case_dashes", "h14-9-1", kParsedSeptemberFirst},
        ParseCase{"era_letter_kanji", "H14年9月1日", kParsedSeptemberFirst},
        ParseCase{"era_name_kanji", "平成14年9月1日", kParsedSeptemberFirst},
        ParseCase{"era_name_slashes", "平成14/9/1", kParsedSeptemberFirst},
        ParseCase{"reiwa_letter", "R1/5/1", at(2019, 5, 1)},
        ParseCase{"reiwa_gannen", "令和元年5月1日", at(2019, 5, 1)},
        ParseCase{"heisei_gannen_first_day", "平成元年1月8日", at(1989, 1, 8)},
        ParseCase{"showa_last_day", "S64/1/7", at(1989, 1, 7)},
        ParseCase{"showa_name", "昭和50年10月10日", at(1975, 10, 10)},
        ParseCase{"taisho_first_day", "T1/7/30", at(1912, 7, 30)},
        ParseCase{"taisho_name", "大正15年12月24日", at(1926, 12, 24)},
        ParseCase{"meiji_last_day", "M45/7/29", at(1912, 7, 29)},
        ParseCase{"meiji_name", "明治6年1月1日", at(1873, 1, 1)},
        ParseCase{"heisei_last_day", "H31.4.30", at(2019, 4, 30)},
        ParseCase{"leap_day", "2000/2/29", at(2000, 2, 29)},
        ParseCase{"surrounding_blanks", " \t2002/9/1\u3000 ", kParsedSeptemberFirst},
        ParseCase{"time_hours_minutes", "2002/9/1 8:05", at(2002, 9, 1, 8, 5)},
        ParseCase{"time_with_seconds", "2002/9/1  23:59:58", at(2002, 9, 1, 23, 59, 58)},
        ParseCase{"era_date_with_time", "平成14年9月1日 08:05:03", at(2002, 9, 1, 8, 5, 3)},
        ParseCase{"general_form", "2002/09/01 8:05:03", at(2002, 9, 1, 8, 5, 3)}),
    nameOf);

// A year of one or two digits: 00 to 29 are the 2000s, 30 to 99 the 1900s.
INSTANTIATE_TEST_SUITE_P(ShortYears, Parses,
                         ::testing::Values(ParseCase{"slashes", "02/9/1", kParsedSeptemberFirst},
                                           ParseCase{"dots", "02.9.1", kParsedSeptemberFirst},
                                           ParseCase{"kanji", "02年9月1日", kParsedSeptemberFirst},
                                           ParseCase{"one_digit", "2-9-1", kParsedSeptemberFirst},
                                           ParseCase{"year_00", "00/1/1", at(2000, 1, 1)},
                                           ParseCase{"year_29", "29/12/31", at(2029, 12, 31)},
                                           ParseCase{"year_30", "30/1/1", at(1930, 1, 1)},
                                           ParseCase{"year_99", "99/12/31", at(1999, 12, 31)},
                                           ParseCase{"with_time", "02/9/1 8:05",
                                                     at(2002, 9, 1, 8, 5)},
                                           ParseCase{"leap_day_2000s", "04/2/29", at(2004, 2, 29)},
                                           ParseCase{"not_a_leap_year", "99/2/29", kNoDate},
                                           ParseCase{"three_digits", "200/9/1", kNoDate}),
                         nameOf);

// Full-width digits and signs, as a Japanese input method types them.
INSTANTIATE_TEST_SUITE_P(
    FullWidth, Parses,
    ::testing::Values(ParseCase{"digits", "２００２/９/１", kParsedSeptemberFirst},
                      ParseCase{"digits_and_slashes", "２００２／９／１", kParsedSeptemberFirst},
                      ParseCase{"kanji", "２００２年９月１日", kParsedSeptemberFirst},
                      ParseCase{"era_letter", "Ｈ１４．９．１", kParsedSeptemberFirst},
                      ParseCase{"short_year", "０２/９/１", kParsedSeptemberFirst},
                      ParseCase{"time", "２００２/９/１　８：０５", at(2002, 9, 1, 8, 5)},
                      ParseCase{"february_30", "２００２/２/３０", kNoDate}),
    nameOf);

// An era date outside its era is rejected: H31/5/1 falls after 2019-04-30, and R1/4/30 falls
// before 2019-05-01. Era year 0, a kanji initial alone, an unlisted era and an era without a year
// all fail. A time must follow a blank, must have minutes, and must stay within 23:59:59; the ISO
// 'T' separator is rejected.
INSTANTIATE_TEST_SUITE_P(
    BadTexts, Parses,
    ::testing::Values(
        ParseCase{"empty", "", kNoDate}, ParseCase{"blanks", "   ", kNoDate},
        ParseCase{"words", "ここに日付を入力", kNoDate},
        ParseCase{"february_30", "2002/2/30", kNoDate},
        ParseCase{"february_29_not_leap", "2001/2/29", kNoDate},
        ParseCase{"month_13", "2002/13/1", kNoDate}, ParseCase{"month_0", "2002/0/1", kNoDate},
        ParseCase{"day_0", "2002/9/0", kNoDate}, ParseCase{"day_32", "2002年1月32日", kNoDate},
        ParseCase{"year_0", "0000/1/1", kNoDate},
        ParseCase{"five_digit_year", "20020/9/1", kNoDate},
        ParseCase{"mixed_separators", "2002/9-1", kNoDate},
        ParseCase{"missing_day", "2002/9", kNoDate},
        ParseCase{"three_digit_month", "2002/009/1", kNoDate},
        ParseCase{"kanji_without_day_mark", "2002年9月1", kNoDate},
        ParseCase{"trailing_junk", "2002/9/1x", kNoDate}, ParseCase{"month_alone", "9", kNoDate},
        ParseCase{"no_year_month_13", "13/1", kNoDate},
        ParseCase{"no_year_day_32", "9/32", kNoDate},
        ParseCase{"no_year_kanji_without_day_mark", "9月1", kNoDate},
        ParseCase{"no_year_mixed_separators", "9/1-", kNoDate},
        ParseCase{"four_numbers", "02/9/1/5", kNoDate},
        ParseCase{"heisei_after_its_end", "H31/5/1", kNoDate},
        ParseCase{"showa_after_its_end", "S64/1/8", kNoDate},
        ParseCase{"reiwa_before_its_start", "R1/4/30", kNoDate},
        ParseCase{"heisei_before_its_start", "平成元年1月7日", kNoDate},
        ParseCase{"era_year_0", "H0/1/1", kNoDate},
        ParseCase{"unknown_era_letter", "X14/9/1", kNoDate},
        ParseCase{"era_initial_kanji_only", "平14/9/1", kNoDate},
        ParseCase{"older_era", "慶応3年1月1日", kNoDate},
        ParseCase{"era_without_year", "平成年9月1日", kNoDate},
        ParseCase{"hour_24", "2002/9/1 24:00", kNoDate},
        ParseCase{"minute_60", "2002/9/1 8:60", kNoDate},
        ParseCase{"second_60", "2002/9/1 8:05:60", kNoDate},
        ParseCase{"time_without_blank", "2002/9/18:05", kNoDate},
        ParseCase{"iso_t_separator", "2002-09-01T08:05", kNoDate},
        ParseCase{"time_alone", "8:05", kNoDate},
        ParseCase{"hour_without_minutes", "2002/9/1 8", kNoDate}),
    nameOf);

// A text without a year takes the current year; reading the year on both sides of the call covers
// a parse that runs across New Year.
TEST(ParseDateText, ADateWithoutItsYearIsOfThisYear)
{
    struct Case {
        const char* text;
        int month, day;
        QTime time;
    };
    // Covers each separator, the kanji form, full-width digits and a trailing time; without a time
    // the result is midnight.
    const Case cases[] = {
        {"9/1", 9, 1, QTime(0, 0)},         {"9-1", 9, 1, QTime(0, 0)},
        {"09.01", 9, 1, QTime(0, 0)},       {"9月1日", 9, 1, QTime(0, 0)},
        {"１２/３１", 12, 31, QTime(0, 0)}, {"1/31 8:05", 1, 31, QTime(8, 5)},
    };
    for (const Case& c : cases) {
        const int before = QDate::currentDate().year();
        const auto parsed = Dates::parseDateText(QString::fromUtf8(c.text));
        const int after = QDate::currentDate().year();
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_TRUE(parsed->date().year() == before || parsed->date().year() == after) << c.text;
        EXPECT_EQ(parsed->date().month(), c.month) << c.text;
        EXPECT_EQ(parsed->date().day(), c.day) << c.text;
        EXPECT_EQ(parsed->time(), c.time) << c.text;
    }
}

TEST(ParseDateText, ReadsTheShortFormBack)
{
    // The dates span the first day of 平成 and a late year, so a four-digit short form reads back
    // for any of them.
    for (const QDate& date : {QDate(1989, 1, 8), kSeptemberFirst, QDate(2099, 12, 31)}) {
        const auto parsed = Dates::parseDateText(Dates::shortDate(date));
        ASSERT_TRUE(parsed.has_value()) << str(Dates::shortDate(date));
        EXPECT_EQ(parsed->date(), date);
    }
}

// Every day from the first of 明治 on, written in one of the era forms of the
// date-format dialog (taken in turn), reads back as the same day.
TEST(ParseDateText, EveryEraDateReadsBackAsItself)
{
    // The three era forms of the date-format dialog, rotated day by day so each one sees every
    // boundary region.
    const QStringList formats = {QStringLiteral("ggge年m月d日"), QStringLiteral("ge/m/d"),
                                 QStringLiteral("ge.m.d")};
    // Capping the failures at five ends the loop early, so one fault does not flood the output
    // with thousands of lines.
    int failures = 0;
    int turn = 0;
    // Runs from the first day of 明治 past the start of 令和 up to 2040.
    for (QDate day(1868, 9, 8); day <= QDate(2040, 12, 31) && failures < 5; day = day.addDays(1)) {
        const QString& format = formats[turn++ % formats.size()];
        // Formats at midnight, so only the date is put in the text.
        const QString text = Dates::formatDateTime(QDateTime(day, QTime(0, 0)), format);
        const auto parsed = Dates::parseDateText(text);
        // Counts a text that does not parse and a text that parses to another day alike.
        if (!parsed || parsed->date() != day) {
            ++failures;
            ADD_FAILURE() << str(day.toString(Qt::ISODate)) << " written " << str(text);
        }
    }
}

// ---------------------------------------------------------------------------
// Format a typed date, as the date-format dialog's test button does

TEST(FormatDate, FormatsATypedDate)
{
    // FormatDate parses the typed text and formats the result; in the third case "mm" follows
    // "h:", so it gives minutes.
    EXPECT_EQ(Dates::FormatDate(QStringLiteral("2002/9/1"), QStringLiteral("ggge年m月d日")),
              QStringLiteral("平成14年9月1日"));
    EXPECT_EQ(Dates::FormatDate(QStringLiteral("2002/9/1"), QStringLiteral("yy/m/d")),
              QStringLiteral("02/9/1"));
    EXPECT_EQ(Dates::FormatDate(QStringLiteral("2002/9/1 17:45"), QStringLiteral("h:mm")),
              QStringLiteral("17:45"));
}

TEST(FormatDate, ASecondTestRunsOnTheFirstResult)
{
    // The output of one FormatDate call is fed back as typed input, as the dialog does when its
    // button is pressed again.
    const auto first =
        Dates::FormatDate(QStringLiteral("2002/9/1"), QStringLiteral("ggge年m月d日"));
    ASSERT_EQ(first, QStringLiteral("平成14年9月1日"));
    EXPECT_EQ(Dates::FormatDate(*first, QStringLiteral("yyyy/m/d")), QStringLiteral("2002/9/1"));
    EXPECT_EQ(Dates::FormatDate(*first, QStringLiteral("ge.m.d")), QStringLiteral("H14.9.1"));
    const auto reiwa = Dates::FormatDate(QStringLiteral("2019/5/1"), QStringLiteral("ge/m/d"));
    ASSERT_EQ(reiwa, QStringLiteral("R1/5/1"));
    // 2019-05-01 is a Wednesday, so "(aaa)" gives (水).
    EXPECT_EQ(Dates::FormatDate(*reiwa, QStringLiteral("ggge年m月d日(aaa)")),
              QStringLiteral("令和1年5月1日(水)"));

    // Every two-digit ready format, and a format without the year, reads back.
    const QString shortForms[] = {QStringLiteral("yy年m月d日"), QStringLiteral("yy/m/d"),
                                  QStringLiteral("yy.m.d"), QString()};
    // Two-digit years must read back by the 00-29 and 30-99 rule: "98" gives 1998 and "02" gives
    // 2002. An empty format gives the general form, which also reads back.
    for (const QString& format : shortForms) {
        for (const QString& typed : {QStringLiteral("2002/9/1"), QStringLiteral("1998/12/31")}) {
            const auto once = Dates::FormatDate(typed, format);
            ASSERT_TRUE(once.has_value()) << str(format);
            const auto twice = Dates::FormatDate(*once, QStringLiteral("yyyy/m/d"));
            EXPECT_EQ(twice, typed) << str(format) << " gave " << str(*once);
        }
    }
    // A month-and-day text reads back with the current year, and formatting it again without a
    // year gives the same text whatever that year is.
    const auto monthDay = Dates::FormatDate(QStringLiteral("2002/9/1"), QStringLiteral("m月d日"));
    ASSERT_EQ(monthDay, QStringLiteral("9月1日"));
    EXPECT_EQ(Dates::FormatDate(*monthDay, QStringLiteral("m/d")), QStringLiteral("9/1"));
}

TEST(FormatDate, FailsOnTextThatIsNoDate)
{
    // Each case returns nullopt: text with no date, a date that does not exist, and empty text.
    EXPECT_EQ(Dates::FormatDate(QStringLiteral("ここに日付を入力"), QStringLiteral("yyyy")),
              std::nullopt);
    EXPECT_EQ(Dates::FormatDate(QStringLiteral("2002/2/30"), QStringLiteral("yyyy")), std::nullopt);
    EXPECT_EQ(Dates::FormatDate(QString(), QStringLiteral("yyyy")), std::nullopt);
}

TEST(FormatDate, AnEmptyFormatGivesTheGeneralForm)
{
    // Without a time the general form is the short date alone; with a time it adds h:nn:ss, so
    // 17:45 comes back as 17:45:00.
    EXPECT_EQ(Dates::FormatDate(QStringLiteral("2002/9/1"), QString()),
              QStringLiteral("2002/09/01"));
    EXPECT_EQ(Dates::FormatDate(QStringLiteral("平成14年9月1日 17:45"), QString()),
              QStringLiteral("2002/09/01 17:45:00"));
}

} // namespace
