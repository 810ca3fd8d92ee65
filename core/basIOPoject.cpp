#include "basIOPoject.h"

#include "CommandTexts.h"
#include "ProjectFieldText.h"
#include "ProjectRules.h"
#include "platform/MessageBoxes.h"
#include "platform/TextFile.h"

#include <QStringView>

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>

namespace basIOPoject {

namespace {

const QString kMarkerPrefix = QStringLiteral("@FV");
const QString kFormatVersionLine = QStringLiteral("1.0");

const QString kProjectName = QStringLiteral("@FVProjectName");
const QString kSectionName = QStringLiteral("@FVSectionName");
const QString kDescriptionStart = QStringLiteral("@FVProjectDescriptionStart");
const QString kDescriptionEnd = QStringLiteral("@FVProjectDescriptionEnd");
const QString kTemplatePath = QStringLiteral("@FVHTMLTemplatePath");
const QString kPagePath = QStringLiteral("@FVHTMLPagePath");
const QString kPageTitle = QStringLiteral("@FVHTMLPageTitle");
const QString kWrittenByStart = QStringLiteral("@FVWrittenByStart");
const QString kWrittenByEnd = QStringLiteral("@FVWrittenByEnd");
const QString kDateFormat = QStringLiteral("@FVDateFormat");
const QString kDocumentStart = QStringLiteral("@FVDocumentStart");
const QString kDocumentEnd = QStringLiteral("@FVDocumentEnd");
const QString kImageStart = QStringLiteral("@FVImageStart");

struct PartMarkers {
    ArticlePart part;
    QString start;
    QString end;
};

const PartMarkers kParts[] = {
    {ArticlePart::Header, QStringLiteral("@FVHeaderStart"), QStringLiteral("@FVHeaderEnd")},
    {ArticlePart::Body, QStringLiteral("@FVBodyStart"), QStringLiteral("@FVBodyEnd")},
    {ArticlePart::Footer, QStringLiteral("@FVFooterStart"), QStringLiteral("@FVFooterEnd")},
};

const ArticleText kArticleTexts[] = {ArticleText::Date, ArticleText::DateUpdated,
                                     ArticleText::Title, ArticleText::SubTitle,
                                     ArticleText::WrittenBy};

const ImageField kImageFields[] = {ImageField::Src, ImageField::AltText, ImageField::Border,
                                   ImageField::Link};

const QString kStatusSaving = QStringLiteral("保存中...");
const QString kStatusSaved = QStringLiteral("保存完了");
const QString kStatusSaveError = QStringLiteral("保存エラー");
const QString kStatusReading = QStringLiteral("読み込み中...");
const QString kStatusRead = QStringLiteral("読み込み完了");

const QString kNotAProjectFile = QStringLiteral("このファイルはFolvaneのものではありません。");
const QString kNewerVersion =
    QStringLiteral("このファイルは新バージョンのFolvaneで作成されています。");

const QString kCrLf = QStringLiteral("\r\n");

// ---- writing ----------------------------------------------------------------

// 16- and 32-bit options: a blank in front of 0 and positive values, the
// minus sign in front of negative ones.
QString signedNumber(qint64 value)
{
    return value < 0 ? QString::number(value) : QLatin1Char(' ') + QString::number(value);
}

// intSaveDocument is printed with a blank on both sides.
QString printedNumber(qint64 value)
{
    return signedNumber(value) + QLatin1Char(' ');
}

// Project files keep the user's umask; recovery copies hold unsaved drafts and
// are the owner's alone.
enum class FileAccess { UserDefault, OwnerOnly };

// Writes the lines of a value. Every line break inside it, CR LF or a lone CR
// or LF, ends a line of the file, so the file only ever holds CR LF endings
// and a lone CR or LF comes back as CR LF. An empty value is one empty line.
// In the HTML parts a line starting with "@FV" gets its "@" as "&#64;", which
// means the same in HTML but can never be taken for a marker; a character
// code page 932 cannot hold is a numeric character reference there, as
// anywhere in HTML. Plain values keep such characters as FieldToFileText says.
class ProjectWriter {
public:
    bool open(const QString& path, FileAccess access)
    {
        return m_out.open(path, TextLineWriter::Commit::Atomic) &&
               (access == FileAccess::UserDefault || m_out.restrictToOwner());
    }
    bool commit() { return m_out.commit(); }

    void line(const QString& value) { lines(FieldToFileText(value), false); }
    void htmlLines(const QString& html) { lines(html, true); }

private:
    void lines(const QString& value, bool escapeMarkers)
    {
        // Collected into one text so the encoder runs once per value.
        QString text;
        text.reserve(value.size() + 2);
        const QStringView view(value);
        qsizetype start = 0;
        for (;;) {
            qsizetype end = start;
            while (end < view.size() && view[end] != QLatin1Char('\r') &&
                   view[end] != QLatin1Char('\n'))
                ++end;
            const QStringView piece = view.sliced(start, end - start);
            if (escapeMarkers && piece.startsWith(kMarkerPrefix))
                text += QStringLiteral("&#64;") + piece.sliced(1);
            else
                text += piece;
            text += kCrLf;
            if (end == view.size())
                break;
            start = end + 1;
            if (view[end] == QLatin1Char('\r') && start < view.size() &&
                view[start] == QLatin1Char('\n'))
                ++start;
        }
        m_out.write(text);
    }

    TextLineWriter m_out{TextEncoding::Cp932, Unencodable::NumericReference};
};

void writeDocument(ProjectWriter& out, const basVariables& vars)
{
    const ProjectDocument& doc = vars.document;
    out.line(kMarkerPrefix + vars.strAppName);
    out.line(kFormatVersionLine);

    out.line(kProjectName);
    out.line(doc.strProjectName);

    out.line(kSectionName);
    out.line(doc.strSecDate);
    out.line(doc.strSecDateUpdated);
    out.line(signedNumber(doc.intDefaultByDate));
    for (SectionIndex section : kAllSections) {
        if (section != SectionIndex::Date && section != SectionIndex::DateUpdated)
            out.line(doc.sectionName(section));
    }

    out.line(kDescriptionStart);
    out.line(doc.strProjectDescription);
    out.line(kDescriptionEnd);

    out.line(kTemplatePath);
    out.line(doc.strHTMLTemplatePath);

    out.line(kPagePath);
    out.line(signedNumber(doc.intSaveHTMLFilePath));
    out.line(doc.intSaveHTMLFilePath == 1 ? doc.strHTMLPagePath : QString());

    out.line(kPageTitle);
    out.line(signedNumber(doc.lngHTMLPageTitleMode));
    out.line(doc.strTitlePrefix);
    out.line(doc.strHTMLPageTitle);
    out.line(doc.strTitleSuffix);

    out.line(kWrittenByStart);
    for (const QString& author : doc.strWrittenByList)
        out.line(author);
    out.line(kWrittenByEnd);

    out.line(kDateFormat);
    out.line(doc.strDateFormat);
}

void writeArticle(ProjectWriter& out, const basVariables& vars, const ArticleView& fields)
{
    out.line(kDocumentStart);
    out.line(printedNumber(vars.document.intSaveDocument));
    for (ArticleText field : kArticleTexts)
        out.line(fields.text(field));
    for (const PartMarkers& part : kParts) {
        out.line(part.start);
        out.htmlLines(fields.documentHTML(part.part));
        out.line(part.end);
    }
    out.line(kDocumentEnd);
    out.line(kImageStart);
    for (int slot = 1; slot <= kImageSlotCount; ++slot) {
        out.line(vars.image(slot).strFile);
        for (ImageField field : kImageFields)
            out.line(fields.imageField(slot, field));
    }
}

// ---- reading ----------------------------------------------------------------

// A number line of the file: its number value rounded half to even and held
// within the range of the field it goes into.
template <typename Int> Int numberOf(const QString& line)
{
    const double value = std::clamp(NumberValue(line), double(std::numeric_limits<Int>::min()),
                                    double(std::numeric_limits<Int>::max()));
    return Int(RoundHalfEven(value));
}

// Appends a line to one of the multi-line texts: after a CR LF, except while
// the text is still empty, so empty lines before the first non-empty one are
// dropped.
void joinLine(QString& text, const QString& line)
{
    if (text.isEmpty())
        text = line;
    else
        text += kCrLf + line;
}

// Reads the blocks of an opened project file. Every read_ function returns
// false when the file ends inside its block or cannot be read; what was
// assigned until then stays assigned.
class ProjectReader {
public:
    ProjectReader(TextLineReader& in, basVariables& vars, ArticleFields& fields)
        : m_in(in), m_doc(vars.document), m_vars(vars), m_fields(fields)
    {
    }

    // Reads the blocks after the header lines.
    bool readAll()
    {
        QString line;
        while (next(line)) {
            if (!readBlock(line))
                return false;
        }
        return !m_in.hasError();
    }

private:
    bool next(QString& line) { return m_in.readLine(line); }

    // The next line as the value of a plain field.
    bool nextField(QString& value)
    {
        if (!next(value))
            return false;
        value = FieldFromFileText(value);
        return true;
    }

    bool skip()
    {
        QString ignored;
        return next(ignored);
    }

    bool readBlock(const QString& marker)
    {
        if (marker == kProjectName)
            return nextField(m_doc.strProjectName);
        if (marker == kSectionName)
            return readSectionNames();
        if (marker == kDescriptionStart)
            return readDescription();
        if (marker == kTemplatePath)
            return nextField(m_doc.strHTMLTemplatePath);
        if (marker == kPagePath)
            return readPagePath();
        if (marker == kPageTitle)
            return readPageTitle();
        if (marker == kWrittenByStart)
            return readWrittenBy();
        if (marker == kDateFormat)
            return nextField(m_doc.strDateFormat);
        if (marker == kDocumentStart)
            return readDocument();
        return true; // any other line is passed over
    }

    bool readSectionNames()
    {
        QString line;
        if (!nextField(m_doc.strSecDate) || !nextField(m_doc.strSecDateUpdated) || !next(line))
            return false;
        m_doc.intDefaultByDate = numberOf<qint16>(line);
        for (SectionIndex section : kAllSections) {
            if (section == SectionIndex::Date || section == SectionIndex::DateUpdated)
                continue;
            if (!nextField(m_doc.sectionName(section)))
                return false;
        }
        return true;
    }

    bool readDescription()
    {
        m_doc.strProjectDescription.clear();
        QString line;
        for (;;) {
            if (!next(line))
                return false;
            if (line == kDescriptionEnd)
                return true;
            joinLine(m_doc.strProjectDescription, FieldFromFileText(line));
        }
    }

    bool readPagePath()
    {
        QString line;
        if (!next(line))
            return false;
        m_doc.intSaveHTMLFilePath = numberOf<qint16>(line);
        if (m_doc.intSaveHTMLFilePath == 1)
            return nextField(m_doc.strHTMLPagePath);
        // The line the writer leaves empty here is passed over by the main loop.
        m_doc.strHTMLPagePath.clear();
        return true;
    }

    bool readPageTitle()
    {
        QString line;
        if (!next(line))
            return false;
        m_doc.lngHTMLPageTitleMode = numberOf<qint32>(line);
        return nextField(m_doc.strTitlePrefix) && nextField(m_doc.strHTMLPageTitle) &&
               nextField(m_doc.strTitleSuffix);
    }

    bool readWrittenBy()
    {
        m_doc.strWrittenByList = QStringList{QString()};
        m_fields.clearAuthorList();
        QString line;
        bool first = true;
        for (;;) {
            if (!next(line))
                return false;
            if (line == kWrittenByEnd)
                return true;
            line = FieldFromFileText(line);
            if (first)
                m_doc.strWrittenByList.first() = line;
            else
                m_doc.strWrittenByList.append(line);
            first = false;
            m_fields.addAuthor(line);
        }
    }

    bool readDocument()
    {
        QString line;
        if (!next(line))
            return false;
        m_doc.intSaveDocument = numberOf<qint32>(line);
        if (m_doc.intSaveDocument != 1)
            return true;

        for (ArticleText field : kArticleTexts) {
            if (!nextField(line))
                return false;
            m_fields.setText(field, line);
        }
        for (const PartMarkers& part : kParts) {
            m_fields.processEvents();
            if (!skip() || !readPart(part))
                return false;
        }
        if (!skip() || !skip()) // the end of the article and the start of the pictures
            return false;
        for (int slot = 1; slot <= kImageSlotCount; ++slot) {
            ImageSlot& image = m_vars.image(slot);
            for (QString* value : {&image.strFile, &image.strSrc, &image.strAltText,
                                   &image.strBorder, &image.strLink}) {
                if (!nextField(*value))
                    return false;
            }
        }
        return true;
    }

    // The document is set only once its end marker was read.
    bool readPart(const PartMarkers& part)
    {
        // The window stays responsive while the long header and body are read.
        const bool yieldPerLine = part.part != ArticlePart::Footer;
        QString html;
        QString line;
        for (;;) {
            if (!next(line))
                return false;
            if (line == part.end)
                break;
            joinLine(html, line);
            if (yieldPerLine)
                m_fields.processEvents();
        }
        m_fields.setDocumentHTML(part.part, html);
        return true;
    }

    TextLineReader& m_in;
    ProjectDocument& m_doc;
    basVariables& m_vars;
    ArticleFields& m_fields;
};

// The version line: a decimal number with "." as decimal point, blanks around
// it allowed. A number too large for a double counts as infinitely large.
std::optional<double> versionNumber(const QString& line)
{
    const QByteArray text = line.trimmed().toLatin1();
    const char* begin = text.constBegin();
    const char* const end = text.constEnd();
    const bool negative = begin != end && *begin == '-';
    if (begin != end && (*begin == '+' || *begin == '-'))
        ++begin;
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const char* dot = std::find(begin, end, '.');
    const bool digitsOnly =
        std::all_of(begin, dot, isDigit) && (dot == end || std::all_of(dot + 1, end, isDigit));
    if (!digitsOnly || end - begin == (dot == end ? 0 : 1))
        return std::nullopt; // not a number, or a lone "."
    double value = 0;
    const auto [rest, error] = std::from_chars(begin, end, value, std::chars_format::fixed);
    if (error == std::errc::result_out_of_range)
        value = std::numeric_limits<double>::infinity();
    else if (error != std::errc() || rest != end)
        return std::nullopt;
    return negative ? -value : value;
}

// Replaces the file at path atomically; false when it could not be written.
bool writeProject(const basVariables& vars, const ArticleView& fields, const QString& path,
                  FileAccess access = FileAccess::UserDefault)
{
    ProjectWriter out;
    if (!out.open(path, access))
        return false;
    writeDocument(out, vars);
    if (vars.document.intSaveDocument == 1)
        writeArticle(out, vars, fields);
    return out.commit();
}

// Reads the header lines of an opened project file; the result and the
// warnings are those of CheckProjectFile.
int checkHeader(TextLineReader& in, const basVariables& vars, MessageBoxes& messages)
{
    QString line;
    if (!in.readLine(line))
        return 3;
    if (line != kMarkerPrefix + vars.strAppName) {
        messages.warn(kNotAProjectFile);
        return 1;
    }
    if (!in.readLine(line))
        return 3;
    const std::optional<double> version = versionNumber(line);
    if (!version)
        return 3;
    if (*version > vars.sngFormatVersion) {
        messages.warn(kNewerVersion);
        return 2;
    }
    return 0;
}

} // namespace

// The reader refuses anything but an ordinary file, so a device or a pipe
// given as project file can neither block nor feed it endlessly.
int CheckProjectFile(const basVariables& vars, MessageBoxes& messages)
{
    TextLineReader in;
    if (!in.open(vars.strProjectFile))
        return 3;
    return checkHeader(in, vars, messages);
}

int WriteProjectFile(basVariables& vars, ArticleFields& fields)
{
    fields.setStatusText(kStatusSaving);
    if (!writeProject(vars, fields, vars.strProjectFile)) {
        fields.setStatusText(kStatusSaveError);
        return -1;
    }
    fields.setStatusText(kStatusSaved);
    vars.blnModified.set(false);
    return 0;
}

int ReadProjectFile(basVariables& vars, ArticleFields& fields, MessageBoxes& messages)
{
    fields.setStatusText(kStatusReading);
    // One pass: the header is checked as it is read, then the blocks follow.
    TextLineReader in;
    const bool ok = in.open(vars.strProjectFile) && checkHeader(in, vars, messages) == 0 &&
                    ProjectReader(in, vars, fields).readAll();
    if (!ok) {
        fields.setStatusText(CommandTexts::kStatusReadError);
        return -1;
    }
    fields.setStatusText(kStatusRead);
    return 0;
}

int WriteProjectCopy(const basVariables& vars, const ArticleView& fields, const QString& path)
{
    basVariables whole = vars;
    whole.document.intSaveDocument = 1;
    whole.document.intSaveHTMLFilePath = 1;
    return writeProject(whole, fields, path, FileAccess::OwnerOnly) ? 0 : -1;
}

} // namespace basIOPoject
