/*
 * Turns the arguments after the program name into a ParsedCommandLine. One pass fills
 * BuildOptions, and it stops early for help, version, an unknown option or a bad value. After
 * that, the options are checked against each other: checkIndexOptions handles the --index mode,
 * and the rules at the end of ParseBuildCommandLine handle every other mode. Each failed rule
 * returns a UsageError whose error holds one line to show.
 */
#include "BuildOptions.h"

#include "page/AtomFeed.h"

namespace {

// The names of the options that take a value; both the known-name test and the dispatch that
// stores the value compare against these, so a new valued option must be added to both.
const QString kTemplateOption = QStringLiteral("--template");
const QString kOutOption = QStringLiteral("--out");
const QString kJobsOption = QStringLiteral("--jobs");
const QString kSiteOption = QStringLiteral("--site");
const QString kIndexOption = QStringLiteral("--index");
const QString kFeedOption = QStringLiteral("--feed");
const QString kSiteUrlOption = QStringLiteral("--site-url");
const QString kLimitOption = QStringLiteral("--limit");

// Options stay at their defaults in a rejected result, so a caller can rely only on action and
// error.
ParsedCommandLine usageError(const QString& message)
{
    ParsedCommandLine parsed;
    parsed.action = ParsedCommandLine::Action::UsageError;
    parsed.error = message;
    return parsed;
}

// The options that go with --index: the list page needs --out, and a feed
// needs the site's address; the page build's own options do not apply.
ParsedCommandLine checkIndexOptions(const ParsedCommandLine& parsed)
{
    const BuildOptions& options = parsed.options;
    // Page-build and publish options are rejected before anything else; jobs counts as given only
    // above 0, since 0 is the default.
    if (!options.templatePath.isEmpty())
        return usageError(QStringLiteral("--index と --template は同時に指定できません。"));
    if (options.jobs > 0)
        return usageError(QStringLiteral("--index と --jobs は同時に指定できません。"));
    // Any of these five settings gives the same --publish message, even --dry-run or --site given
    // without --publish.
    if (options.publish || options.dryRun || !options.site.isEmpty() || options.acceptNewHost ||
        options.passwordStdin)
        return usageError(QStringLiteral("--index と --publish は同時に指定できません。"));
    // With --check only the list template may be given, though --strict is allowed; nothing about
    // output, feed, limit or projects.
    if (options.check) {
        if (!options.outPath.isEmpty() || !options.feedPath.isEmpty() ||
            !options.siteUrl.isEmpty() || options.limit > 0 || !options.projects.isEmpty())
            return usageError(
                QStringLiteral("--check --index にはテンプレートのほかに指定できません。"));
        return parsed;
    }
    if (options.strict)
        return usageError(QStringLiteral("--strict は --check と一緒に指定します。"));
    if (options.outPath.isEmpty())
        return usageError(QStringLiteral("--index には --out で新着一覧のファイルを指定します。"));
    // --feed and --site-url must come as a pair; each one without the other is refused.
    if (!options.feedPath.isEmpty() && options.siteUrl.isEmpty())
        return usageError(
            QStringLiteral("--feed には --site-url でサイトのアドレスを指定します。"));
    if (options.feedPath.isEmpty() && !options.siteUrl.isEmpty())
        return usageError(QStringLiteral("--site-url は --feed と一緒に指定します。"));
    // The address is kept only when AtomFeed::SiteBase reports it valid, and the message quotes
    // the value given.
    if (!options.siteUrl.isEmpty() && !AtomFeed::SiteBase(options.siteUrl).isValid())
        return usageError(
            QStringLiteral(
                "--site-url には http:// または https:// で始まるアドレスを指定します: ") +
            options.siteUrl);
    // Unlike the page build, --index accepts an empty project list.
    return parsed;
}

} // namespace

// Later checks see only the final values, so an option given twice keeps its last one: "--jobs 2
// --jobs 4" leaves jobs at 4.
ParsedCommandLine ParseBuildCommandLine(const QStringList& arguments)
{
    ParsedCommandLine parsed;
    BuildOptions& options = parsed.options;
    // Set by a bare "--"; from then on every argument, even one starting with '-', is a project.
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // A lone "-" is taken as a project name, not an option.
        if (optionsEnded || !argument.startsWith(QLatin1Char('-')) ||
            argument == QLatin1String("-")) {
            options.projects << argument;
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // Help and version return at once, so "--help --bogus" shows help; an error found earlier
        // wins, as in "--bogus --help".
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            parsed.action = ParsedCommandLine::Action::Help;
            return parsed;
        }
        if (argument == QLatin1String("--version")) {
            parsed.action = ParsedCommandLine::Action::Version;
            return parsed;
        }
        // Flags take no value: "--quiet=yes" does not match here and is later rejected as an
        // unknown option named "--quiet".
        if (argument == QLatin1String("--quiet")) {
            options.quiet = true;
            continue;
        }
        if (argument == QLatin1String("--check")) {
            options.check = true;
            continue;
        }
        if (argument == QLatin1String("--strict")) {
            options.strict = true;
            continue;
        }
        if (argument == QLatin1String("--publish")) {
            options.publish = true;
            continue;
        }
        if (argument == QLatin1String("--dry-run")) {
            options.dryRun = true;
            continue;
        }
        if (argument == QLatin1String("--accept-new-host")) {
            options.acceptNewHost = true;
            continue;
        }
        if (argument == QLatin1String("--password-stdin")) {
            options.passwordStdin = true;
            continue;
        }

        // The options with a value: "--name value" or "--name=value".
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        // The name ends at the first '=': "--out=a=b.html" gives the name "--out" and the value
        // "a=b.html".
        const QString name = equals < 0 ? argument : argument.left(equals);
        if (name != kTemplateOption && name != kOutOption && name != kJobsOption &&
            name != kSiteOption && name != kIndexOption && name != kFeedOption &&
            name != kSiteUrlOption && name != kLimitOption)
            return usageError(QStringLiteral("不明なオプションです: ") + argument);
        QString value;
        // A separate value is the next argument whatever it looks like, so "--out --quiet" sets
        // outPath to "--quiet"; only a missing argument fails.
        if (equals >= 0) {
            value = argument.mid(equals + 1);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            return usageError(name + QStringLiteral(" の値がありません。"));
        }
        // Refusing "--out=" and empty next arguments means an empty field later always means the
        // option was not given.
        if (value.isEmpty())
            return usageError(name + QStringLiteral(" の値が空です。"));

        if (name == kTemplateOption) {
            options.templatePath = value;
        } else if (name == kOutOption) {
            options.outPath = value;
        } else if (name == kSiteOption) {
            options.site = value;
        } else if (name == kIndexOption) {
            options.indexTemplate = value;
        } else if (name == kFeedOption) {
            options.feedPath = value;
        } else if (name == kSiteUrlOption) {
            options.siteUrl = value;
        } else if (name == kLimitOption) {
            // toInt fails on "3.5" or "ten" and on numbers beyond int; 0 and negatives are refused
            // too, keeping 0 free to mean all articles.
            bool isNumber = false;
            options.limit = value.toInt(&isNumber);
            if (!isNumber || options.limit < 1)
                return usageError(QStringLiteral("--limit には1以上の整数を指定してください: ") +
                                  value);
        } else {
            // Only --jobs can reach this branch; its 0 stays reserved for one job per core.
            bool isNumber = false;
            options.jobs = value.toInt(&isNumber);
            if (!isNumber || options.jobs < 1)
                return usageError(QStringLiteral("--jobs には1以上の整数を指定してください: ") +
                                  value);
        }
    }

    // --index has its own rules and returns from there; none of the checks below apply to it.
    if (!options.indexTemplate.isEmpty())
        return checkIndexOptions(parsed);
    if (!options.feedPath.isEmpty() || !options.siteUrl.isEmpty() || options.limit > 0)
        return usageError(
            QStringLiteral("--feed、--site-url、--limit は --index と一緒に指定します。"));
    if (options.projects.isEmpty())
        return usageError(QStringLiteral("プロジェクトファイルが指定されていません。"));
    // Without --publish, the first publish-only option found in this order is named in the error;
    // with --publish, the page build's check, template, out and jobs are refused instead.
    if (!options.publish) {
        for (const auto& [given, option] :
             {std::pair{options.dryRun, QStringLiteral("--dry-run")},
              std::pair{!options.site.isEmpty(), kSiteOption},
              std::pair{options.acceptNewHost, QStringLiteral("--accept-new-host")},
              std::pair{options.passwordStdin, QStringLiteral("--password-stdin")}}) {
            if (given)
                return usageError(option + QStringLiteral(" は --publish と一緒に指定します。"));
        }
    } else {
        for (const auto& [given, option] :
             {std::pair{options.check, QStringLiteral("--check")},
              std::pair{!options.templatePath.isEmpty(), kTemplateOption},
              std::pair{!options.outPath.isEmpty(), kOutOption},
              std::pair{options.jobs > 0, kJobsOption}}) {
            if (given)
                return usageError(QStringLiteral("--publish と ") + option +
                                  QStringLiteral(" は同時に指定できません。"));
        }
    }
    // --check writes no page, so --out conflicts with it; --strict means nothing without --check.
    if (options.strict && !options.check)
        return usageError(QStringLiteral("--strict は --check と一緒に指定します。"));
    if (options.check && !options.outPath.isEmpty())
        return usageError(QStringLiteral("--check と --out は同時に指定できません。"));
    // Two projects would write the same file: "--out a.html x.fvp y.fvp" is refused.
    if (!options.outPath.isEmpty() && options.projects.size() > 1)
        return usageError(
            QStringLiteral("--out はプロジェクトファイルが一つのときだけ指定できます。"));
    return parsed;
}

// The help text is one literal whose usage lines and option list are kept in step with the rules
// above by hand.
QString BuildHelpText()
{
    return QStringLiteral(
        "使い方: folvane-build [オプション] プロジェクト.fvp...\n"
        "        folvane-build --check [--strict] [--template ファイル] プロジェクト.fvp...\n"
        "        folvane-build --publish [--dry-run] [--site 名前] [--accept-new-host]\n"
        "                      [--password-stdin] プロジェクト.fvp|ページ...\n"
        "        folvane-build --index 一覧テンプレート --out 一覧.html [--feed フィード.xml\n"
        "                      --site-url URL] [--limit N] [プロジェクト.fvp|フォルダー]...\n"
        "        folvane-build --check [--strict] --index 一覧テンプレート\n"
        "\n"
        "プロジェクトファイルに保存された記事とHTMLテンプレートから、HTMLページを作り直します。\n"
        "テンプレートを変更した後で、サイトの記事ページをまとめて作成し直すのに使います。\n"
        "作成されるページは、Folvane の「HTMLページ作成」で作るページとバイト単位で同じです。\n"
        "\n"
        "各プロジェクトには記事が保存されている必要があります（「初期設定」メニューの\n"
        "「文書情報を保存」）。ページは、プロジェクトに保存されたHTML出力先（「HTML出力先を\n"
        "保存」）に、プロジェクトのテンプレートから作成されます。ページタイトルはプロジェクトの\n"
        "「HTMLページタイトルの設定」に従います。プロジェクトファイルは変更しません。\n"
        "\n"
        "オプション:\n"
        "  --template ファイル  プロジェクトのテンプレートの代わりにこのテンプレートを使う\n"
        "  --out ファイル       ページをこのファイルに書き出す（プロジェクトが一つのときだけ）\n"
        "  --jobs N             同時に作成するページの数（既定: CPUのコア数）\n"
        "  --quiet              作成したページと最後の集計を表示しない（失敗は表示する）\n"
        "  --check              ページを作らずに、各プロジェクトのテンプレートを確認する\n"
        "  --strict             --check で、警告も失敗として数える\n"
        "  --publish            ページと、ページが使うファイルを公開先のサーバーに送る\n"
        "  --dry-run            --publish で、送る予定を表示するだけで何も変更しない\n"
        "  --site 名前          --publish で、ページを含む公開先の代わりにこの公開先を使う\n"
        "  --accept-new-host    --publish で、初めて接続するサーバーの鍵を信頼して保存する\n"
        "  --password-stdin     --publish で、パスワードを標準入力の一行目から読む\n"
        "  --index ファイル     ページの代わりに、この一覧テンプレートから新着一覧を作る\n"
        "  --feed ファイル      --index で、Atom フィードもこのファイルに書き出す\n"
        "  --site-url URL       --feed で、新着一覧を置くフォルダーの公開アドレス\n"
        "  --limit N            --index で、新しい記事から N 件だけを載せる\n"
        "  --help               この説明を表示する\n"
        "  --version            バージョンを表示する\n"
        "\n"
        "ページは同じフォルダーの一時ファイルに書かれ、作成に成功したときだけ元のページと\n"
        "置き換えられます。失敗したときは元のページがそのまま残ります。\n"
        "失敗したプロジェクトがあっても、ほかのプロジェクトの作成は続けます。失敗は一件ごとに\n"
        "プロジェクトと理由を一行で標準エラー出力に表示します。作成したページは一件ごとに、\n"
        "最後に作成と失敗の件数を標準出力に表示します。\n"
        "\n"
        "--check は、ページを作る前にテンプレートの問題を見つけます: プレースホルダーの書き\n"
        "間違い（全角の括弧、括弧の内側の空白、全角と半角の違い、一文字違い）、同じ行で重なって\n"
        "ページ作成が失敗するプレースホルダー、一行に二度あるプレースホルダー、認識されない\n"
        "タイトル要素やタイトル要素がないこと、読めないバイト、空のテンプレート。問題は一件\n"
        "ごとに「ファイル:行: error: 内容」または「ファイル:行: warning: 内容」の形で標準出力に\n"
        "表示し、最後に件数を表示します。error はページの作成が失敗するか、ページが壊れる問題、\n"
        "warning はページは作れるが意図と違うかもしれない問題です。\n"
        "テンプレートを共有するプロジェクトの問題は一度だけ表示します。\n"
        "\n"
        "--publish は、各ページ（プロジェクトファイルならそのHTML出力先）と、ページが参照する\n"
        "画像・スタイルシート・スクリプトなどを、ページを含む公開先（「公開先の設定…」で\n"
        "作る $XDG_CONFIG_HOME/folvane/sites/ の設定）のサーバーに送ります。送る前に、\n"
        "見つからないファイルや公開先のフォルダーの外のファイルを確認し（error があれば\n"
        "何も送りません）、各ファイルを 新規 / 変更 / 同じ / サーバー側で変更あり に分けて\n"
        "表示します。同じ ファイルは送りません。サーバー側で変更あり のファイルは上書き\n"
        "しません（上書きするときは Folvane の「サーバーに公開」で選びます）。ファイルは\n"
        "一時的な名前で送ってから本来の名前に変えるので、途中で止まってもサーバーのページが\n"
        "壊れることはありません。パスワードはデスクトップのパスワード保管庫か\n"
        "--password-stdin から読み、コマンドラインからは読みません。標準入力が端末でない\n"
        "ときは何も尋ねません。\n"
        "\n"
        "--index は、ページを作るたびに記録された記事（$XDG_STATE_HOME/folvane/pages/）と、\n"
        "指定したプロジェクト（フォルダーを指定すると、その中の .fvp ファイル）の記事から、\n"
        "新しい順の新着一覧を --out のファイルに作ります。一覧テンプレートの [新着一覧] の行\n"
        "から [新着一覧ここまで] の行までが記事ごとに書かれ、[日付] [更新日] [タイトル]\n"
        "[サブタイトル] [筆者] [概要] [リンク] が記事の内容に置き換わります。--feed では\n"
        "同じ記事の Atom フィードも書き出します。問題は「ファイル:行: error: 内容」または\n"
        "「ファイル: warning: 内容」の形で標準エラー出力に表示します。\n"
        "\n"
        "終了コード:\n"
        "  0  すべてのページを作成した（--check: error のあるプロジェクトはない。\n"
        "     --publish: 送る予定のファイルをすべて送った）\n"
        "  1  作成できなかったプロジェクトがある（--check: error のあるプロジェクトがある。\n"
        "     --strict では warning も数える。--index: 新着一覧を作成できなかった。\n"
        "     --publish: 確認で error が見つかったか、送れなかったファイルがある）\n"
        "  2  コマンドラインの誤り\n"
        "\n"
        "例:\n"
        "  folvane-build ~/site/*.fvp\n"
        "  folvane-build --template ~/site/new.html --out /tmp/check.html ~/site/news.fvp\n"
        "  folvane-build --check --template ~/site/new.html ~/site/*.fvp\n"
        "  folvane-build --publish --dry-run ~/site/news.fvp\n"
        "  folvane-build --index ~/site/list-template.html --out ~/site/index.html \\\n"
        "      --feed ~/site/feed.xml --site-url https://example.jp/ ~/site\n");
}

// FOLVANE_VERSION is pasted between the literals as a string literal, so the build must define it
// as one.
QString BuildVersionText()
{
    return QStringLiteral("folvane-build " FOLVANE_VERSION "\n");
}
