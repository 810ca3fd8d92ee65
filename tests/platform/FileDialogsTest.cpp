/*
 * Tests the conversion of "description|patterns|..." filter text into Qt name filters, and how
 * QtFileDialogs shows a real QFileDialog for a request. Each dialog test runs show() under
 * whileModal, with a callback that inspects the open dialog and then rejects it or answers it
 * through its widgets. Filter lists, file listings and the returned path are checked against the
 * request.
 */
#include "platform/FileDialogs.h"

#include "FileDialogLists.h"
#include "ModalDialogs.h"
#include "TempDir.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(FileDialogs, FilterTextBecomesQtNameFiltersWithPatternsKept)
{
    // Each description is paired with the patterns after it and becomes "description (patterns)",
    // even when the description already names the patterns.
    EXPECT_EQ(toQtNameFilters(
                  QStringLiteral("プロジェクトファイル(*.fvp)|*.fvp|すべてのファイル(*.*)|*.*")),
              QStringList({QStringLiteral("プロジェクトファイル(*.fvp) (*.fvp)"),
                           QStringLiteral("すべてのファイル(*.*) (*.*)")}));
    // A trailing "|" adds nothing; ";" separates patterns; a malformed pattern stays.
    EXPECT_EQ(toQtNameFilters(QStringLiteral("JPEG(*.jpg)|*.jpg;*,jpeg|画像|*.bmp,*.ico|")),
              QStringList({QStringLiteral("JPEG(*.jpg) (*.jpg *,jpeg)"),
                           QStringLiteral("画像 (*.bmp,*.ico)")}));
    // Empty filter text gives no filters at all.
    EXPECT_TRUE(toQtNameFilters(QString()).isEmpty());
}

// Runs `look` on the open dialog and then rejects it, so the result is what show() returns on
// cancel.
std::optional<QString> cancelAfter(const FileDialogRequest& request,
                                   const std::function<void(QFileDialog&)>& look)
{
    QtFileDialogs dialogs;
    return whileModal<QFileDialog>([&] { return dialogs.show(request); },
                                   [&](QFileDialog& dialog) {
                                       look(dialog);
                                       dialog.reject();
                                   });
}

// The combo box shows each description once, without the pattern suffix that the Qt name filters
// carry.
TEST(QtFileDialogs, FilterListShowsEachDescriptionOnceAsGiven)
{
    struct Case {
        QString filter;
        QStringList shown;
    };
    const Case cases[] = {
        {QStringLiteral("Folvaneプロジェクト(*.fvp)|*.fvp|すべてのファイル(*.*)|*.*"),
         {QStringLiteral("Folvaneプロジェクト(*.fvp)"), QStringLiteral("すべてのファイル(*.*)")}},
        {QStringLiteral("テンプレートHTMLファイル(*.htm, *.html)|*.htm;*.html|"
                        "テンプレートHTMLファイル(*.htm)|*.htm|"),
         {QStringLiteral("テンプレートHTMLファイル(*.htm, *.html)"),
          QStringLiteral("テンプレートHTMLファイル(*.htm)")}},
        {QStringLiteral("すべてのイメージ(*.jpg, *,jpeg, *.gif, *.bmp, *.ico)|"
                        "*.jpg;*,jpeg;*.gif;*.bmp,*.ico|"),
         {QStringLiteral("すべてのイメージ(*.jpg, *,jpeg, *.gif, *.bmp, *.ico)")}},
    };
    for (const Case& c : cases) {
        FileDialogRequest request;
        request.filter = c.filter;
        // Each case is cancelled, so show() must return no path.
        EXPECT_EQ(cancelAfter(request,
                              [&](QFileDialog& dialog) {
                                  EXPECT_EQ(shownFilters(dialog), c.shown);
                                  // The patterns still filter.
                                  EXPECT_EQ(dialog.nameFilters(), toQtNameFilters(c.filter));
                              }),
                  std::nullopt);
    }
}

// With firstFilterListsPrograms, the first filter lists files by their execute bit rather than by
// its "*.exe" pattern: setup.exe lacks the bit and is hidden, while editor and run.sh have it and
// are shown.
TEST(QtFileDialogs, ProgramsFilterListsTheFolderExecutables)
{
    TempDir folder;
    const auto file = [&](const char* name, bool executable) {
        const QString path = folder.write(QString::fromLatin1(name), "#!/bin/sh\n");
        // Only the owner's execute bit is added to the file's existing permissions.
        if (executable)
            QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    };
    file("editor", true);
    file("run.sh", true);
    file("notes.txt", false);
    file("setup.exe", false);
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("tools")));

    FileDialogRequest request;
    // The request's fileName is the folder itself, so the dialog opens listing it.
    request.fileName = folder.path();
    request.filter = QStringLiteral("プログラム(*.exe)|*.exe|すべてのファイル(*.*)|*.*");
    request.firstFilterListsPrograms = true;
    // Folders stay listed, to move through them.
    const QStringList programs = {QStringLiteral("editor"), QStringLiteral("run.sh"),
                                  QStringLiteral("tools")};
    // Under "*.*" every entry is listed, including the files without the execute bit.
    const QStringList everything = {QStringLiteral("editor"), QStringLiteral("notes.txt"),
                                    QStringLiteral("run.sh"), QStringLiteral("setup.exe"),
                                    QStringLiteral("tools")};
    QtFileDialogs dialogs;
    const auto chosen = whileModal<QFileDialog>(
        [&] { return dialogs.show(request); },
        [&](QFileDialog& dialog) {
            EXPECT_EQ(shownFilters(dialog), QStringList({QStringLiteral("プログラム(*.exe)"),
                                                         QStringLiteral("すべてのファイル(*.*)")}));
            EXPECT_EQ(listedNames(dialog, programs), programs);
            // The user picks "すべてのファイル(*.*)", then the programs again.
            QTest::keyClick(filterList(dialog), Qt::Key_Down);
            EXPECT_EQ(listedNames(dialog, everything), everything);
            QTest::keyClick(filterList(dialog), Qt::Key_Up);
            EXPECT_EQ(listedNames(dialog, programs), programs);
            // A program is chosen as from any list.
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            // Typing the name and pressing Return accepts the dialog, which ends the modal call
            // with that file.
            QTest::keyClicks(name, QStringLiteral("editor"));
            QTest::keyClick(name, Qt::Key_Return);
        });
    // show() returns the full path of the chosen file inside the folder.
    EXPECT_EQ(chosen, folder.path(QStringLiteral("editor")));
}

} // namespace
