// The text and CSV exports on a full disk and in a read-only folder.
#include "FailureInjection.h"
#include "TempDir.h"
#include "core/MemoryArticleFields.h"
#include "export/basExportAsCSV.h"
#include "export/basExportAsText.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using Exporter = int (*)(const basVariables&, const ArticleView&, StatusLine&, TextEncoding);

// One exporter, one way writing fails, and whether an earlier export file is already in the
// folder.
struct ExportFailureCase {
    const char* name;
    Exporter exporter;
    WriteFailure failure;
    bool previousFile;
};

class FailedExport : public ::testing::TestWithParam<ExportFailureCase> {};

TEST_P(FailedExport, ReportsTheErrorKeepsThePreviousFileAndTheNextExportWorks)
{
    const ExportFailureCase& c = GetParam();
    TempDir dir;
    basVariables vars;
    vars.document.setDefaultSectionNames();
    vars.document.strProjectName = QStringLiteral("春のサイト");
    vars.strBodyText = QStringLiteral("本文です。");
    MemoryArticleFields fields;
    fields.setText(ArticleText::Title, QStringLiteral("桜"));
    vars.strExportPath = dir.path(QStringLiteral("export.txt"));
    if (c.previousFile)
        dir.write(QStringLiteral("export.txt"), "previous export\r\n");

    // The failure is active only inside this block; leaving it ends the injection, so the second
    // export below runs on a working folder.
    int result = 0;
    {
        InjectedWriteFailure injected(c.failure, dir.path());
        // If the failure cannot be set up, the test stops here rather than passing without having
        // tested anything.
        ASSERT_TRUE(injected.applied());
        result = c.exporter(vars, fields, fields, TextEncoding::Cp932);
    }

    EXPECT_EQ(result, -1);
    EXPECT_EQ(fields.statusHistory,
              (QStringList{QStringLiteral("書き出し中..."), QStringLiteral("書き出しエラー")}));
    // Hidden files are listed too, so any partial or temporary file left next to the target would
    // make this fail: only the earlier export may remain, or nothing.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              c.previousFile ? QStringList{QStringLiteral("export.txt")} : QStringList());
    if (c.previousFile) {
        EXPECT_EQ(TempDir::read(vars.strExportPath), QByteArray("previous export\r\n"));
    }

    fields.statusHistory.clear();
    // The same variables are exported again once the failure is gone, and they must succeed with
    // 0.
    EXPECT_EQ(c.exporter(vars, fields, fields, TextEncoding::Cp932), 0);
    EXPECT_EQ(fields.statusText, QStringLiteral("書き出し完了"));
    EXPECT_TRUE(TempDir::read(vars.strExportPath).contains("\x8d\xf7")); // 桜
}

// The cases cover both exporters and both failures, with and without an earlier file; the lambda
// turns each case's name into the test name.
INSTANTIATE_TEST_SUITE_P(
    Export, FailedExport,
    ::testing::Values(ExportFailureCase{"text_full_disk", &basExportAsText::ExportAsText,
                                        WriteFailure::FullDisk, true},
                      ExportFailureCase{"text_full_disk_new_file", &basExportAsText::ExportAsText,
                                        WriteFailure::FullDisk, false},
                      ExportFailureCase{"text_read_only_folder", &basExportAsText::ExportAsText,
                                        WriteFailure::ReadOnlyFolder, true},
                      ExportFailureCase{"csv_full_disk", &basExportAsCSV::ExportAsCSV,
                                        WriteFailure::FullDisk, true},
                      ExportFailureCase{"csv_read_only_folder_new_file",
                                        &basExportAsCSV::ExportAsCSV, WriteFailure::ReadOnlyFolder,
                                        false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
