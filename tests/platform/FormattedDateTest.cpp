// Reading dates back with the format they were written in.
#include "platform/Dates.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// One case of reading a date: the text, the format it was written in, and the date expected from
// it.
struct ReadCase {
    const char* name;
    QString text;
    QString format;
    QDate expected; // invalid: the text is no date of the format
    // gtest prints a case by its name alone rather than by its bytes.
    friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
};

// Parameterised over ReadCase, so each instantiated value runs the test below once.
class ParseFormattedDate : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ParseFormattedDate, ReadsTheDateTheFormatWrote)
{
    const ReadCase& c = GetParam();
    const std::optional<QDate> read = Dates::parseFormattedDate(c.text, c.format);
    if (!c.expected.isValid()) {
        // The streamed message is evaluated only when the expectation fails, that is when read
        // holds a value, so dereferencing it there is sound.
        EXPECT_FALSE(read.has_value()) << read->toString(Qt::ISODate).toStdString();
        return;
    }
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, c.expected);
}

// Year, month and day tokens with the Japanese unit characters as literals.
const QString kJapanese = QStringLiteral("yyyy年m月d日");
// "ggg" takes the era name and "e" the year within the era.
const QString kEraFormat = QStringLiteral("ggge年m月d日");

// Both sides of each era change are covered: the last day of one era and the first of the next.
// Year one is read either as 元 or as the digit 1, "ggee" reads one era kanji and a two-digit year
// (令06 is Reiwa 6, 2024), and "g" also takes a single era letter in either case. Showa 64 ended on
// January 7, so January 8 of it is refused, and so is era year 0.
INSTANTIATE_TEST_SUITE_P(
    Eras, ParseFormattedDate,
    ::testing::Values(
        ReadCase{"MeijiLastDay", QStringLiteral("明治45年7月29日"), kEraFormat, {1912, 7, 29}},
        ReadCase{"TaishoFirstYearWrittenGan",
                 QStringLiteral("大正元年7月30日"),
                 kEraFormat,
                 {1912, 7, 30}},
        ReadCase{"TaishoLastDay", QStringLiteral("大正15年12月24日"), kEraFormat, {1926, 12, 24}},
        ReadCase{"ShowaGan", QStringLiteral("昭和元年12月25日"), kEraFormat, {1926, 12, 25}},
        ReadCase{"ShowaLastDay", QStringLiteral("昭和64年1月7日"), kEraFormat, {1989, 1, 7}},
        ReadCase{"HeiseiGan", QStringLiteral("平成元年1月8日"), kEraFormat, {1989, 1, 8}},
        ReadCase{"HeiseiAsWritten", QStringLiteral("平成14年9月1日"), kEraFormat, {2002, 9, 1}},
        ReadCase{"ReiwaGan", QStringLiteral("令和元年5月1日"), kEraFormat, {2019, 5, 1}},
        ReadCase{"ReiwaOneAsTheFormatterWritesIt",
                 QStringLiteral("令和1年5月1日"),
                 kEraFormat,
                 {2019, 5, 1}},
        ReadCase{"EraKanjiAndTwoDigitYear",
                 QStringLiteral("令06.03.09"),
                 QStringLiteral("ggee.mm.dd"),
                 {2024, 3, 9}},
        ReadCase{"EraLetter", QStringLiteral("H14/9/1"), QStringLiteral("ge/m/d"), {2002, 9, 1}},
        ReadCase{"EraLetterLowerCase",
                 QStringLiteral("r2/2/29"),
                 QStringLiteral("ge/m/d"),
                 {2020, 2, 29}},
        ReadCase{"DayBeyondTheEra", QStringLiteral("昭和64年1月8日"), kEraFormat, {}},
        ReadCase{"EraYearZero", QStringLiteral("令和0年5月1日"), kEraFormat, {}}));

// Full-width digits and surrounding blanks are accepted, weekday and month names are matched and
// not otherwise checked, a time part is skipped, and "y" is the day of the year. For 2002, January
// to August make 243 days, so day 244 is September 1. The last five cases must give nothing: a
// different separator, no year, February 29 in a non-leap year, trailing text and empty text.
INSTANTIATE_TEST_SUITE_P(
    Formats, ParseFormattedDate,
    ::testing::Values(
        ReadCase{"Default", QStringLiteral("2003年4月1日"), kJapanese, {2003, 4, 1}},
        ReadCase{"FullWidthDigits", QStringLiteral("２００３年４月１日"), kJapanese, {2003, 4, 1}},
        ReadCase{"BlanksAround", QStringLiteral("  2003年4月1日 "), kJapanese, {2003, 4, 1}},
        ReadCase{
            "Padded", QStringLiteral("2003/04/01"), QStringLiteral("yyyy/mm/dd"), {2003, 4, 1}},
        ReadCase{
            "NoSeparators", QStringLiteral("20030401"), QStringLiteral("yyyymmdd"), {2003, 4, 1}},
        ReadCase{"UnpaddedWithoutSeparators",
                 QStringLiteral("2003121"),
                 QStringLiteral("yyyymd"),
                 {2003, 12, 1}},
        ReadCase{"TwoDigitYear", QStringLiteral("03/4/1"), QStringLiteral("yy/m/d"), {2003, 4, 1}},
        ReadCase{"TwoDigitYearLastCentury",
                 QStringLiteral("98/4/1"),
                 QStringLiteral("yy/m/d"),
                 {1998, 4, 1}},
        ReadCase{"JapaneseWeekday",
                 QStringLiteral("2002年9月1日（日）"),
                 QStringLiteral("yyyy年m月d日（aaa）"),
                 {2002, 9, 1}},
        ReadCase{"JapaneseWeekdayName",
                 QStringLiteral("2002年9月1日 日曜日"),
                 QStringLiteral("yyyy年m月d日 aaaa"),
                 {2002, 9, 1}},
        ReadCase{"EnglishNames",
                 QStringLiteral("Sunday, September 1, 2002"),
                 QStringLiteral("dddd, mmmm d, yyyy"),
                 {2002, 9, 1}},
        ReadCase{"EnglishAbbreviations",
                 QStringLiteral("Sun 01 Jun 2003"),
                 QStringLiteral("ddd dd mmm yyyy"),
                 {2003, 6, 1}},
        ReadCase{
            "ShortDateToken", QStringLiteral("2002/09/01"), QStringLiteral("ddddd"), {2002, 9, 1}},
        ReadCase{"LongDateToken",
                 QStringLiteral("2002年9月1日"),
                 QStringLiteral("dddddd"),
                 {2002, 9, 1}},
        ReadCase{"QuotedLiteral",
                 QStringLiteral("Day 2002-9-1"),
                 QStringLiteral("\"Day\" yyyy-m-d"),
                 {2002, 9, 1}},
        ReadCase{"WithTime",
                 QStringLiteral("2002/9/1 13:05"),
                 QStringLiteral("yyyy/m/d h:nn"),
                 {2002, 9, 1}},
        ReadCase{"DayOfYear", QStringLiteral("2002-244"), QStringLiteral("yyyy-y"), {2002, 9, 1}},
        ReadCase{
            "EmptyFormatIsTheGeneralForm", QStringLiteral("2002/09/01"), QString(), {2002, 9, 1}},
        ReadCase{"OtherFormat", QStringLiteral("2002/9/1"), kJapanese, {}},
        ReadCase{"NoYear", QStringLiteral("9月1日"), QStringLiteral("m月d日"), {}},
        ReadCase{"NoSuchDay", QStringLiteral("2003年2月29日"), kJapanese, {}},
        ReadCase{"TrailingText", QStringLiteral("2003年4月1日ごろ"), kJapanese, {}},
        ReadCase{"Empty", QString(), kJapanese, {}}));

// Whatever the format writes, it reads back: every day of two eras' turns and
// a stretch of ordinary days, in the formats people choose.
TEST(ParseFormattedDateRoundTrip, ReadsBackWhatFormatDateTimeWrote)
{
    // The formats cover plain years, era years with and without the era name, weekdays, English
    // names, and the ddddd and dddddd date tokens.
    const QStringList formats = {
        QStringLiteral("yyyy年m月d日"),
        QStringLiteral("yyyy/mm/dd"),
        QStringLiteral("ggge年m月d日"),
        QStringLiteral("gge年mm月dd日（aaa）"),
        QStringLiteral("ge.m.d"),
        QStringLiteral("yyyy-mm-dd ddd"),
        QStringLiteral("dddd, mmmm d, yyyy"),
        QStringLiteral("ddddd"),
        QStringLiteral("dddddd aaaa"),
    };
    QList<QDate> dates;
    // Twelve days from each start span, in turn, the Meiji–Taisho, Taisho–Showa, Showa–Heisei and
    // Heisei–Reiwa changes and the 2024 leap day: 5 × 12 = 60 dates for each format.
    for (const QDate& start : {QDate(1912, 7, 25), QDate(1926, 12, 20), QDate(1989, 1, 3),
                               QDate(2019, 4, 26), QDate(2024, 2, 25)}) {
        for (int day = 0; day < 12; ++day)
            dates << start.addDays(day);
    }
    for (const QString& format : formats) {
        for (const QDate& date : dates) {
            // Midnight is used, so no time of day enters the written text.
            const QString text = Dates::formatDateTime(QDateTime(date, QTime(0, 0)), format);
            const auto read = Dates::parseFormattedDate(text, format);
            // ASSERT stops at the first text that does not read back, so the following EXPECT
            // never dereferences an empty result.
            ASSERT_TRUE(read.has_value()) << text.toStdString() << " / " << format.toStdString();
            EXPECT_EQ(*read, date) << text.toStdString() << " / " << format.toStdString();
        }
    }
}

} // namespace
