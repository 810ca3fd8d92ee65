// Saving into a full disk or a read-only folder, and project files that change
// while they are being opened.
#include "FailureInjection.h"
#include "ProjectSamples.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"
#include "core/ProjectRoutines.h"
#include "core/StartUp.h"
#include "core/basIOPoject.h"
#include "platform/TextEncoding.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

using namespace ProjectSamples;

namespace {

const QString kSaving = QStringLiteral("保存中...");
const QString kSaved = QStringLiteral("保存完了");
const QString kSaveError = QStringLiteral("保存エラー");
const QString kRead = QStringLiteral("読み込み完了");
const QString kReadError = QStringLiteral("読み込みエラー");

struct FailureCase {
    const char* name;
    WriteFailure failure;
    bool previousFile; // whether the target exists before the save
};

class FailedSave : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailedSave, ReportsTheErrorKeepsThePreviousFileAndTheNextSaveWorks)
{
    TempDir dir;
    basVariables vars;
    MemoryArticleFields fields;
    fillArticle(vars, fields);
    vars.strProjectFile = dir.path(QStringLiteral("project.fvp"));
    const QByteArray previous = fixture(QStringLiteral("new_project.fvp"));
    if (GetParam().previousFile)
        dir.write(QStringLiteral("project.fvp"), previous);
    vars.blnModified.set(true);

    int result = 0;
    {
        InjectedWriteFailure failure(GetParam().failure, dir.path());
        ASSERT_TRUE(failure.applied()) << "the failure could not be set up";
        result = basIOPoject::WriteProjectFile(vars, fields);
    }

    EXPECT_EQ(result, -1);
    EXPECT_EQ(fields.statusHistory, (QStringList{kSaving, kSaveError}));
    EXPECT_TRUE(vars.blnModified);
    if (GetParam().previousFile) {
        EXPECT_EQ(TempDir::read(vars.strProjectFile), previous);
    }
    const QStringList expectedFiles =
        GetParam().previousFile ? QStringList{QStringLiteral("project.fvp")} : QStringList();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), expectedFiles);

    // Nothing of the failure lingers: the same project saves and reads back.
    fields.statusHistory.clear();
    ASSERT_EQ(basIOPoject::WriteProjectFile(vars, fields), 0);
    EXPECT_EQ(fields.statusHistory, (QStringList{kSaving, kSaved}));
    EXPECT_FALSE(vars.blnModified);
    EXPECT_EQ(TempDir::read(vars.strProjectFile), fixture(QStringLiteral("article.fvp")));
}

// A full disk under an existing file is FailedSaveLeavesThePreviousFileIntact
// of the writer's own tests.
INSTANTIATE_TEST_SUITE_P(
    WriteProjectFile, FailedSave,
    ::testing::Values(FailureCase{"full_disk_new_file", WriteFailure::FullDisk, false},
                      FailureCase{"read_only_folder_new_file", WriteFailure::ReadOnlyFolder, false},
                      FailureCase{"read_only_folder_existing_file", WriteFailure::ReadOnlyFolder,
                                  true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- files that change while they are opened --------------------------------

// A project file whose header and body are long enough that the reader has
// to go back to the file several times while reading them.
QByteArray longProject()
{
    basVariables vars;
    MemoryArticleFields fields;
    fillArticle(vars, fields);
    QString body = QStringLiteral("<HTML><BODY>\r\n");
    for (int i = 0; i < 6000; ++i)
        body +=
            QStringLiteral("<P>本文の%1行目、途中で切られるかもしれない行です。</P>\r\n").arg(i);
    body += QStringLiteral("</BODY></HTML>");
    fields.setDocumentHTML(ArticlePart::Body, body);
    TempDir dir;
    vars.strProjectFile = dir.path(QStringLiteral("long.fvp"));
    EXPECT_EQ(basIOPoject::WriteProjectFile(vars, fields), 0);
    return TempDir::read(vars.strProjectFile);
}

void truncateFile(const QString& path, qsizetype length)
{
    ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), off_t(length)), 0);
}

// Fields that run a hook the first time the reader lets events through, which
// happens while the file is open, before the header is read.
class HookedFields : public MemoryArticleFields {
public:
    void processEvents() override
    {
        MemoryArticleFields::processEvents();
        if (hook) {
            const auto run = std::exchange(hook, {});
            run();
        }
    }
    std::function<void()> hook;
};

struct Cut {
    const char* name;
    QByteArray marker; // the file is cut just after the first occurrence
    int result;
    bool notOurs; // whether the reader's own check refuses the file
};

// Start-up checks the file before it empties the window and reads it: the
// file may be cut in between.
class CutAfterTheCheck : public ::testing::TestWithParam<Cut> {};

TEST_P(CutAfterTheCheck, OpensWithoutACrashAndCanBeSavedAgain)
{
    const Cut& cut = GetParam();
    TempDir dir;
    const QByteArray whole = longProject();
    const QString path = dir.write(QStringLiteral("project.fvp"), whole);
    const qsizetype at = cut.marker.isEmpty() ? 0 : whole.indexOf(cut.marker) + cut.marker.size();
    ASSERT_GE(at, 0);

    basVariables vars;
    MemoryArticleFields fields;
    ScriptedMessageBoxes messages;
    messages.acceptAllNotices();
    StartUpRequest request{path, QString(), dir.path(), [&] { truncateFile(path, at); }};
    EXPECT_EQ(OpenStartUpProject(vars, fields, messages, request), StartUpOutcome::OpenedArgument);

    EXPECT_EQ(fields.statusText, cut.result == 0 ? kRead : kReadError);
    EXPECT_EQ(messages.calls.size(), cut.notOurs ? 1 : 0);
    EXPECT_EQ(vars.strProjectFile, path);
    // The program goes on: the project saves over the cut file and reads back.
    ASSERT_EQ(basIOPoject::WriteProjectFile(vars, fields), 0);
    basVariables again;
    MemoryArticleFields againFields;
    again.strProjectFile = path;
    EXPECT_EQ(basIOPoject::ReadProjectFile(again, againFields, messages), 0);
    EXPECT_EQ(again.document.strProjectName, vars.document.strProjectName);
}

INSTANTIATE_TEST_SUITE_P(
    StartUp, CutAfterTheCheck,
    ::testing::Values(Cut{"emptied", "", -1, false},
                      Cut{"inside_the_first_line", "@FVFol", -1, true},
                      Cut{"after_the_version", "1.0\r\n", 0, false},
                      Cut{"inside_the_description", "@FVProjectDescriptionStart\r\n", -1, false},
                      Cut{"inside_the_body", "@FVBodyStart\r\n<HTML>", -1, false},
                      Cut{"before_the_pictures", "@FVImageStart\r\n", -1, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The reader has the file open and has read its first chunk when the file
// is cut or grows.
TEST(ProjectFileChangedWhileRead, CutFileFailsAndKeepsWhatWasRead)
{
    TempDir dir;
    const QByteArray whole = longProject();
    const qsizetype insideTheBody = whole.indexOf("@FVBodyStart") + 100000;
    ASSERT_LT(insideTheBody, whole.size());
    for (const qsizetype at : {qsizetype(0), whole.indexOf("@FVHeaderEnd"), insideTheBody}) {
        SCOPED_TRACE(at);
        const QString path = dir.write(QStringLiteral("project.fvp"), whole);
        basVariables vars;
        vars.strProjectFile = path;
        HookedFields fields;
        ClearArticle(vars, fields);
        fields.hook = [&] { truncateFile(path, at); };
        ScriptedMessageBoxes messages;

        EXPECT_EQ(basIOPoject::ReadProjectFile(vars, fields, messages), -1);
        EXPECT_EQ(fields.statusText, kReadError);
        // Read before the cut: the texts in front of the header.
        EXPECT_EQ(fields.text(ArticleText::WrittenBy), QStringLiteral("鈴木"));
        EXPECT_EQ(fields.documentHTML(ArticlePart::Body), MemoryArticleFields::emptyDocument());
        EXPECT_TRUE(messages.calls.isEmpty());
    }
}

TEST(ProjectFileChangedWhileRead, LinesAddedAtTheEndAreRead)
{
    TempDir dir;
    const QByteArray whole = longProject();
    const QString path = dir.write(QStringLiteral("project.fvp"), whole);
    basVariables vars;
    vars.strProjectFile = path;
    HookedFields fields;
    fields.hook = [&] {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(
            encodeText(QStringLiteral("@FVProjectName\r\n書き足し\r\n"), TextEncoding::Cp932));
    };
    ScriptedMessageBoxes messages;

    EXPECT_EQ(basIOPoject::ReadProjectFile(vars, fields, messages), 0);
    EXPECT_EQ(vars.document.strProjectName, QStringLiteral("書き足し"));
    EXPECT_TRUE(fields.documentHTML(ArticlePart::Body).contains(QStringLiteral("本文の5999行目")));
}

// Another program cuts and restores the file over and over while it is
// opened: every read ends with one of its two results, never worse.
TEST(ProjectFileChangedWhileRead, RacingCutsNeverBreakTheReader)
{
    TempDir dir;
    const QByteArray whole = fixture(QStringLiteral("article.fvp"));
    const QString path = dir.write(QStringLiteral("project.fvp"), whole);
    const QByteArray name = QFile::encodeName(path);

    std::atomic<bool> stop = false;
    std::thread changer([&] {
        const int fd = ::open(name.constData(), O_WRONLY);
        for (off_t length = 0; fd >= 0 && !stop; length = (length + 37) % whole.size()) {
            ::ftruncate(fd, length);
            std::this_thread::yield();
            ::pwrite(fd, whole.constData(), size_t(whole.size()), 0);
        }
        if (fd >= 0)
            ::close(fd);
    });
    ScriptedMessageBoxes messages;
    messages.acceptAllNotices();
    for (int round = 0; round < 300; ++round) {
        basVariables vars;
        vars.strProjectFile = path;
        MemoryArticleFields fields;
        const int result = basIOPoject::ReadProjectFile(vars, fields, messages);
        ASSERT_TRUE(result == 0 || result == -1) << round;
        EXPECT_EQ(fields.statusText, result == 0 ? kRead : kReadError) << round;
    }
    stop = true;
    changer.join();
}

} // namespace
