#include "core/ProjectRules.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(NumberValue, ReadsTheLeadingNumber)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {{" 1", 1},   {" 1 ", 1},  {"2px", 2},   {"", 0},     {"abc", 0},  {"1.9", 1.9},
                 {"-0.5", -0.5}, {"  -3", -3}, {"+7", 7},  {"1.2.3", 1.2}, {".5", 0.5}, {"-", 0},
                 {"1e5", 1},  {"0", 0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(NumberValue(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour)
{
    EXPECT_EQ(RoundHalfEven(0.5), 0);
    EXPECT_EQ(RoundHalfEven(1.5), 2);
    EXPECT_EQ(RoundHalfEven(2.5), 2);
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
    EXPECT_EQ(RoundHalfEven(NumberValue(QString(400, QLatin1Char('9')))), max);
}

TEST(GetDirectory, FolderOfAnExistingFileOnly)
{
    TempDir dir;
    const QString file = dir.write(QStringLiteral("tpl.html"), "x");
    EXPECT_EQ(basGetDirectory::GetDirectory(file), dir.path() + QLatin1Char('/'));
    EXPECT_EQ(basGetDirectory::GetDirectory(dir.path(QStringLiteral("gone.html"))), QString());
    EXPECT_EQ(basGetDirectory::GetDirectory(QString()), QString());
    EXPECT_EQ(basGetDirectory::GetDirectory(dir.path()), QString()); // a folder is no file
}

TEST(NamesExistingFile, OrdinaryVisibleFilesOnly)
{
    TempDir dir;
    EXPECT_TRUE(NamesExistingFile(dir.write(QStringLiteral("a.fvp"), "x")));
    EXPECT_FALSE(NamesExistingFile(dir.write(QStringLiteral(".hidden.fvp"), "x")));
    EXPECT_FALSE(NamesExistingFile(dir.path()));
    EXPECT_FALSE(NamesExistingFile(dir.path(QStringLiteral("missing.fvp"))));
    EXPECT_FALSE(NamesExistingFile(QString()));
}

} // namespace
