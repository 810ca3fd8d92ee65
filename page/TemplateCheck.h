#pragma once

#include "TemplateEncoding.h"
#include "core/ArticleView.h"
#include "core/basVariables.h"
#include "platform/TextEncoding.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <optional>

// The template check: reads a template line by line, as the page merge does,
// and tells what the merge will do with it: its encoding, where each section's
// placeholder is, the title element, and the problems that would spoil the
// page. Memory use is bounded by the longest line, not by the template.
namespace TemplateCheck {

// One thing in the template that would spoil the page.
struct TemplateProblem {
    enum class Kind {
        Overlap,            // the merge fails on this line
        LookAlike,          // bracketed text that looks like a placeholder but is none
        Repeated,           // a placeholder again on its line: copied as it is
        TitleNotRecognised, // a title tag in a form the merge does not recognise
        NoTitle,            // no line holds "<TITLE>" or "<title>"
        Undecodable,        // bytes that are no character of code page 932 or EUC-JP
        NotUtf8,            // bytes that are no UTF-8 in a UTF-8 template
        UnknownCharset,     // a declared charset the program cannot read
        Empty,              // the template holds nothing
        ListBlock,          // a list template's repeat block is missing, unclosed or doubled
    };
    // An error spoils the page: the merge fails, or the browser cannot read
    // what the template holds. A warning may be meant.
    enum class Severity { Error, Warning };

    Kind kind = Kind::Overlap;
    qint32 line = 0; // 0 for the template as a whole
    QString message; // in plain words
    // For a look-alike: the bracketed text found and the section it probably means.
    QString found;
    std::optional<SectionIndex> section;

    Severity severity() const
    {
        return kind == Kind::Overlap || kind == Kind::NotUtf8 || kind == Kind::ListBlock
                   ? Severity::Error
                   : Severity::Warning;
    }
};

// Where one section's placeholder occurs. Only the first occurrence on a line
// is a placeholder to the merge, so `count` is the number of lines.
struct SectionUse {
    QString placeholder;
    qint64 count = 0;
    QList<qint32> lines; // the first kListedLines of them
};
inline constexpr int kListedLines = 50;

struct TemplateReport {
    bool readable = false;     // false: the template could not be opened or read
    QString readError;         // why, when not readable
    TemplateEncoding detected; // the encoding the merge reads it in, and why
    bool byteOrderMark = false;
    qint32 lineCount = 0;
    std::array<SectionUse, kAllSections.size()> sections;
    qint32 titleLine = 0;  // the first line with a recognised title tag, 0 when none
    qint32 titleLines = 0; // how many lines hold one
    QString titleLineText; // the text of the first such line
    qint64 problemCount = 0;

    const SectionUse& use(SectionIndex section) const
    {
        return sections.at(std::size_t(section) - 1);
    }
};

using ProblemSink = std::function<void(const TemplateProblem&)>;
// Told once the template is open, before any problem, with the report's
// encoding filled in.
using EncodingSink = std::function<void(const TemplateReport&)>;

// Checks the template at `path` against the section names of `names`; every
// problem goes to `report` as it is found, in line order (problems of the
// whole template last). A placeholder written with a section's default name,
// or with its name in `formerNames`, while the section has another name now,
// is reported as a look-alike too.
TemplateReport CheckTemplate(const QString& path, const ProjectDocument& names,
                             const ProblemSink& report,
                             const ProjectDocument* formerNames = nullptr,
                             const EncodingSink& opened = {});

// How the merge reads the template, in words: "コードページ 932 (Shift_JIS)",
// "UTF-8（バイト順マークあり）", "UTF-8（バイト順マークなし）" or "EUC-JP".
QString EncodingDescription(TextEncoding encoding, bool byteOrderMark);

// Which rule decided the encoding, in words.
QString EncodingRuleDescription(const TemplateEncoding& detected);

// The encoding and the rule that decided it, in one line.
QString EncodingLine(const TemplateReport& report);

// The verdict in one line: "問題はありません" or the number of problems.
QString Verdict(const TemplateReport& report);

// The text the page's title element will hold: the merge of the first title
// line, from the end of its title tag to the closing tag (or the line's end).
QString PageTitle(const TemplateReport& report, const basVariables& vars,
                  const ArticleView& fields);

// A section renamed from `before` to `after` whose old placeholder the
// template holds while the new one occurs nowhere.
struct OrphanedSection {
    SectionIndex section;
    QString oldPlaceholder;
    QString newPlaceholder;
};

// The renamed sections whose placeholders the template still holds under the
// old name only. Empty when the template cannot be read.
QList<OrphanedSection> OrphanedPlaceholders(const QString& path, const ProjectDocument& before,
                                            const ProjectDocument& after);

} // namespace TemplateCheck
