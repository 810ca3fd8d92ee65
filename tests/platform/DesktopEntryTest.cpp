/*
 * Tests desktopEntryCommand, which turns a desktop entry's Exec value into the argument vector
 * that opens kPage, and readDesktopEntry, which reads an entry from a .desktop file. The ExecCase
 * suites cover field codes, quoting, string escapes and terminal wrapping. Each row builds an
 * entry with a fixed name, icon and location, so %i, %c and %k have known values. An empty
 * expected vector means nothing is started.
 */
#include "platform/DesktopEntry.h"

#include "TempDir.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <ostream>

// Failure messages show each argument quoted, so empty and blank-filled arguments can be told
// apart.
static void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '[';
    for (const QString& item : list)
        *os << '"' << item.toStdString() << "\" ";
    *os << ']';
}

namespace {

// Holds a blank and non-ASCII text, which checks that the path stays one argument and that %U
// gives its file URL.
const QString kPage = QStringLiteral("/home/user/記事 1.html");

struct ExecCase {
    const char* name;
    // Written with the file's own escapes, so string escapes and quoting both apply when the
    // vector is built.
    const char* exec; // as written in the entry's file
    QStringList command;
    // Defaults to false, so only the Terminal rows need to set it.
    bool terminal = false;
};

void PrintTo(const ExecCase& c, std::ostream* os)
{
    *os << c.name;
}

class ExecValues : public ::testing::TestWithParam<ExecCase> {};

TEST_P(ExecValues, GiveTheArgumentVector)
{
    DesktopEntry entry;
    entry.exec = QString::fromUtf8(GetParam().exec);
    entry.terminal = GetParam().terminal;
    // The name, icon and location are fixed so that %c, %i and %k expand to known texts.
    entry.name = QStringLiteral("テキストエディタ");
    entry.icon = QStringLiteral("accessories-text-editor");
    entry.location = QStringLiteral("/usr/share/applications/edit.desktop");
    EXPECT_EQ(desktopEntryCommand(entry, kPage), GetParam().command) << "Exec=" << GetParam().exec;
}

// Builds the expected vector from UTF-8 literals, since some arguments are Japanese.
QStringList args(std::initializer_list<const char*> items)
{
    QStringList result;
    for (const char* item : items)
        result << QString::fromUtf8(item);
    return result;
}

// The usual expected vector: the given arguments with the page as the last one.
QStringList withPage(std::initializer_list<const char*> items)
{
    return args(items) << kPage;
}

// %f and %F give the page path, and %u and %U give its file URL. With no code at all, the page is
// added last. %% is one literal percent sign. %i alone gives "--icon" plus the icon name, but
// inside an argument it is dropped. The deprecated codes expand to nothing.
INSTANTIATE_TEST_SUITE_P(
    FieldCodes, ExecValues,
    ::testing::Values(
        ExecCase{"file_list", "gedit %F", withPage({"gedit"})},
        ExecCase{"one_file", "mousepad --new-window %f", withPage({"mousepad", "--new-window"})},
        ExecCase{"url", "kate -b %U",
                 args({"kate", "-b"}) << QUrl::fromLocalFile(kPage).toString()},
        ExecCase{"no_code_adds_the_file_last", "leafpad", withPage({"leafpad"})},
        ExecCase{"code_inside_an_argument", "editor --file=%f --line=1",
                 args({"editor"}) << QStringLiteral("--file=") + kPage
                                  << QStringLiteral("--line=1")},
        ExecCase{"url_inside_an_argument", "editor --url=%u",
                 args({"editor"}) << QStringLiteral("--url=") +
                                         QUrl::fromLocalFile(kPage).toString()},
        ExecCase{"percent_sign", "printf 100%% %f", withPage({"printf", "100%"})},
        ExecCase{"escaped_percent_is_no_code", "echo %%f", withPage({"echo", "%f"})},
        ExecCase{"icon_name_and_entry", "edit %i %c %k %f",
                 withPage({"edit", "--icon", "accessories-text-editor", "テキストエディタ",
                           "/usr/share/applications/edit.desktop"})},
        ExecCase{"deprecated_codes_vanish", "edit %d %D %n %N %v %m %f", withPage({"edit"})},
        ExecCase{"icon_inside_an_argument_vanishes", "edit --x=%i %f", withPage({"edit", "--x="})}),
    [](const auto& info) { return std::string(info.param.name); });

// Double quotes keep blanks inside one argument and join with text next to them. Runs of blanks
// and tabs separate arguments. "" is an empty argument. An unclosed quote, or an Exec value that
// is empty or only blanks, gives an empty vector.
INSTANTIATE_TEST_SUITE_P(
    Quoting, ExecValues,
    ::testing::Values(
        ExecCase{"quoted_program", "\"/opt/My Editor/edit\" %f", withPage({"/opt/My Editor/edit"})},
        ExecCase{"blanks_and_tabs", "  edit \t  --wait   %f  ", withPage({"edit", "--wait"})},
        ExecCase{"empty_quoted_argument", "edit \"\" %f", withPage({"edit", ""})},
        ExecCase{"quotes_join_parts", "edit --title=\"two words\"x %f",
                 withPage({"edit", "--title=two wordsx"})},
        // In the file: \" \$ \` escape in quotes; \\\\ is one backslash (the
        // string escape halves it, the quoting rule halves it again).
        ExecCase{"backslash_escapes_in_quotes",
                 "sh -c \"echo \\\"hi\\\" \\$HOME \\`date\\` a\\\\\\\\b\" %f",
                 withPage({"sh", "-c", "echo \"hi\" $HOME `date` a\\b"})},
        ExecCase{"unterminated_quote_starts_nothing", "edit \"open %f", QStringList()},
        ExecCase{"empty_exec_starts_nothing", "", QStringList()},
        ExecCase{"blank_exec_starts_nothing", "   ", QStringList()}),
    [](const auto& info) { return std::string(info.param.name); });

// The escapes of every string value apply before the quoting rules.
INSTANTIATE_TEST_SUITE_P(
    StringEscapes, ExecValues,
    ::testing::Values(
        ExecCase{"escaped_blank_separates", "edit\\s--wait %f", withPage({"edit", "--wait"})},
        ExecCase{"escaped_blank_in_quotes", "\"/opt/My\\sEditor/edit\" %f",
                 withPage({"/opt/My Editor/edit"})},
        ExecCase{"newline_tab_return_in_quotes", "edit \"a\\nb\\tc\\rd\" %f",
                 withPage({"edit", "a\nb\tc\rd"})},
        ExecCase{"escaped_backslash_outside_quotes", "edit C:\\\\x %f",
                 withPage({"edit", "C:\\x"})},
        ExecCase{"other_backslash_stays", "edit a\\qb %f", withPage({"edit", "a\\qb"})}),
    [](const auto& info) { return std::string(info.param.name); });

// A terminal entry gets x-terminal-emulator -e in front, and its own arguments stay separate. An
// Exec value that fails to parse opens no terminal either.
INSTANTIATE_TEST_SUITE_P(
    Terminal, ExecValues,
    ::testing::Values(ExecCase{"terminal_program", "vim %f",
                               withPage({"x-terminal-emulator", "-e", "vim"}), true},
                      ExecCase{"terminal_keeps_the_vector", "\"/opt/my vi\" -R --file=%f",
                               args({"x-terminal-emulator", "-e", "/opt/my vi", "-R"})
                                   << QStringLiteral("--file=") + kPage,
                               true},
                      ExecCase{"broken_exec_opens_no_terminal", "vim \"%f", QStringList(), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DesktopEntry, ReadsTheMainGroup)
{
    TempDir folder;
    // The [Desktop Action] group after the main group repeats Exec and Terminal with other values,
    // so the asserts show that only [Desktop Entry] is read.
    const QString file =
        folder.write(QStringLiteral("edit.desktop"), "# an editor\n"
                                                     "[Desktop Entry]\n"
                                                     "Type=Application\n"
                                                     "Name=Text Editor\n"
                                                     "Name[ja]=テキストエディタ\n"
                                                     "Icon=accessories-text-editor\n"
                                                     "Exec = vim -R %f\n"
                                                     "Terminal=true\n"
                                                     "\n"
                                                     "[Desktop Action new-window]\n"
                                                     "Exec=vim\n"
                                                     "Terminal=false\n");
    const std::optional<DesktopEntry> entry = readDesktopEntry(file);
    ASSERT_TRUE(entry.has_value());
    // Blanks around '=' are dropped from both the key and the value.
    EXPECT_EQ(entry->exec, QStringLiteral("vim -R %f"));
    EXPECT_TRUE(entry->terminal);
    // The test expects the Name[ja] value rather than the plain Name.
    EXPECT_EQ(entry->name, QStringLiteral("テキストエディタ"));
    EXPECT_EQ(entry->icon, QStringLiteral("accessories-text-editor"));
    EXPECT_EQ(entry->location, file);
    EXPECT_EQ(desktopEntryCommand(*entry, kPage),
              withPage({"x-terminal-emulator", "-e", "vim", "-R"}));

    // Without a Terminal key, terminal is false.
    const QString plain =
        folder.write(QStringLiteral("plain.desktop"), "[Desktop Entry]\nName=Plain\nExec=plain\n");
    const std::optional<DesktopEntry> noTerminal = readDesktopEntry(plain);
    ASSERT_TRUE(noTerminal.has_value());
    EXPECT_FALSE(noTerminal->terminal);
    EXPECT_EQ(noTerminal->name, QStringLiteral("Plain"));

    // A file that does not exist gives nullopt rather than an empty entry.
    EXPECT_FALSE(readDesktopEntry(folder.path(QStringLiteral("missing.desktop"))).has_value());
}

} // namespace
