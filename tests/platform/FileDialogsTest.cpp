#include "platform/FileDialogs.h"

#include <gtest/gtest.h>

namespace {

TEST(FileDialogs, FilterTextBecomesQtNameFiltersWithPatternsKept)
{
    EXPECT_EQ(toQtNameFilters(QStringLiteral("プロジェクトファイル(*.fvp)|*.fvp|すべてのファイル(*.*)|*.*")),
              QStringList({QStringLiteral("プロジェクトファイル(*.fvp) (*.fvp)"),
                           QStringLiteral("すべてのファイル(*.*) (*.*)")}));
    // A trailing "|" adds nothing; ";" separates patterns; a malformed pattern stays.
    EXPECT_EQ(toQtNameFilters(QStringLiteral("JPEG(*.jpg)|*.jpg;*,jpeg|画像|*.bmp,*.ico|")),
              QStringList({QStringLiteral("JPEG(*.jpg) (*.jpg *,jpeg)"),
                           QStringLiteral("画像 (*.bmp,*.ico)")}));
    EXPECT_TRUE(toQtNameFilters(QString()).isEmpty());
}

} // namespace
