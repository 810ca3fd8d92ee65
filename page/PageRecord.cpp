/*
 * Keeps a record of made pages as one JSON file per page in a state folder. Each file is named by
 * a hash of the page's clean absolute path, so a page always maps to the same file. EntryOf
 * gathers the article's field texts, a plain-text summary and the time into a RecordedPage. Write
 * turns that into an indented JSON object under the keys below and commits it through
 * TextLineWriter. Read parses every .json file back and sets aside any that fail to open, fail to
 * parse or lack the expected fields.
 */
#include "PageRecord.h"

#include "HtmlPlainText.h"
#include "platform/TextFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace PageRecord {

namespace {

const QString kEntrySuffix = QStringLiteral(".json");

// These JSON keys are shared by Write and Read. If kPage or kMade is renamed, older entries read
// as damaged; if any other key is renamed, that field of an older entry reads back empty.
const QString kPage = QStringLiteral("page");
const QString kProject = QStringLiteral("project");
const QString kDate = QStringLiteral("date");
const QString kDateUpdated = QStringLiteral("updated");
const QString kTitle = QStringLiteral("title");
const QString kSubTitle = QStringLiteral("subtitle");
const QString kWrittenBy = QStringLiteral("author");
const QString kDateFormat = QStringLiteral("dateFormat");
const QString kSummary = QStringLiteral("summary");
const QString kMade = QStringLiteral("made");

// The body element's content; the whole text when it has no body tag.
QStringView bodyOf(const QString& html)
{
    // Example: for "<html><body class=x>Hi</body></html>", open finds "<body", start finds the '>'
    // after it, close finds "</body", and the view is "Hi". If no '>' follows, the view is empty;
    // if there is no closing tag, the view is all the text after the '>'.
    const qsizetype open = html.indexOf(QLatin1String("<body"), 0, Qt::CaseInsensitive);
    if (open < 0)
        return html;
    const qsizetype start = html.indexOf(QLatin1Char('>'), open);
    if (start < 0)
        return {};
    const qsizetype close = html.indexOf(QLatin1String("</body"), start, Qt::CaseInsensitive);
    return QStringView(html).mid(start + 1, close < 0 ? -1 : close - start - 1);
}

// The first `count` characters, a character beyond U+FFFF counting once.
QString firstCharacters(const QString& text, int count)
{
    // Example: "a😀b" with count 2 takes 'a' (end 1), then the surrogate pair (end 3), giving "a😀".
    // The pair is taken whole only when its low half exists.
    qsizetype end = 0;
    for (int taken = 0; taken < count && end < text.size(); ++taken)
        end += text[end].isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
    return text.left(end);
}

std::optional<QString> stringField(const QJsonObject& object, const QString& key)
{
    // A missing key reads as an empty string and still counts as present; only a value of another
    // JSON type, such as a number or null, gives no value.
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        return QString();
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

} // namespace

QString DefaultFolder()
{
    // Example: an unset or relative XDG_STATE_HOME with home /home/u gives
    // /home/u/.local/state/folvane/pages.
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // Only an absolute path counts, as the base directory rules ask.
    if (!QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/folvane/pages");
}

QString ArticleSummary(const QString& bodyHTML)
{
    // A character beyond U+FFFF takes two code units.
    return firstCharacters(PlainTextOfHTML(bodyOf(bodyHTML), 2 * kSummaryLength), kSummaryLength);
}

RecordedPage EntryOf(const ArticleView& article, const basVariables& vars, const QString& pagePath,
                     const QDateTime& made)
{
    RecordedPage page;
    // Relative page and project paths are made absolute against the current directory; an untitled
    // project, with no project file, leaves projectPath empty.
    page.pagePath = QFileInfo(pagePath).absoluteFilePath();
    if (!vars.strProjectFile.isEmpty())
        page.projectPath = QFileInfo(vars.strProjectFile).absoluteFilePath();
    page.date = article.text(ArticleText::Date);
    page.dateUpdated = article.text(ArticleText::DateUpdated);
    page.title = article.text(ArticleText::Title);
    page.subTitle = article.text(ArticleText::SubTitle);
    page.writtenBy = article.text(ArticleText::WrittenBy);
    page.dateFormat = vars.document.strDateFormat;
    page.summary = ArticleSummary(article.documentHTML(ArticlePart::Body));
    // made is stored in UTC whatever time spec the caller passed.
    page.made = made.toUTC();
    return page;
}

QString EntryFile(const QString& folder, const QString& pagePath)
{
    // Cleaning the absolute path makes "a/./b.html" and "a/b.html" hash the same. The SHA-1 digest
    // of its UTF-8 bytes is 20 bytes, so the file name is 40 hex digits plus ".json".
    const QByteArray key = QDir::cleanPath(QFileInfo(pagePath).absoluteFilePath()).toUtf8();
    return folder + QLatin1Char('/') +
           QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex()) +
           kEntrySuffix;
}

bool Write(const QString& folder, const RecordedPage& page, QString* reason)
{
    // Each failure sets the reason only when the caller asked for one, and returns false.
    const auto fail = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    QJsonObject object;
    object[kPage] = QDir::cleanPath(page.pagePath);
    object[kProject] = page.projectPath;
    object[kDate] = page.date;
    object[kDateUpdated] = page.dateUpdated;
    object[kTitle] = page.title;
    object[kSubTitle] = page.subTitle;
    object[kWrittenBy] = page.writtenBy;
    object[kDateFormat] = page.dateFormat;
    object[kSummary] = page.summary;
    // Milliseconds are kept so that Read's ISODateWithMs parse gives back the same instant.
    object[kMade] = page.made.toUTC().toString(Qt::ISODateWithMs);

    // An entry is made again with its page, so it replaces the old one
    // without waiting for the disk, nor making ext4 start writing it: a
    // thousand pages would otherwise spend most of their time there.
    const QString file = EntryFile(folder, page.pagePath);
    TextLineWriter entry(TextEncoding::Utf8);
    // The folder is made when the entry cannot be opened without it: once,
    // not for each page of a run.
    if (!entry.open(file, TextLineWriter::Commit::AtomicSwapped)) {
        if (!QDir().mkpath(folder))
            return fail(QStringLiteral("フォルダーを作成できません: ") + folder);
        if (!entry.open(file, TextLineWriter::Commit::AtomicSwapped))
            return fail(QStringLiteral("書き込めません: ") + file);
    }
    // A failed write or commit reports the same reason as a failed second open.
    if (!entry.writeRaw(QJsonDocument(object).toJson(QJsonDocument::Indented)) || !entry.commit())
        return fail(QStringLiteral("書き込めません: ") + file);
    return true;
}

Contents Read(const QString& folder)
{
    Contents contents;
    const QDir dir(folder);
    // Only files ending in .json are listed, sorted by name; a folder that does not exist lists
    // none and gives empty contents.
    const QStringList names =
        dir.entryList({QLatin1Char('*') + kEntrySuffix}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        const QString file = dir.filePath(name);
        const auto damaged = [&](const QString& reason) {
            contents.damaged.append({file, reason});
        };
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly)) {
            damaged(QStringLiteral("読み込めません。"));
            continue;
        }
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(in.readAll(), &error);
        if (error.error != QJsonParseError::NoError || !document.isObject()) {
            damaged(QStringLiteral("記録が壊れています。"));
            continue;
        }
        const QJsonObject object = document.object();
        RecordedPage page;
        bool complete = true;
        // Each of the nine string fields is read the same way; complete stays true only while
        // every one is a string or absent.
        const std::pair<const QString*, QString*> fields[] = {
            {&kPage, &page.pagePath},       {&kProject, &page.projectPath},
            {&kDate, &page.date},           {&kDateUpdated, &page.dateUpdated},
            {&kTitle, &page.title},         {&kSubTitle, &page.subTitle},
            {&kWrittenBy, &page.writtenBy}, {&kDateFormat, &page.dateFormat},
            {&kSummary, &page.summary},
        };
        for (const auto& [key, value] : fields) {
            const auto text = stringField(object, *key);
            complete = complete && text.has_value();
            if (text)
                *value = *text;
        }
        // A missing or non-string made becomes an empty string, which parses to an invalid time.
        page.made = QDateTime::fromString(object.value(kMade).toString(), Qt::ISODateWithMs);
        // An entry is damaged when any field has the wrong type, the page path is not absolute, or
        // the time does not parse. Damaged entries stay in file-name order.
        if (!complete || !QDir::isAbsolutePath(page.pagePath) || !page.made.isValid()) {
            damaged(QStringLiteral("記録が壊れています。"));
            continue;
        }
        page.made = page.made.toUTC();
        contents.pages << page;
    }
    // Pages are sorted by page path with QString's ordering, which compares UTF-16 code units.
    std::sort(contents.pages.begin(), contents.pages.end(),
              [](const RecordedPage& a, const RecordedPage& b) { return a.pagePath < b.pagePath; });
    return contents;
}

} // namespace PageRecord
