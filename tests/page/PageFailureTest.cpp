// The page merge on a full disk and in a read-only folder.
#include "FailureInjection.h"
#include "TempDir.h"
#include "core/MemoryArticleFields.h"
#include "page/basExportAsHTML.h"

#include <QDir>

#include <gtest/gtest.h>

using basExportAsHTML::ExportAsHTML;
using basExportAsHTML::MergeFailure;

namespace {

struct PageFailureCase {
    const char* name;
    WriteFailure failure;
    bool previousPage;
    int templateLines; // a small page stays in the write buffer until the commit
};

class FailedPage : public ::testing::TestWithParam<PageFailureCase> {};

TEST_P(FailedPage, FailsKeepsThePreviousPageAndTheNextMergeWorks)
{
    const PageFailureCase& c = GetParam();
    TempDir pages;
    TempDir templates; // apart, so a read-only page folder leaves the template readable
    QByteArray templateBytes;
    for (int i = 0; i < c.templateLines; ++i)
        templateBytes +=
            "<P>[" + QByteArray::number(i) + "] ~ [\x83\x5e\x83\x43\x83\x67\x83\x8b]</P>\r\n";
    const QString templatePath = templates.write(QStringLiteral("tpl.html"), templateBytes);
    const QString pagePath = pages.path(QStringLiteral("page.html"));
    if (c.previousPage)
        pages.write(QStringLiteral("page.html"), "previous page\r\n");

    basVariables vars;
    vars.document.setDefaultSectionNames();
    MemoryArticleFields fields;
    fields.setText(ArticleText::Title, QStringLiteral("桜"));
    MergeFailure failure;
    qint32 result = 0;
    {
        InjectedWriteFailure injected(c.failure, pages.path());
        ASSERT_TRUE(injected.applied());
        result = ExportAsHTML(templatePath, pagePath, vars, fields, failure);
    }

    EXPECT_EQ(result, -1);
    EXPECT_EQ(failure.kind, MergeFailure::Kind::PageUnwritable);
    EXPECT_EQ(QDir(pages.path()).entryList(QDir::Files | QDir::Hidden),
              c.previousPage ? QStringList{QStringLiteral("page.html")} : QStringList());
    if (c.previousPage) {
        EXPECT_EQ(TempDir::read(pagePath), QByteArray("previous page\r\n"));
    }
    EXPECT_EQ(TempDir::read(templatePath), templateBytes);

    EXPECT_EQ(ExportAsHTML(templatePath, pagePath, vars, fields, failure), c.templateLines);
    EXPECT_TRUE(TempDir::read(pagePath).startsWith("<P>[0] ~ \x8d\xf7</P>\r\n"));
}

INSTANTIATE_TEST_SUITE_P(
    ExportAsHTML, FailedPage,
    ::testing::Values(PageFailureCase{"full_disk_small_page", WriteFailure::FullDisk, true, 3},
                      PageFailureCase{"full_disk_large_page", WriteFailure::FullDisk, true, 5000},
                      PageFailureCase{"full_disk_new_page", WriteFailure::FullDisk, false, 5000},
                      PageFailureCase{"read_only_folder", WriteFailure::ReadOnlyFolder, true, 3},
                      PageFailureCase{"read_only_folder_new_page", WriteFailure::ReadOnlyFolder,
                                      false, 3}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
