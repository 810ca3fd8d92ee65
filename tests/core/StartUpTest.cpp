/*
 * Tests start-up project selection and the restoring of window geometry. OpenStartUpProject first
 * tries the file named on the command line, then the last used project, and otherwise starts a new
 * project in the docs folder. It shows scripted messages along the way and calls the recent-list
 * callback only for a file opened from the command line. The RestoreWindowGeometry tests feed
 * stored strings and a screen rectangle, and check which stored values are taken and when the
 * window is centred at the default or stored size.
 */
#include "core/StartUp.h"
#include "core/MemoryArticleFields.h"

#include "platform/TextEncoding.h"

#include "ScriptedDialogs.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

// Shown when the command-line file cannot be read: it is not this application's file, or the
// version in use is too old.
const QString kArgumentMessage = QStringLiteral(
    "選択されたファイルの読み込みはできませんでした。\r\n"
    "このアプリケーションのファイルではないか、使用中のバージョンが古い可能性があります。");
// Shown when the last used file cannot be read: it was replaced by another file, or saved by a
// newer version.
const QString kLastReplacedMessage =
    QStringLiteral("前回使用したファイルの読み込みはできませんでした。\r\n"
                   "別のファイルに置き換えられたか、新バージョンで保存された可能性があります。");
// Shown when the last used file is gone: it was deleted or moved, and the user should simply
// continue if this is a new start.
const QString kLastMissingMessage = QStringLiteral(
    "前回使用したファイルの読み込みはできませんでした。\r\n"
    "ファイルが削除または移動された可能性があります。新規の場合は続行してください。");
// Warning that the file does not belong to the application.
const QString kNotOurs = QStringLiteral("このファイルはFolvaneのものではありません。");

// A minimal project file: a header line, version 1.0 and the project name, each ended by CRLF and
// encoded as CP932.
QByteArray project(const QString& name)
{
    return encodeText(QStringLiteral("@FVFolvane\r\n1.0\r\n@FVProjectName\r\n") + name +
                          QStringLiteral("\r\n"),
                      TextEncoding::Cp932);
}

class StartUp : public ::testing::Test {
protected:
    StartUpOutcome run(const QString& commandLine, const QString& lastProject)
    {
        // The callback records strProjectFile at the moment it is called, so recentAdded shows
        // which project was added to the recent list.
        StartUpRequest request{commandLine, lastProject, dir.path(QStringLiteral("docs")),
                               [this] { recentAdded << vars.strProjectFile; }};
        return OpenStartUpProject(vars, fields, messages, request);
    }

    TempDir dir;
    basVariables vars;
    MemoryArticleFields fields;
    ScriptedMessageBoxes messages;
    QStringList recentAdded;
};

TEST_F(StartUp, CommandLineProjectIsOpenedAndHeadsTheRecentList)
{
    const QString file = dir.write(QStringLiteral("my article.fvp"), project(QStringLiteral("春")));
    const QString last = dir.write(QStringLiteral("last.fvp"), project(QStringLiteral("前回")));
    // A quoted path containing a space must open, and this file wins over the valid last project.
    EXPECT_EQ(run(QLatin1Char('"') + file + QLatin1Char('"'), last),
              StartUpOutcome::OpenedArgument);
    EXPECT_EQ(vars.strProjectFile, file);
    EXPECT_EQ(vars.document.strProjectName, QStringLiteral("春"));
    EXPECT_EQ(recentAdded, QStringList{file});
    EXPECT_EQ(fields.windowCaption, QStringLiteral("春 - Folvane"));
    EXPECT_TRUE(messages.calls.isEmpty());
}

TEST_F(StartUp, QuotesInsideTheCommandLineAreRemovedToo)
{
    const QString file = dir.write(QStringLiteral("ab.fvp"), project(QStringLiteral("x")));
    // Once the quotes are stripped, a"b".fvp names ab.fvp, the file written above.
    const QString quoted = dir.path() + QStringLiteral("/a\"b\".fvp");
    EXPECT_EQ(run(quoted, QString()), StartUpOutcome::OpenedArgument);
    EXPECT_EQ(vars.strProjectFile, file);
}

TEST_F(StartUp, ForeignCommandLineFileGivesTwoMessagesAndANewProject)
{
    const QString foreign = dir.write(QStringLiteral("foreign.txt"), "hello\r\n1\r\n");
    const QString last = dir.write(QStringLiteral("last.fvp"), project(QStringLiteral("前回")));
    // One OK is queued for each of the two expected messages.
    messages.answer(MessageAnswer::OK);
    messages.answer(MessageAnswer::OK);
    EXPECT_EQ(run(foreign, last), StartUpOutcome::StartedNewProject);
    ASSERT_EQ(messages.calls.size(), 2);
    EXPECT_EQ(messages.calls[0].text, kNotOurs);
    EXPECT_EQ(messages.calls[0].icon, MessageIcon::Warning);
    EXPECT_EQ(messages.calls[1].text, kArgumentMessage);
    EXPECT_EQ(messages.calls[1].icon, MessageIcon::Information);
    EXPECT_EQ(messages.calls[1].title, QStringLiteral("Folvane"));
    // The last project is not tried.
    EXPECT_EQ(vars.document.strProjectName, QStringLiteral("新規プロジェクト"));
    EXPECT_EQ(vars.strProjectFile,
              dir.path(QStringLiteral("docs")) + QStringLiteral("/Default.fvp"));
    EXPECT_TRUE(recentAdded.isEmpty());
}

TEST_F(StartUp, MissingCommandLineFileOrFolderFallsBackToTheLastProject)
{
    const QString last = dir.write(QStringLiteral("last.fvp"), project(QStringLiteral("前回")));
    // Both a missing file and a folder given as the argument are skipped without any message.
    for (const QString& argument : {dir.path(QStringLiteral("missing.fvp")), dir.path()}) {
        recentAdded.clear();
        EXPECT_EQ(run(argument, last), StartUpOutcome::OpenedLastProject);
        EXPECT_EQ(vars.strProjectFile, last);
        EXPECT_EQ(vars.document.strProjectName, QStringLiteral("前回"));
        // Opening the last project leaves the recent list alone.
        EXPECT_TRUE(recentAdded.isEmpty());
    }
    EXPECT_TRUE(messages.calls.isEmpty());
}

TEST_F(StartUp, LastProjectThatFailsTheCheckGivesTheReplacedMessage)
{
    // Version 1.5 fails the check that 1.0 passes, and the newer-version message comes before the
    // replaced message.
    const QString newer = dir.write(QStringLiteral("newer.fvp"), "@FVFolvane\r\n1.5\r\n");
    messages.answer(MessageAnswer::OK);
    messages.answer(MessageAnswer::OK);
    EXPECT_EQ(run(QString(), newer), StartUpOutcome::StartedNewProject);
    ASSERT_EQ(messages.calls.size(), 2);
    EXPECT_EQ(messages.calls[0].text,
              QStringLiteral("このファイルは新バージョンのFolvaneで作成されています。"));
    EXPECT_EQ(messages.calls[1].text, kLastReplacedMessage);
}

TEST_F(StartUp, FirstRunAndMissingLastProjectStartANewProject)
{
    // A first run (no last project) and a missing last project give the same single message.
    for (const QString& last : {QString(), dir.path(QStringLiteral("gone.fvp"))}) {
        messages.calls.clear();
        messages.answer(MessageAnswer::OK);
        EXPECT_EQ(run(QString(), last), StartUpOutcome::StartedNewProject);
        ASSERT_EQ(messages.calls.size(), 1);
        EXPECT_EQ(messages.calls[0].text, kLastMissingMessage);
        EXPECT_EQ(messages.calls[0].icon, MessageIcon::Information);
        EXPECT_EQ(vars.strProjectFile,
                  dir.path(QStringLiteral("docs")) + QStringLiteral("/Default.fvp"));
        EXPECT_EQ(fields.windowCaption, QStringLiteral("新規プロジェクト - Folvane"));
    }
}

TEST(RestoreWindowGeometry, DefaultsCentreTheWindow)
{
    // A screen of 28800 by 16200 has its centre at (14400, 8100).
    const QRect screen(0, 0, 28800, 16200);
    // With nothing stored, the default size of 6480 by 6315 is centred: left is 14400-3240 =
    // 11160, and top is 8100-3157 = 4943, half of 6315 rounded down.
    EXPECT_EQ(RestoreWindowGeometry({}, screen, {screen}),
              QRect(14400 - 3240, 8100 - 3157, 6480, 6315));
}

TEST(RestoreWindowGeometry, StoredValuesAreTakenIncludingPartlyOffScreen)
{
    const QRect screen(0, 0, 28800, 16200);
    // The strings are taken as top, left, height and width, giving QRect(-3000, -120, 9000, 8000).
    // The window is kept even though it hangs off the top-left.
    const StoredWindowGeometry stored{QStringLiteral("-120"), QStringLiteral("-3000"),
                                      QStringLiteral("8000"), QStringLiteral("9000")};
    EXPECT_EQ(RestoreWindowGeometry(stored, screen, {screen}), QRect(-3000, -120, 9000, 8000));
}

TEST(RestoreWindowGeometry, UnreachableOrNonNumericPositionsAreCentred)
{
    const QRect screen(0, 0, 28800, 16200);
    const StoredWindowGeometry offScreen{QStringLiteral("-32000"), QStringLiteral("-32000"),
                                         QStringLiteral("7000"), QStringLiteral("7000")};
    // A position at -32000 cannot be reached, so the stored 7000-square size is centred:
    // 14400-3500 = 10900 and 8100-3500 = 4600.
    EXPECT_EQ(RestoreWindowGeometry(offScreen, screen, {screen}), QRect(10900, 4600, 7000, 7000));
    // No value parses, the empty string included, so both the default size and centring apply.
    const StoredWindowGeometry junk{QStringLiteral("abc"), QStringLiteral("12x"),
                                    QStringLiteral(""), QStringLiteral("wide")};
    EXPECT_EQ(RestoreWindowGeometry(junk, screen, {screen}),
              QRect(14400 - 3240, 8100 - 3157, 6480, 6315));
}

} // namespace
