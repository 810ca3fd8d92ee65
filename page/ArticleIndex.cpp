/*
 * Builds the list page of recent articles and an optional Atom feed from recorded pages. Make
 * first checks the feed's site address, the sources and the list template. It then collects pages,
 * dates and orders them with DateAndOrder, trims them to the limit, and renders the list and the
 * feed into QSaveFile objects. Each failing check or write adds an error Problem and returns, and
 * warnings collected on the way are kept alongside.
 */
#include "ArticleIndex.h"

#include "AtomFeed.h"
#include "ListSources.h"
#include "ListTemplate.h"

#include "platform/Dates.h"
#include "platform/TextEncoding.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimeZone>

#include <algorithm>

namespace ArticleIndex {

namespace {

// A file written beside its target, put in place by commit().
bool prepare(QSaveFile& file, const QByteArray& bytes)
{
    // A short write counts as failure, so Make does not commit a partly written file.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Where the article is known from, for a message.
QString fileOf(const RecordedPage& page)
{
    // Pages found without a project file are named by their page path.
    return page.projectPath.isEmpty() ? page.pagePath : page.projectPath;
}

// A date has no time of day or zone; it counts from its midnight in UTC, so
// the same article is placed, and written to the feed, alike everywhere.
QDateTime midnight(const QDate& date)
{
    return QDateTime(date, QTime(0, 0), Qt::UTC);
}

} // namespace

QString Problem::text() const
{
    return file + (line > 0 ? QLatin1Char(':') + QString::number(line) : QString()) +
           (error ? QStringLiteral(": error: ") : QStringLiteral(": warning: ")) + message;
}

QList<DatedArticle> DateAndOrder(const QList<RecordedPage>& pages, QList<Problem>& problems)
{
    QList<DatedArticle> articles;
    articles.reserve(pages.size());
    for (const RecordedPage& page : pages) {
        DatedArticle article;
        article.page = page;
        const QString& format = page.dateFormat;
        article.date = Dates::parseFormattedDate(page.date, format);
        // A blank update date leaves updated empty. An update date that cannot be read leaves it
        // empty too, with no warning.
        if (!page.dateUpdated.trimmed().isEmpty())
            article.updated = Dates::parseFormattedDate(page.dateUpdated, format);
        if (article.date) {
            article.when = midnight(*article.date);
        } else {
            // An unreadable date falls back to the page's making time and adds a warning naming
            // the page, the date and the format.
            article.when = page.made.toUTC();
            problems.append({fileOf(page), 0, false,
                             QStringLiteral("%1 の日付「%2」を日付の形式「%3」で読めません。"
                                            "ページを作成した日時 %4 の記事として並べます。")
                                 .arg(page.pagePath, page.date, format,
                                      article.when.toLocalTime().toString(
                                          QStringLiteral("yyyy/MM/dd HH:mm")))});
        }
        articles << article;
    }
    std::sort(articles.begin(), articles.end(), [](const DatedArticle& a, const DatedArticle& b) {
        // Newest first. Equal times order by title and then by page path.
        if (a.when != b.when)
            return a.when > b.when;
        if (a.page.title != b.page.title)
            return a.page.title < b.page.title;
        return a.page.pagePath < b.page.pagePath;
    });
    return articles;
}

Result Make(const Request& request)
{
    Result result;
    // Appends an error and returns a copy of result, so each failing check below can return it
    // directly.
    const auto error = [&result](const QString& file, qint32 line, const QString& message) {
        result.problems.append({file, line, true, message});
        return result;
    };

    QUrl site;
    if (!request.feedPath.isEmpty()) {
        site = AtomFeed::SiteBase(request.siteUrl);
        if (!site.isValid())
            return error(request.feedPath, 0,
                         QStringLiteral("フィードにはサイトのアドレス（http:// または https:// で"
                                        "始まるアドレス）が必要です: ") +
                             request.siteUrl);
    }
    for (const QString& source : request.sources) {
        if (!QFileInfo::exists(source))
            return error(source, 0,
                         QStringLiteral("プロジェクトファイルまたはフォルダーが見つかりません。"));
    }

    ListTemplate::TemplateError templateError;
    const auto parsed = ListTemplate::Read(request.listTemplate, templateError);
    if (!parsed)
        return error(request.listTemplate, templateError.line, templateError.message);

    const ListSources::Articles collected =
        ListSources::Collect(request.recordFolder, request.sources);
    for (const ListSources::SourceWarning& warning : collected.warnings)
        result.problems.append({warning.file, 0, false, warning.message});
    QList<DatedArticle> articles = DateAndOrder(collected.pages, result.problems);
    // Trimming follows the sort, so the newest articles are kept. A limit of 0 or less keeps them
    // all.
    if (request.limit > 0 && articles.size() > request.limit)
        articles.resize(request.limit);

    const QFileInfo listFile(request.listPath);
    const QString listFolder = listFile.absolutePath();
    QList<ListTemplate::ArticleTexts> texts;
    texts.reserve(articles.size());
    for (const DatedArticle& dated : articles) {
        const RecordedPage& page = dated.page;
        ListTemplate::ArticleTexts article;
        article.values = {page.date,
                          page.dateUpdated,
                          page.title,
                          page.subTitle,
                          page.writtenBy,
                          page.summary,
                          ListTemplate::RelativeLink(listFolder, page.pagePath)};
        texts << article;
    }
    // Both files are written out before either replaces its target, so a
    // failure leaves the previous list and feed as they were.
    QSaveFile listOut(request.listPath);
    const QByteArray listBytes = ListTemplate::Render(*parsed, texts);
    if (!prepare(listOut, listBytes))
        return error(request.listPath, 0, QStringLiteral("新着一覧のページを書き込めません。"));

    // Constructed even without a feed path, but only opened when one is given.
    QSaveFile feedOut(request.feedPath);
    if (!request.feedPath.isEmpty()) {
        AtomFeed::Feed feed;
        feed.address = AtomFeed::Resolve(
            site,
            ListTemplate::RelativeLink(listFolder, QFileInfo(request.feedPath).absoluteFilePath()));
        feed.listAddress = AtomFeed::Resolve(
            site, ListTemplate::RelativeLink(listFolder, listFile.absoluteFilePath()));
        // Without a template title, the feed takes the site address as its title, and the title
        // also serves as the author.
        feed.title = parsed->title.isEmpty() ? site.toString() : parsed->title;
        feed.author = feed.title;
        for (const DatedArticle& article : articles) {
            const RecordedPage& page = article.page;
            AtomFeed::Entry entry;
            entry.address =
                AtomFeed::Resolve(site, ListTemplate::RelativeLink(listFolder, page.pagePath));
            entry.title = page.subTitle.isEmpty()
                              ? page.title
                              : page.title + QStringLiteral(" ― ") + page.subTitle;
            entry.author = page.writtenBy.trimmed();
            // Example: a page with a readable date and update date gets updated at the update's
            // midnight and published at the date's midnight. Without an update date, updated is
            // the sort time and published stays unset.
            entry.updated = article.updated ? midnight(*article.updated) : article.when;
            if (article.updated && article.date)
                entry.published = midnight(*article.date);
            entry.summary = page.summary;
            feed.entries << entry;
        }
        if (!prepare(feedOut, AtomFeed::Write(feed)) || !feedOut.commit())
            return error(request.feedPath, 0, QStringLiteral("フィードを書き込めません。"));
    }
    if (!listOut.commit())
        return error(request.listPath, 0, QStringLiteral("新着一覧のページを書き込めません。"));
    result.written = true;
    result.listText =
        decodeText(parsed->byteOrderMark ? listBytes.mid(3) : listBytes, parsed->encoding);
    // Counts the articles left after the limit.
    result.listed = int(articles.size());
    return result;
}

} // namespace ArticleIndex
