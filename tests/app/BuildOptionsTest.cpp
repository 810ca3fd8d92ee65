/*
 * Unit tests for ParseBuildCommandLine that run without starting the program. Each test passes an
 * argument list and inspects the returned action, the option fields and the error text. The tests
 * cover both ways of giving a value (a separate argument and --name=value), the defaults, the
 * order of projects, and help and version taking precedence. A parameterised table covers usage
 * errors. Each row only requires a piece of text to appear in the error, so the rest of the
 * message may change.
 */
#include "BuildOptions.h"

#include <gtest/gtest.h>

namespace {

using Action = ParsedCommandLine::Action;

// Mixes both value spellings in one call, a separate argument (--template t.html) and an attached
// one (--jobs=3, --out=page.html), and expects each to land in its field while flags not given
// stay false.
TEST(ParseBuildCommandLine, ReadsEveryOptionInBothForms)
{
    const ParsedCommandLine parsed = ParseBuildCommandLine(
        {QStringLiteral("--template"), QStringLiteral("t.html"), QStringLiteral("--jobs=3"),
         QStringLiteral("--quiet"), QStringLiteral("--out=page.html"), QStringLiteral("a.fvp")});
    // ASSERT rather than EXPECT: when the parse is not a build the option fields mean nothing, so
    // the test stops here and prints the parser's error to show why.
    ASSERT_EQ(parsed.action, Action::Build) << parsed.error.toStdString();
    EXPECT_EQ(parsed.options.templatePath, QStringLiteral("t.html"));
    EXPECT_EQ(parsed.options.outPath, QStringLiteral("page.html"));
    EXPECT_EQ(parsed.options.jobs, 3);
    EXPECT_TRUE(parsed.options.quiet);
    EXPECT_FALSE(parsed.options.check);
    // Projects are the arguments that are neither options nor option values; here only a.fvp.
    EXPECT_EQ(parsed.options.projects, QStringList{QStringLiteral("a.fvp")});

    // --check with the attached --template= form; strict stays false because --strict was not
    // given.
    const ParsedCommandLine check = ParseBuildCommandLine(
        {QStringLiteral("--check"), QStringLiteral("--template=t.html"), QStringLiteral("a.fvp")});
    ASSERT_EQ(check.action, Action::Build) << check.error.toStdString();
    EXPECT_TRUE(check.options.check);
    EXPECT_FALSE(check.options.strict);
    // --strict is accepted only next to --check (see the strict_without_check usage case), so this
    // separate parse pairs them to see the flag set.
    EXPECT_TRUE(ParseBuildCommandLine({QStringLiteral("--check"), QStringLiteral("--strict"),
                                       QStringLiteral("a.fvp")})
                    .options.strict);
    EXPECT_EQ(check.options.templatePath, QStringLiteral("t.html"));
}

TEST(ParseBuildCommandLine, ReadsThePublishOptions)
{
    // The site name is non-ASCII to show that the value is taken as given, and the projects mix a
    // .fvp with an .html because publishing also takes built pages.
    const ParsedCommandLine parsed = ParseBuildCommandLine(
        {QStringLiteral("--publish"), QStringLiteral("--dry-run"), QStringLiteral("--site"),
         QStringLiteral("日記"), QStringLiteral("--accept-new-host"),
         QStringLiteral("--password-stdin"), QStringLiteral("a.fvp"), QStringLiteral("b.html")});
    ASSERT_EQ(parsed.action, Action::Build) << parsed.error.toStdString();
    EXPECT_TRUE(parsed.options.publish);
    EXPECT_TRUE(parsed.options.dryRun);
    EXPECT_EQ(parsed.options.site, QStringLiteral("日記"));
    EXPECT_TRUE(parsed.options.acceptNewHost);
    EXPECT_TRUE(parsed.options.passwordStdin);
    EXPECT_EQ(parsed.options.projects, (QStringList{"a.fvp", "b.html"}));

    // Without the optional publish flags each stays false; --site also reads in the attached form.
    const ParsedCommandLine plain = ParseBuildCommandLine(
        {QStringLiteral("--publish"), QStringLiteral("--site=s"), QStringLiteral("a.html")});
    ASSERT_EQ(plain.action, Action::Build);
    EXPECT_FALSE(plain.options.dryRun);
    EXPECT_FALSE(plain.options.acceptNewHost);
    EXPECT_FALSE(plain.options.passwordStdin);
    EXPECT_EQ(plain.options.site, QStringLiteral("s"));
}

TEST(ParseBuildCommandLine, ReadsTheListOptions)
{
    // List mode: --index names the list template and --out the list page, while --feed and
    // --site-url must come together (feed_without_site, site_without_feed); the value of --limit
    // is read as the number 20.
    const ParsedCommandLine parsed = ParseBuildCommandLine(
        {QStringLiteral("--index"), QStringLiteral("l.html"), QStringLiteral("--out=i.html"),
         QStringLiteral("--feed"), QStringLiteral("f.xml"),
         QStringLiteral("--site-url=https://example.jp/blog"), QStringLiteral("--limit"),
         QStringLiteral("20")});
    ASSERT_EQ(parsed.action, Action::Build) << parsed.error.toStdString();
    EXPECT_EQ(parsed.options.indexTemplate, QStringLiteral("l.html"));
    EXPECT_EQ(parsed.options.outPath, QStringLiteral("i.html"));
    EXPECT_EQ(parsed.options.feedPath, QStringLiteral("f.xml"));
    EXPECT_EQ(parsed.options.siteUrl, QStringLiteral("https://example.jp/blog"));
    EXPECT_EQ(parsed.options.limit, 20);
    // No project: the page record alone.
    EXPECT_TRUE(parsed.options.projects.isEmpty());

    // Checking a list template needs neither --out nor a project; adding a project to it is a
    // usage error (index_check_with_projects).
    const ParsedCommandLine check = ParseBuildCommandLine(
        {QStringLiteral("--check"), QStringLiteral("--strict"), QStringLiteral("--index=l.html")});
    ASSERT_EQ(check.action, Action::Build) << check.error.toStdString();
    EXPECT_TRUE(check.options.check);
    EXPECT_EQ(check.options.indexTemplate, QStringLiteral("l.html"));
}

TEST(ParseBuildCommandLine, DefaultsAndProjectsInOrder)
{
    // The "--" ends option reading, so "--odd-name.fvp" after it is taken as a project, and
    // projects keep their command-line order (b before a) instead of being sorted.
    const ParsedCommandLine parsed =
        ParseBuildCommandLine({QStringLiteral("b.fvp"), QStringLiteral("a.fvp"),
                               QStringLiteral("--"), QStringLiteral("--odd-name.fvp")});
    ASSERT_EQ(parsed.action, Action::Build);
    // A jobs value of 0 means "not given": an explicit --jobs=0 is rejected as a usage error
    // (jobs_zero), so the user cannot produce 0.
    EXPECT_EQ(parsed.options.jobs, 0);
    EXPECT_FALSE(parsed.options.quiet);
    EXPECT_TRUE(parsed.options.templatePath.isEmpty());
    EXPECT_TRUE(parsed.options.outPath.isEmpty());
    EXPECT_EQ(parsed.options.projects,
              QStringList({QStringLiteral("b.fvp"), QStringLiteral("a.fvp"),
                           QStringLiteral("--odd-name.fvp")}));
}

TEST(ParseBuildCommandLine, HelpAndVersionWinOverEverythingElse)
{
    // Help wins even when a project is also given and when the short -h form is used.
    EXPECT_EQ(ParseBuildCommandLine({QStringLiteral("--help")}).action, Action::Help);
    EXPECT_EQ(ParseBuildCommandLine({QStringLiteral("a.fvp"), QStringLiteral("-h")}).action,
              Action::Help);
    EXPECT_EQ(ParseBuildCommandLine({QStringLiteral("--version")}).action, Action::Version);
    // The version text is compared exactly, trailing newline included; the process test expects
    // the same text on standard output.
    EXPECT_EQ(BuildVersionText(), QStringLiteral("folvane-build 1.22\n"));
    // The help names every option.
    for (const char* option :
         {"--template", "--out", "--jobs", "--quiet", "--check", "--strict", "--publish",
          "--dry-run", "--site", "--accept-new-host", "--password-stdin", "--index", "--feed",
          "--site-url", "--limit", "--help", "--version"})
        EXPECT_TRUE(BuildHelpText().contains(QLatin1String(option))) << option;
}

// One row of the usage-error table: the arguments to parse and a piece of text the error must
// contain.
struct UsageCase {
    const char* name;
    QStringList arguments;
    QString error; // expected to appear in the message
    // Makes gtest print the row's name, not the raw bytes of its fields, when a case fails.
    friend void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }
};

class UsageErrors : public ::testing::TestWithParam<UsageCase> {};

// Each row must parse to UsageError, and its error must contain the expected piece; the match is
// by substring, so other wording around it may change.
TEST_P(UsageErrors, AreReported)
{
    const ParsedCommandLine parsed = ParseBuildCommandLine(GetParam().arguments);
    EXPECT_EQ(parsed.action, Action::UsageError);
    EXPECT_TRUE(parsed.error.contains(GetParam().error)) << parsed.error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    ParseBuildCommandLine, UsageErrors,
    ::testing::Values(
        UsageCase{"no_project", {}, QStringLiteral("プロジェクトファイルが指定されていません")},
        UsageCase{"only_options",
                  {"--quiet"},
                  QStringLiteral("プロジェクトファイルが指定されていません")},
        UsageCase{"unknown_option", {"--fast", "a.fvp"}, QStringLiteral("--fast")},
        UsageCase{"short_unknown_option", {"-x", "a.fvp"}, QStringLiteral("-x")},
        UsageCase{"missing_value", {"a.fvp", "--template"}, QStringLiteral("--template")},
        UsageCase{"empty_value", {"--out=", "a.fvp"}, QStringLiteral("--out")},
        UsageCase{"jobs_not_a_number", {"--jobs", "many", "a.fvp"}, QStringLiteral("many")},
        UsageCase{"jobs_zero", {"--jobs=0", "a.fvp"}, QStringLiteral("--jobs")},
        UsageCase{"out_with_two_projects",
                  {"--out", "p.html", "a.fvp", "b.fvp"},
                  QStringLiteral("--out")},
        UsageCase{"value_of_flag", {"--quiet=yes", "a.fvp"}, QStringLiteral("--quiet=yes")},
        UsageCase{"check_with_out",
                  {"--check", "--out=p.html", "a.fvp"},
                  QStringLiteral("--check と --out")},
        UsageCase{"strict_without_check", {"--strict", "a.fvp"}, QStringLiteral("--strict")},
        UsageCase{"dry_run_without_publish", {"--dry-run", "a.fvp"}, QStringLiteral("--dry-run")},
        UsageCase{"site_without_publish", {"--site=s", "a.fvp"}, QStringLiteral("--site")},
        UsageCase{"password_stdin_without_publish",
                  {"--password-stdin", "a.fvp"},
                  QStringLiteral("--password-stdin")},
        UsageCase{
            "publish_with_check", {"--publish", "--check", "a.fvp"}, QStringLiteral("--check")},
        UsageCase{
            "publish_with_out", {"--publish", "--out=x.html", "a.fvp"}, QStringLiteral("--out")},
        UsageCase{"publish_without_pages",
                  {"--publish", "--dry-run"},
                  QStringLiteral("指定されていません")},
        UsageCase{"site_without_name", {"--publish", "a.fvp", "--site"}, QStringLiteral("--site")},
        UsageCase{"index_with_publish",
                  {"--index", "l.html", "--out", "i.html", "--publish"},
                  QStringLiteral("--publish")},
        UsageCase{"index_without_out", {"--index", "l.html"}, QStringLiteral("--out")},
        UsageCase{"feed_without_site",
                  {"--index", "l.html", "--out", "i.html", "--feed", "f.xml"},
                  QStringLiteral("--site-url")},
        UsageCase{"site_without_feed",
                  {"--index", "l.html", "--out", "i.html", "--site-url", "https://a.jp/"},
                  QStringLiteral("--feed")},
        UsageCase{"site_not_http",
                  {"--index", "l.html", "--out", "i.html", "--feed", "f.xml", "--site-url",
                   "ftp://a.jp/"},
                  QStringLiteral("ftp://a.jp/")},
        UsageCase{
            "site_without_host",
            {"--index", "l.html", "--out", "i.html", "--feed", "f.xml", "--site-url", "https:///x"},
            QStringLiteral("--site-url")},
        UsageCase{"limit_zero",
                  {"--index", "l.html", "--out", "i.html", "--limit", "0"},
                  QStringLiteral("--limit")},
        UsageCase{"limit_not_a_number",
                  {"--index", "l.html", "--out", "i.html", "--limit=ten"},
                  QStringLiteral("ten")},
        UsageCase{"feed_without_index",
                  {"--feed", "f.xml", "--site-url", "https://a.jp/", "a.fvp"},
                  QStringLiteral("--index")},
        UsageCase{"limit_without_index", {"--limit", "3", "a.fvp"}, QStringLiteral("--index")},
        UsageCase{"index_with_template",
                  {"--index", "l.html", "--out", "i.html", "--template", "t.html"},
                  QStringLiteral("--template")},
        UsageCase{"index_with_jobs",
                  {"--index", "l.html", "--out", "i.html", "--jobs", "2"},
                  QStringLiteral("--jobs")},
        UsageCase{"index_check_with_projects",
                  {"--check", "--index", "l.html", "a.fvp"},
                  QStringLiteral("--check --index")}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
