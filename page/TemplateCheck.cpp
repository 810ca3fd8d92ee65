/*
 * Checks an HTML template the way the merge will read it, reports each problem through a callback
 * and counts them in a TemplateReport. CheckTemplate reads line by line through TemplateLines; a
 * byte-level test, mayNeedLook, lets most lines skip decoding and report only bytes their encoding
 * cannot read. Decoded lines go to a PlaceholderRecogniser for the title and section placeholders,
 * then to LookAlikeFinder for bracketed text that nearly matches a placeholder. The other
 * functions turn a report into text, merge the title line to show a page title, and find
 * placeholders that renaming a section leaves with no match.
 */
#include "TemplateCheck.h"

#include "TemplatePlaceholders.h"
#include "TemplateReader.h"
#include "basExportAsHTML.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <memory>

namespace TemplateCheck {

namespace {

using namespace TemplatePlaceholders;
using Kind = TemplateProblem::Kind;

// Index 0 holds the ASCII bracket; wideOpeningBrackets takes the full-width openings from indexes
// 1 and 2.
constexpr char16_t kOpeningBrackets[] = {u'[', u'［', u'【'};
constexpr char16_t kClosingBrackets[] = {u']', u'］', u'】'};

bool isOpeningBracket(QChar c)
{
    return std::find(std::begin(kOpeningBrackets), std::end(kOpeningBrackets), c.unicode()) !=
           std::end(kOpeningBrackets);
}

bool isClosingBracket(QChar c)
{
    return std::find(std::begin(kClosingBrackets), std::end(kClosingBrackets), c.unicode()) !=
           std::end(kClosingBrackets);
}

// True when one insertion, deletion, substitution or swap of two neighbouring
// characters turns one text into the other (or when they are equal).
bool withinOneEdit(QStringView a, QStringView b)
{
    // With a no longer than b, three cases remain: an insertion into a, a substitution, or a swap.
    if (a.size() > b.size())
        std::swap(a, b);
    if (b.size() - a.size() > 1)
        return false;
    qsizetype i = 0;
    // i becomes the first position where the two texts differ.
    while (i < a.size() && a[i] == b[i])
        ++i;
    // a is a prefix of b, so they are equal or b has one extra character at the end.
    if (i == a.size())
        return true;
    if (a.size() < b.size())
        return a.mid(i) == b.mid(i + 1);
    // A substitution leaves equal tails, as with "abc" and "axc".
    if (a.mid(i + 1) == b.mid(i + 1))
        return true;
    // A swap: "abdc" and "abcd" differ at 2, the two characters cross, and the rest matches.
    return i + 1 < a.size() && a[i] == b[i + 1] && a[i + 1] == b[i] && a.mid(i + 2) == b.mid(i + 2);
}

QString widthFolded(const QString& text)
{
    // NFKC maps full-width letters, digits and brackets to their ASCII forms and half-width
    // katakana to full-width, so text in either width compares equal.
    return text.normalized(QString::NormalizationForm_KC);
}

// Finds bracketed texts that are no placeholder but look like one of a
// section's: full-width brackets, spaces inside the brackets, another
// character width, or one character off.
class LookAlikeFinder {
public:
    LookAlikeFinder(const ProjectDocument& names, const ProjectDocument* formerNames,
                    const PlaceholderRecogniser& recogniser)
        : m_recogniser(recogniser)
    {
        // A section's former names are its default name and, when given, its name before the
        // change; each is kept only if it differs from the current name and is not listed yet.
        for (SectionIndex section : kAllSections) {
            const QString& name = names.sectionName(section);
            m_names[index(section)] = name;
            m_folded[index(section)] = widthFolded(name);
            // The longest current or former name bounds how far scan looks for a closing bracket.
            m_longestName = std::max(m_longestName, name.size());
            QStringList& former = m_formerNames[index(section)];
            for (const QString& old :
                 {defaultSectionName(section),
                  formerNames ? formerNames->sectionName(section) : QString()}) {
                if (!old.isEmpty() && old != name && !former.contains(old)) {
                    former << old;
                    m_longestName = std::max(m_longestName, old.size());
                }
            }
        }
    }

    // Reports the look-alikes in the text the merge copies as it is; bracketed
    // text inside a recognised item is replaced with it.
    void scan(const QString& line, const LineItems& items, qint32 lineNumber,
              const ProblemSink& report) const
    {
        // A line without any opening bracket is left without walking its characters.
        if (!std::any_of(std::begin(kOpeningBrackets), std::end(kOpeningBrackets),
                         [&line](char16_t c) { return line.contains(QChar(c)); }))
            return;
        // Spaces and another width may make a name a little longer.
        const qsizetype longestInner = m_longestName + 4;
        const qsizetype size = line.size();
        for (qsizetype open = 0; open < size; ++open) {
            if (!isOpeningBracket(line[open]))
                continue;
            qsizetype close = open + 1;
            // Stops at a closing bracket, at another opening bracket (which later starts its own
            // candidate), or once the length limit is passed.
            while (close < size && close - open - 1 <= longestInner &&
                   !isClosingBracket(line[close]) && !isOpeningBracket(line[close]))
                ++close;
            // No candidate: the loop goes on from the next character, so a nested opening bracket
            // is still tried.
            if (close >= size || close - open - 1 > longestInner || !isClosingBracket(line[close]))
                continue;
            const QString bracketed = line.mid(open, close - open + 1);
            // Bracketed text that items says is not copied as it is gets passed over, together
            // with its brackets.
            if (!items.copiedAsItIs(open, bracketed.size())) {
                open = close;
                continue;
            }
            if (const auto problem = lookAlike(bracketed)) {
                TemplateProblem found = *problem;
                found.line = lineNumber;
                report(found);
            }
            // Resuming after the closing bracket keeps the brackets inside one candidate from
            // starting another.
            open = close;
        }
    }

private:
    // Sections are numbered from 1 and the arrays from 0.
    static std::size_t index(SectionIndex section) { return std::size_t(section) - 1; }

    bool isPlaceholder(const QString& bracketed) const
    {
        for (SectionIndex section : kAllSections) {
            if (bracketed == m_recogniser.placeholder(int(section)))
                return true;
        }
        return false;
    }

    std::optional<TemplateProblem> lookAlike(const QString& bracketed) const
    {
        if (isPlaceholder(bracketed))
            return std::nullopt;
        // Strips one bracket from each side; the spaces that trimmed removes later become a reason
        // of their own.
        const QString inner = bracketed.mid(1, bracketed.size() - 2);
        const QString trimmed = inner.trimmed();
        const QString folded = widthFolded(trimmed);

        // The closest name: the same text, then the same text in another
        // width, then one character off; the first section among equals.
        enum Tier { Same, Former, Width, OneOff, None };
        // Tiers are ordered best first; a section replaces the current choice only with a strictly
        // better tier, so the first section wins a tie.
        Tier best = None;
        std::optional<SectionIndex> meant;
        for (SectionIndex section : kAllSections) {
            const QString& name = m_names[index(section)];
            // A section with an empty name is never suggested.
            if (name.isEmpty())
                continue;
            Tier tier = None;
            if (trimmed == name)
                tier = Same;
            else if (m_formerNames[index(section)].contains(trimmed))
                tier = Former;
            else if (folded == m_folded[index(section)])
                tier = Width;
            else if (std::min(folded.size(), m_folded[index(section)].size()) >= 2 &&
                     withinOneEdit(folded, m_folded[index(section)]))
                tier = OneOff;
            if (tier < best) {
                best = tier;
                meant = section;
            }
        }
        if (!meant)
            return std::nullopt;

        QStringList reasons;
        // Any bracket other than the ASCII "[" and "]", at either end, counts as a full-width
        // bracket.
        if (bracketed.front() != QLatin1Char('[') || bracketed.back() != QLatin1Char(']'))
            reasons << QStringLiteral("全角の括弧");
        if (trimmed != inner)
            reasons << QStringLiteral("括弧の内側に空白");
        if (best == Former)
            reasons << QStringLiteral("変更前のセクション名");
        if (best == Width)
            reasons << QStringLiteral("全角と半角の違い");
        if (best == OneOff)
            reasons << QStringLiteral("一文字違い");
        if (reasons.isEmpty())
            return std::nullopt; // a placeholder after all
        TemplateProblem problem;
        problem.kind = Kind::LookAlike;
        problem.found = bracketed;
        problem.section = meant;
        // The hint names the section by its default name and gives the placeholder the recogniser
        // expects for it.
        problem.message =
            QStringLiteral("%1 はプレースホルダーではないので、そのままページに残ります（%2）。"
                           "セクション「%3」なら %4 と書きます。")
                .arg(bracketed, reasons.join(QStringLiteral("、")), defaultSectionName(*meant),
                     m_recogniser.placeholder(int(*meant)));
        return problem;
    }

    const PlaceholderRecogniser& m_recogniser;
    std::array<QString, kAllSections.size()> m_names;
    std::array<QString, kAllSections.size()> m_folded;
    std::array<QStringList, kAllSections.size()> m_formerNames;
    qsizetype m_longestName = 0;
};

// A title tag the merge passes over: "<Title>", "<title lang="ja">" and the like.
QString unrecognisedTitleTag(const QString& line)
{
    // Only the first "<title" in the line is looked at, in any case.
    const qsizetype start = line.indexOf(QLatin1String("<title"), 0, Qt::CaseInsensitive);
    if (start < 0)
        return QString();
    // 6 is the length of "<title"; a tag at the very end of the line gives a null QChar, which is
    // neither ">" nor a space.
    const QChar after = start + 6 < line.size() ? line[start + 6] : QChar();
    if (after != QLatin1Char('>') && !after.isSpace())
        return QString(); // "<titlebar>" is another element
    const qsizetype end = line.indexOf(QLatin1Char('>'), start);
    // An unclosed tag is reported up to the end of the line.
    return end < 0 ? line.mid(start) : line.mid(start, end - start + 1);
}

TemplateProblem problemOf(Kind kind, qint32 line, const QString& message)
{
    TemplateProblem problem;
    problem.kind = kind;
    problem.line = line;
    problem.message = message;
    return problem;
}

// The template as the merge reads it, line by line.
class TemplateLines {
public:
    // False, with the reason, when the template cannot be opened.
    bool open(const QString& path, QString& error)
    {
        // Only an ordinary file ends: the merge refuses anything else too.
        const QFileInfo file(path);
        if (!file.exists()) {
            error = QStringLiteral("テンプレートファイルが見つかりません。");
            return false;
        }
        if (!file.isFile()) {
            error = QStringLiteral("テンプレートは通常のファイルではありません。");
            return false;
        }
        m_reader = OpenTemplate(path);
        if (!m_reader) {
            error = QStringLiteral("テンプレートファイルを開けません。");
            return false;
        }
        return true;
    }

    const TemplateEncoding& encoding() const { return m_reader->encoding(); }
    bool hadByteOrderMark() const { return m_reader->hadByteOrderMark(); }

    // Reads the next line's bytes; false at the end, or on a read error with
    // the reason. decode() makes its text.
    bool next(QString& error)
    {
        // At the end, error is set only if the reader flagged one, so a normal end leaves it
        // untouched.
        if (m_reader->atEnd()) {
            if (m_reader->hasError())
                error = readError();
            return false;
        }
        if (!m_reader->readLineBytes()) {
            error = readError();
            return false;
        }
        // m_lines counts the lines read, so readError names the line after the last good one.
        ++m_lines;
        return true;
    }

    QByteArrayView bytes() const { return m_reader->lineBytes(); }
    void decode() { m_reader->decodeLine(); }
    const QString& text() const { return m_reader->lineText(); }
    bool undecodable() const { return m_reader->lineUndecodable(); }
    bool bytesUndecodable() { return m_reader->lineBytesUndecodable(); }
    qint32 lines() const { return m_lines; }

private:
    QString readError() const
    {
        return QStringLiteral("テンプレートファイルの %1 行目を読み込めません。").arg(m_lines + 1);
    }

    std::unique_ptr<TemplateReader> m_reader;
    qint32 m_lines = 0;
};

// The opening brackets beyond ASCII that may start a look-alike, as bytes of
// the template's encoding.
std::array<QByteArray, 2> wideOpeningBrackets(TextEncoding encoding)
{
    // Only the two full-width openings are encoded, once per check, for mayNeedLook to search in
    // the raw bytes.
    return {encodeText(QString(QChar(kOpeningBrackets[1])), encoding),
            encodeText(QString(QChar(kOpeningBrackets[2])), encoding)};
}

// True when a line's bytes may hold something the check reports besides
// bytes its encoding cannot read: a recognised item, an opening bracket, or
// a title tag in any case. A "<" and the ASCII letters after it are always
// characters of their own, whatever the encoding.
bool mayNeedLook(QByteArrayView bytes, TextEncoding encoding,
                 const std::array<QByteArray, 2>& wideOpenings)
{
    if (mayHoldItem(bytes, encoding))
        return true;
    // Walks each "<" and compares up to five following bytes with "title", ignoring case; near the
    // line's end fewer bytes remain and cannot match. A hit such as "<titlebar" only means the
    // line gets decoded.
    for (qsizetype at = bytes.indexOf('<'); at >= 0; at = bytes.indexOf('<', at + 1)) {
        if (bytes.sliced(at + 1)
                .first(std::min<qsizetype>(5, bytes.size() - at - 1))
                .compare(QByteArrayView("title"), Qt::CaseInsensitive) == 0)
            return true;
    }
    // Either full-width opening bracket anywhere in the line means the line is decoded.
    return std::any_of(wideOpenings.begin(), wideOpenings.end(), [&](const QByteArray& unit) {
        return TemplateFindUnit(encoding, bytes, unit) >= 0;
    });
}

// The problem of a line with bytes its encoding gives no character.
TemplateProblem undecodableProblem(TextEncoding encoding, qint32 line)
{
    if (encoding == TextEncoding::Utf8) {
        return problemOf(
            Kind::NotUtf8, line,
            QStringLiteral("UTF-8 ではないバイトがあります。そのバイトはページにそのまま"
                           "写されますが、ブラウザーでは文字化けします。"));
    }
    // Any encoding other than UTF-8 and EUC-JP is named as code page 932.
    const QString name = encoding == TextEncoding::EucJp ? QStringLiteral("EUC-JP")
                                                         : QStringLiteral("コードページ 932");
    return problemOf(Kind::Undecodable, line,
                     QStringLiteral("%1 の文字として読めないバイトがあります。そのバイトはページに"
                                    "そのまま写されます。")
                         .arg(name));
}

} // namespace

TemplateReport CheckTemplate(const QString& path, const ProjectDocument& names,
                             const ProblemSink& report, const ProjectDocument* formerNames,
                             const EncodingSink& opened)
{
    TemplateReport result;
    // Every problem is counted, even when no callback is given.
    const auto problem = [&result, &report](const TemplateProblem& found) {
        ++result.problemCount;
        if (report)
            report(found);
    };

    TemplateLines lines;
    // An unopenable template leaves readable false and its reason in readError, which Verdict then
    // returns.
    if (!lines.open(path, result.readError))
        return result;
    result.detected = lines.encoding();
    result.byteOrderMark = lines.hadByteOrderMark();
    const TextEncoding encoding = result.detected.encoding;
    // opened sees the detected encoding before any line is checked.
    if (opened)
        opened(result);

    const PlaceholderRecogniser recogniser(names);
    const LookAlikeFinder lookAlikes(names, formerNames, recogniser);
    // The placeholder strings are filled in for every section, whether or not the template uses
    // them.
    for (SectionIndex section : kAllSections)
        result.sections[std::size_t(section) - 1].placeholder =
            recogniser.placeholder(int(section));

    const std::array<QByteArray, 2> wideOpenings = wideOpeningBrackets(encoding);
    // A read failure sets readError and ends the loop; the lines read so far still count.
    while (lines.next(result.readError)) {
        const qint32 number = lines.lines();
        // Most lines of a big template hold nothing to report: only their
        // bytes are looked at.
        if (number != result.detected.declarationLine &&
            !mayNeedLook(lines.bytes(), encoding, wideOpenings)) {
            if (lines.bytesUndecodable())
                problem(undecodableProblem(encoding, number));
            continue;
        }
        lines.decode();
        const QString& line = lines.text();
        if (number == result.detected.declarationLine && result.detected.declarationUnknown()) {
            problem(
                problemOf(Kind::UnknownCharset, number,
                          QStringLiteral("宣言された文字コード charset=%1 には対応していません。"
                                         "テンプレートは%2として読み、ページもその文字コードで"
                                         "書きます。")
                              .arg(QString::fromLatin1(result.detected.declaredCharset),
                                   EncodingDescription(encoding, result.byteOrderMark))));
        }
        const LineItems items = recogniser.recogniseLine(line);
        const PlaceholderTable& table = items.table;
        // position is 1-based, so a value below 1 means this line has no recognised title tag.
        if (table[kTitleRow].position >= 1) {
            // Only the first title line is kept for PageTitle, but every title line is counted.
            if (result.titleLine == 0) {
                result.titleLine = number;
                result.titleLineText = line;
            }
            ++result.titleLines;
        } else if (const QString tag = unrecognisedTitleTag(line); !tag.isEmpty()) {
            problem(problemOf(Kind::TitleNotRecognised, number,
                              QStringLiteral("タイトル要素 %1 は認識されないので、ページタイトルが"
                                             "入りません。<TITLE> か <title> と書きます。")
                                  .arg(tag)));
        }
        if (items.count > 0) {
            if (items.overlap) {
                problem(problemOf(Kind::Overlap, number,
                                  QStringLiteral("この行でHTMLページの作成が失敗します。") +
                                      describeOverlap(*items.overlap)));
            }
            // The rows after the title row are the sections, with row r stored at index r - 1.
            for (int row = kTitleRow + 1; row < kTableRows; ++row) {
                const PlaceholderRow& item = table[row];
                if (item.position < 1)
                    continue;
                SectionUse& use = result.sections[std::size_t(row) - 1];
                ++use.count;
                // Every line is counted, but at most kListedLines of them are listed.
                if (use.lines.size() < kListedLines)
                    use.lines << number;
                if (recogniser.repeatsOutsideItems(line, items, row)) {
                    problem(problemOf(
                        Kind::Repeated, number,
                        QStringLiteral("%1 がこの行に二つ以上あります。置き換えられるのは最初の"
                                       "一つだけで、ほかはそのままページに残ります。")
                            .arg(item.text)));
                }
            }
        }
        // Look-alikes are scanned on every decoded line, including lines with no recognised item.
        lookAlikes.scan(line, items, number, problem);
        // Undecodable bytes in a decoded line are reported here, once; lines that skipped decoding
        // were reported through bytesUndecodable.
        if (lines.undecodable())
            problem(undecodableProblem(encoding, number));
    }
    result.lineCount = lines.lines();
    // After a read error the report stays unreadable, and the empty and title checks are skipped
    // so that a partial file is not judged.
    if (!result.readError.isEmpty())
        return result;
    result.readable = true;

    if (result.lineCount == 0) {
        problem(problemOf(Kind::Empty, 0,
                          QStringLiteral("テンプレートが空です。ページも空になります。")));
    } else if (result.titleLine == 0) {
        problem(problemOf(Kind::NoTitle, 0,
                          QStringLiteral("タイトル要素（<TITLE> または <title>）がないので、"
                                         "ページタイトルが入りません。")));
    }
    return result;
}

QString EncodingDescription(TextEncoding encoding, bool byteOrderMark)
{
    switch (encoding) {
    case TextEncoding::Cp932:
        return QStringLiteral("コードページ 932 (Shift_JIS)");
    case TextEncoding::EucJp:
        return QStringLiteral("EUC-JP");
    case TextEncoding::Utf8:
        break;
    }
    return byteOrderMark ? QStringLiteral("UTF-8（バイト順マークあり）")
                         : QStringLiteral("UTF-8（バイト順マークなし）");
}

QString EncodingRuleDescription(const TemplateEncoding& detected)
{
    switch (detected.rule) {
    case EncodingRule::ByteOrderMark:
        return QStringLiteral("先頭のバイト順マーク");
    case EncodingRule::Declaration:
        return QStringLiteral("%1 行目の文字コード宣言 charset=%2")
            .arg(detected.declarationLine)
            .arg(QString::fromLatin1(detected.declaredCharset));
    case EncodingRule::Bytes:
        break;
    }
    return detected.encoding == TextEncoding::Utf8
               ? QStringLiteral("バイト列（UTF-8 として正しく、ASCII 以外の文字を含む）")
               : QStringLiteral("バイト列（UTF-8 として正しくないか、ASCII 文字だけ）");
}

QString EncodingLine(const TemplateReport& report)
{
    return QStringLiteral("文字コード: %1、判定: %2")
        .arg(EncodingDescription(report.detected.encoding, report.byteOrderMark),
             EncodingRuleDescription(report.detected));
}

QString Verdict(const TemplateReport& report)
{
    if (!report.readable)
        return report.readError;
    if (report.problemCount == 0)
        return QStringLiteral("問題はありません");
    return QStringLiteral("問題が %1 件あります").arg(report.problemCount);
}

QString PageTitle(const TemplateReport& report, const basVariables& vars, const ArticleView& fields)
{
    // titleLine 0 means the check found no title line.
    if (report.titleLine == 0)
        return QString();
    const QString& line = report.titleLineText;
    PlaceholderTable table;
    PlaceholderRecogniser(vars.document).recognise(line, table);
    const PlaceholderRow& tag = table[kTitleRow];
    // What comes before the tag merges on its own into the same text, so
    // the title starts where that text and the tag end.
    const std::optional<QString> before =
        basExportAsHTML::MergeTemplateLine(line.left(tag.position - 1), vars, fields);
    const std::optional<QString> merged = basExportAsHTML::MergeTemplateLine(line, vars, fields);
    // If either merge fails, there is no title.
    if (!before || !merged)
        return QString();
    // For "x<TITLE>Hello</TITLE>", the tag is at position 2, "x" merges to 1 character, skipping 1
    // + 7 leaves "Hello</TITLE>", and the truncation below gives "Hello".
    QString title = merged->mid(before->size() + tag.text.size());
    const qsizetype end = title.indexOf(QLatin1String("</title"), 0, Qt::CaseInsensitive);
    if (end >= 0)
        title.truncate(end);
    return title.trimmed();
}

namespace {

// How many lines hold each section's placeholder; nullopt when the template
// cannot be read.
std::optional<std::array<qint64, kAllSections.size()>>
placeholderLineCounts(const QString& path, const ProjectDocument& names)
{
    TemplateLines lines;
    QString error;
    if (!lines.open(path, error))
        return std::nullopt;
    const PlaceholderRecogniser recogniser(names);
    std::array<qint64, kAllSections.size()> counts{};
    while (lines.next(error)) {
        // Lines whose bytes cannot hold an item are never decoded; a line counts once per section
        // however often the placeholder repeats in it.
        if (!mayHoldItem(lines.bytes(), lines.encoding().encoding))
            continue;
        lines.decode();
        PlaceholderTable table;
        if (recogniser.recognise(lines.text(), table) == 0)
            continue;
        for (int row = kTitleRow + 1; row < kTableRows; ++row) {
            if (table[row].position >= 1)
                ++counts[std::size_t(row) - 1];
        }
    }
    // A read error part way through would leave the counts incomplete, so none are returned.
    if (!error.isEmpty())
        return std::nullopt;
    return counts;
}

} // namespace

QList<OrphanedSection> OrphanedPlaceholders(const QString& path, const ProjectDocument& before,
                                            const ProjectDocument& after)
{
    QList<OrphanedSection> orphaned;
    const bool renamed =
        std::any_of(kAllSections.begin(), kAllSections.end(), [&](SectionIndex section) {
            return before.sectionName(section) != after.sectionName(section);
        });
    // Without a rename no placeholder can lose its match, so the template is not read at all.
    if (!renamed)
        return orphaned;
    const auto oldCounts = placeholderLineCounts(path, before);
    const auto newCounts = placeholderLineCounts(path, after);
    // The template is read twice, once under each set of names; if either read fails, nothing is
    // reported.
    if (!oldCounts || !newCounts)
        return orphaned;
    const PlaceholderRecogniser oldNames(before);
    const PlaceholderRecogniser newNames(after);
    for (SectionIndex section : kAllSections) {
        const std::size_t i = std::size_t(section) - 1;
        // A section is orphaned when it was renamed, its old placeholder appears on some line, and
        // its new placeholder appears on none.
        if (before.sectionName(section) != after.sectionName(section) && (*oldCounts)[i] > 0 &&
            (*newCounts)[i] == 0)
            orphaned.append(
                {section, oldNames.placeholder(int(section)), newNames.placeholder(int(section))});
    }
    return orphaned;
}

} // namespace TemplateCheck
