#pragma once

#include "core/ArticleView.h"
#include "core/basVariables.h"

#include "platform/TextEncoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

struct PreparedTemplate;

// The page merge: copies the HTML template line by line into the page and
// writes the article's values in place of the section placeholders.
namespace basExportAsHTML {

// Merges the article into the template and writes the page. Every
// "[" + section name + "]" (its first occurrence on a line) becomes the
// section's value, and the first "<TITLE>" (or else "<title>") of a line gets
// strHTMLPageTitle and one blank after it. A recognised item that ends its
// line is not followed by a line end, so the next template line continues the
// page line. The page takes the template's encoding (see
// DetectTemplateEncoding) and CR LF line ends; characters of the values its
// encoding cannot hold become numeric character references. Everything else
// is the template's own bytes, exactly as the file holds them, bytes that
// its encoding gives no character included.
//
// The page is written beside its target and moved into place only when the
// merge succeeds, so a failure leaves a previous page as it was and a page
// path naming the template itself is safe. It is not forced to the disk
// before the move: a page can always be made again.
//
// Returns the number of template lines read, or -1 when the template is no
// ordinary file or cannot be read, the page cannot be written, or two
// recognised items on one line overlap.
qint32 ExportAsHTML(const QString& templatePath, const QString& pagePath, const basVariables& vars,
                    const ArticleView& fields);

// Why a merge returned -1, for callers that tell the user.
struct MergeFailure {
    enum class Kind {
        None,
        TemplateUnreadable, // cannot be opened, or a read failed
        PageUnwritable,     // cannot be created, written or moved into place
        Overlap,            // two recognised items overlap on a line
    };
    Kind kind = Kind::None;
    qint32 line = 0; // the template line of an overlap or a failed read
    QString reason;  // for an overlap: which items overlap, in plain words
};

// What a merge noticed in the template on its way, whether it failed or not.
struct MergeNotes {
    // The first line of a UTF-8 template that holds bytes that are not
    // UTF-8 (they went to the page as they are); 0 when there is none.
    qint32 firstNotUtf8Line = 0;
};

// ExportAsHTML that also says why it failed, and what it noticed.
qint32 ExportAsHTML(const QString& templatePath, const QString& pagePath, const basVariables& vars,
                    const ArticleView& fields, MergeFailure& failure, MergeNotes* notes = nullptr);

// Where the merge puts the page as it makes it. start() comes once, after
// the template has been opened and before any bytes; a false result from
// either call stops the merge as a page that cannot be written.
class PageOutput {
public:
    virtual ~PageOutput() = default;
    // The page's encoding is the template's; byteOrderMark when the template
    // starts with one.
    virtual bool start(TextEncoding encoding, bool byteOrderMark) = 0;
    // A piece of the page's bytes, followed by a line end (CR LF) when
    // endsLine.
    virtual bool write(QByteArrayView bytes, bool endsLine) = 0;
};

// The merge itself, shared by the page file and the live preview: reads the
// template line by line and hands the page to `output` piece by piece, so
// memory use is bounded by the longest line. Returns the number of template
// lines read, or -1 with `failure` telling why.
qint32 MergeTemplate(const QString& templatePath, const basVariables& vars,
                     const ArticleView& fields, PageOutput& output, MergeFailure& failure,
                     MergeNotes* notes = nullptr);

// MergeTemplate over a template read beforehand (see TemplateCache): the
// same page, and the same failures, as reading the template now.
qint32 MergeTemplate(const PreparedTemplate& prepared, const basVariables& vars,
                     const ArticleView& fields, PageOutput& output, MergeFailure& failure,
                     MergeNotes* notes = nullptr);

// ExportAsHTML over a template read beforehand.
qint32 ExportAsHTML(const PreparedTemplate& prepared, const QString& pagePath,
                    const basVariables& vars, const ArticleView& fields, MergeFailure& failure,
                    MergeNotes* notes = nullptr);

// A whole page held in memory, exactly as ExportAsHTML writes it.
struct MergedPage {
    QByteArray bytes; // with CR LF line ends, without the byte-order mark
    // The bytes read in the page's encoding, as a browser reads the file:
    // numeric character references stay as they are written.
    QString text;
    TextEncoding encoding = TextEncoding::Cp932;
    bool byteOrderMark = false;
    qint32 linesRead = 0;
    MergeNotes notes;

    // The page file's bytes.
    QByteArray encoded() const;
};

// The page that ExportAsHTML would write now, without writing anything;
// nullopt with `failure` telling why when the merge fails.
std::optional<MergedPage> MergePage(const QString& templatePath, const basVariables& vars,
                                    const ArticleView& fields, MergeFailure& failure);

// The page text that the merge makes of one line of template text, without a
// line end; nullopt when recognised items overlap on it.
std::optional<QString> MergeTemplateLine(const QString& line, const basVariables& vars,
                                         const ArticleView& fields);

// The image tag of a picture slot: "" without a source; otherwise
// <IMG BORDER="border" SRC="source" ALT="altText">, ALT only when the text is
// not empty, the whole wrapped in <A HREF="link">…</A> when there is a link.
// A double quote inside a value is written as &quot;.
QString MakeImageTag(const QString& source, const QString& altText, const QString& border,
                     const QString& link);

} // namespace basExportAsHTML
