#include "ListTemplateCheck.h"

#include "ListTemplate.h"
#include "TemplateCache.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace TemplateCheck {

namespace {

using Kind = TemplateProblem::Kind;

// A name no template line holds, for the section rows the list does not use.
const QString kUnused = QString(8, QChar(0x01));

// The names inside the brackets of a placeholder.
QString inner(const QString& placeholder)
{
    return placeholder.mid(1, placeholder.size() - 2);
}

// The page check's finding as it applies to a list template, which writes
// every placeholder of a line and no page title; nullopt when it does not.
std::optional<TemplateProblem> forList(TemplateProblem problem, const ProjectDocument& names)
{
    switch (problem.kind) {
    case Kind::Overlap:
    case Kind::Repeated:
    case Kind::TitleNotRecognised:
        return std::nullopt;
    case Kind::LookAlike: {
        if (!problem.section || *problem.section <= SectionIndex::WrittenBy)
            return problem;
        // A page placeholder of a row the list borrows is no misspelling.
        const QString found = inner(problem.found).trimmed();
        if (names.sectionName(*problem.section) == kUnused ||
            found == defaultSectionName(*problem.section))
            return std::nullopt;
        const QString meant =
            QLatin1Char('[') + names.sectionName(*problem.section) + QLatin1Char(']');
        problem.message =
            QStringLiteral("%1 はプレースホルダーではないので、そのまま残ります。%2 のことなら "
                           "%2 と書きます。")
                .arg(problem.found, meant);
        return problem;
    }
    default:
        return problem;
    }
}

} // namespace

ProjectDocument ListPlaceholderNames()
{
    const auto& fields = ListTemplate::FieldPlaceholders();
    ProjectDocument names;
    names.setDefaultSectionNames();
    names.strSecHeader = inner(fields[std::size_t(ListTemplate::Field::Summary)]);
    names.strSecBody = inner(fields[std::size_t(ListTemplate::Field::Link)]);
    names.strSecFooter = inner(ListTemplate::kBlockStart);
    names.strSecImage1 = inner(ListTemplate::kBlockEnd);
    names.strSecImage2 = kUnused;
    names.strSecImage3 = kUnused;
    return names;
}

TemplateReport CheckListTemplate(const QString& path, const ProblemSink& report,
                                 const EncodingSink& opened)
{
    QList<TemplateProblem> problems;
    const ProjectDocument names = ListPlaceholderNames();
    TemplateReport result = CheckTemplate(
        path, names,
        [&problems, &names](const TemplateProblem& problem) {
            if (const auto kept = forList(problem, names))
                problems << *kept;
        },
        nullptr, opened);
    if (result.readable) {
        if (const auto prepared = PrepareTemplate(path)) {
            for (const ListTemplate::TemplateError& error :
                 ListTemplate::BlockErrors(prepared->lines)) {
                TemplateProblem problem;
                problem.kind = Kind::ListBlock;
                problem.line = error.line;
                problem.message = error.message;
                problems << problem;
            }
        }
    }
    // In line order, the template's own problems last.
    std::stable_sort(problems.begin(), problems.end(),
                     [](const TemplateProblem& a, const TemplateProblem& b) {
                         const auto order = [](qint32 line) {
                             return line > 0 ? line : std::numeric_limits<qint32>::max();
                         };
                         return order(a.line) < order(b.line);
                     });
    result.problemCount = problems.size();
    if (report) {
        for (const TemplateProblem& problem : problems)
            report(problem);
    }
    return result;
}

} // namespace TemplateCheck
