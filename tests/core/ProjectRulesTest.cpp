#include "core/ProjectRules.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(NumberValue, ReadsTheLeadingNumber)
{
    // NumberValue skips leading spaces, takes an optional sign and the longest decimal number that
    // follows, and ignores the rest: "1.2.3" gives 1.2, "1e5" gives 1 because no exponent is read,
    // ".5" gives 0.5, a lone "-" gives 0.
    const struct {
        const char* text;
        double value;
    } cases[] = {{" 1", 1},    {" 1 ", 1},     {"2px", 2},   {"", 0},   {"abc", 0},
                 {"1.9", 1.9}, {"-0.5", -0.5}, {"  -3", -3}, {"+7", 7}, {"1.2.3", 1.2},
                 {".5", 0.5},  {"-", 0},       {"1e5", 1},   {"0", 0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(NumberValue(QString::fromUtf8(c.text)), c.value) << c.text;
}

// Whole numbers short enough to be exact are not parsed as text; the value
// must be the one the text gives, down to the sign of zero and the last digit.
TEST(NumberValue, WholeNumbersAreTheValueOfTheirText)
{
    const char* const texts[] = {
        "0",
        "-0",
        "+0",
        "007",
        "-32768",
        "2147483647",
        "999999999999999",  // fifteen digits
        "9999999999999999", // sixteen: beyond what a double holds exactly
        "-12345678901234567",
        "9007199254740993", // 2^53 + 1 rounds to 2^53
        "1.",
        "-0.0",
    };
    for (const char* text : texts) {
        const double expected = QString::fromLatin1(text).toDouble();
        const double value = NumberValue(QString::fromLatin1(text) + QStringLiteral("px"));
        EXPECT_EQ(value, expected) << text;
        // Checked apart because -0.0 and 0.0 compare equal.
        EXPECT_EQ(std::signbit(value), std::signbit(expected)) << text;
    }
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour)
{
    EXPECT_EQ(RoundHalfEven(0.5), 0);
    EXPECT_EQ(RoundHalfEven(1.5), 2);
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    // -0.5 lies halfway between -1 and 0 and goes to 0, the even one.
    EXPECT_EQ(RoundHalfEven(-0.5), 0);
    EXPECT_EQ(RoundHalfEven(-1.5), -2);
    EXPECT_EQ(RoundHalfEven(1.4), 1);
    EXPECT_EQ(RoundHalfEven(1.6), 2);
}

TEST(RoundHalfEven, SaturatesBeyondTheRange)
{
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    EXPECT_EQ(RoundHalfEven(1e300), max);
    EXPECT_EQ(RoundHalfEven(std::numeric_limits<double>::infinity()), max);
    EXPECT_EQ(RoundHalfEven(-std::numeric_limits<double>::infinity()), min);
    EXPECT_EQ(RoundHalfEven(-9223372036854775808.0), min);
    // Four hundred nines lie far past any qint64, so the result saturates at the maximum.
    EXPECT_EQ(RoundHalfEven(NumberValue(QString(400, QLatin1Char('9')))), max);
}

TEST(GetDirectory, FolderOfAnExistingFileOnly)
{
    TempDir dir;
    const QString file = dir.write(QStringLiteral("tpl.html"), "x");
    // The folder is returned with a trailing slash.
    EXPECT_EQ(basGetDirectory::GetDirectory(file), dir.path() + QLatin1Char('/'));
    EXPECT_EQ(basGetDirectory::GetDirectory(dir.path(QStringLiteral("gone.html"))), QString());
    EXPECT_EQ(basGetDirectory::GetDirectory(QString()), QString());
    EXPECT_EQ(basGetDirectory::GetDirectory(dir.path()), QString()); // a folder is no file
}

TEST(NamesExistingFile, OrdinaryVisibleFilesOnly)
{
    TempDir dir;
    EXPECT_TRUE(NamesExistingFile(dir.write(QStringLiteral("a.fvp"), "x")));
    // A name starting with a dot does not count, even though the file exists.
    EXPECT_FALSE(NamesExistingFile(dir.write(QStringLiteral(".hidden.fvp"), "x")));
    EXPECT_FALSE(NamesExistingFile(dir.path()));
    EXPECT_FALSE(NamesExistingFile(dir.path(QStringLiteral("missing.fvp"))));
    EXPECT_FALSE(NamesExistingFile(QString()));
}

} // namespace
