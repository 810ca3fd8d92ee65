// The argument vector that starts the desktop's editor, at a line where the
// editor can be told one.
#include "platform/Shell.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace {

TEST(EditorCommandLine, PutsTheFileAndTheLineWhereEachEditorTakesThem)
{
    const QString file = QStringLiteral("/home/me/site/テンプレート 1.html");
    const QString url = QUrl::fromLocalFile(file).toString();
    const struct {
        const char* name;
        QString exec;
        int line;
        QStringList argv;
    } cases[] = {
        {"gedit with a URL",
         QStringLiteral("gedit %U"),
         12,
         {QStringLiteral("gedit"), QStringLiteral("+12"), url}},
        {"vim by its full path",
         QStringLiteral("/usr/bin/vim %F"),
         3,
         {QStringLiteral("/usr/bin/vim"), QStringLiteral("+3"), file}},
        {"emacsclient with options",
         QStringLiteral("emacsclient -c -a \"\" %F"),
         7,
         {QStringLiteral("emacsclient"), QStringLiteral("-c"), QStringLiteral("-a"), QString(),
          QStringLiteral("+7"), file}},
        {"kate",
         QStringLiteral("kate -b %U"),
         40,
         {QStringLiteral("kate"), QStringLiteral("-b"), QStringLiteral("--line"),
          QStringLiteral("40"), url}},
        {"visual studio code",
         QStringLiteral("/usr/share/code/code --unity-launch %F"),
         5,
         {QStringLiteral("/usr/share/code/code"), QStringLiteral("--unity-launch"),
          QStringLiteral("--goto"), file + QStringLiteral(":5")}},
        {"an editor that takes no line",
         QStringLiteral("mousepad %F"),
         9,
         {QStringLiteral("mousepad"), file}},
        {"no field code: the file is added",
         QStringLiteral("nano"),
         2,
         {QStringLiteral("nano"), QStringLiteral("+2"), file}},
        {"no line asked for", QStringLiteral("gedit %U"), 0, {QStringLiteral("gedit"), url}},
        {"other field codes are dropped",
         QStringLiteral("xed %i %c %k %F"),
         1,
         {QStringLiteral("xed"), QStringLiteral("+1"), file}},
        {"an empty Exec starts nothing", QString(), 4, {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(EditorCommandLine(row.exec, file, row.line).join(QLatin1Char('|')).toStdString(),
                  row.argv.join(QLatin1Char('|')).toStdString());
    }
    // Shell characters in the file name reach the editor untouched.
    const QString odd = QStringLiteral("/tmp/a; rm -rf ~ $(x) \"q\".html");
    EXPECT_EQ(EditorCommandLine(QStringLiteral("vim %F"), odd, 8),
              (QStringList{QStringLiteral("vim"), QStringLiteral("+8"), odd}));
}

} // namespace
