// The page merge on a full disk and in a read-only folder.
#include "FailureInjection.h"
#include "TempDir.h"
#include "core/MemoryArticleFields.h"
#include "page/basExportAsHTML.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <utility>

#include <sys/stat.h>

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

// A pipe or a device chosen as template: a pipe without a writer blocks
// whoever opens it, /dev/zero never ends. The merge refuses both at once; it
// runs on a thread of its own here so that a merge that hangs fails the test
// instead of stopping it.
TEST(TemplateThatNeverEnds, IsRefusedWithoutReadingIt)
{
    TempDir dir;
    const QString fifo = dir.path(QStringLiteral("template-pipe.html"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& templatePath : {fifo, QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(templatePath.toStdString());
        struct Outcome {
            std::promise<std::pair<qint32, MergeFailure::Kind>> done;
            basVariables vars;
            MemoryArticleFields fields;
        };
        auto outcome = std::make_shared<Outcome>();
        auto result = outcome->done.get_future();
        const QString pagePath = dir.path(QStringLiteral("page.html"));
        std::thread([outcome, templatePath, pagePath] {
            MergeFailure failure;
            const qint32 lines =
                ExportAsHTML(templatePath, pagePath, outcome->vars, outcome->fields, failure);
            outcome->done.set_value({lines, failure.kind});
        }).detach();
        ASSERT_EQ(result.wait_for(std::chrono::seconds(20)), std::future_status::ready)
            << "the merge did not return";
        EXPECT_EQ(result.get(), std::make_pair(-1, MergeFailure::Kind::TemplateUnreadable));
        EXPECT_FALSE(QFile::exists(pagePath));
    }
}

} // namespace
