/*
 * Runs the two --index modes. RunIndex copies the options into an ArticleIndex::Request and prints
 * what ArticleIndex::Make reports. RunIndexCheck checks the list template alone with
 * TemplateCheck::CheckListTemplate, counting errors and warnings as it prints them.
 */
#include "IndexRun.h"

#include "page/ArticleIndex.h"
#include "page/ListTemplateCheck.h"

namespace {

void printLine(std::FILE* stream, const QString& line)
{
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stream);
    std::fflush(stream);
}

} // namespace

int RunIndex(const BuildOptions& options, std::FILE* out, std::FILE* err)
{
    ArticleIndex::Request request;
    request.listTemplate = options.indexTemplate;
    request.listPath = options.outPath;
    request.feedPath = options.feedPath;
    request.siteUrl = options.siteUrl;
    request.limit = options.limit;
    request.sources = options.projects;
    request.recordFolder = options.recordFolder;
    const ArticleIndex::Result result = ArticleIndex::Make(request);
    // Problems go to err whether or not the list was written.
    for (const ArticleIndex::Problem& problem : result.problems)
        printLine(err, problem.text());
    // The exit status follows written alone, not the number of problems.
    if (!result.written)
        return 1;
    if (!options.quiet) {
        printLine(out,
                  QStringLiteral("新着一覧: %1 （%2 件）").arg(options.outPath).arg(result.listed));
        // The feed line appears only when --feed was given.
        if (!options.feedPath.isEmpty())
            printLine(out, QStringLiteral("フィード: %1").arg(options.feedPath));
    }
    return 0;
}

int RunIndexCheck(const BuildOptions& options, std::FILE* out)
{
    using TemplateCheck::TemplateProblem;
    const QString& path = options.indexTemplate;
    qint64 errors = 0;
    qint64 warnings = 0;
    const TemplateCheck::TemplateReport report = TemplateCheck::CheckListTemplate(
        path,
        [&](const TemplateProblem& problem) {
            const bool error = problem.severity() == TemplateProblem::Severity::Error;
            // Choosing the counter by reference lets one statement count either kind.
            ++(error ? errors : warnings);
            printLine(out,
                      (problem.line > 0 ? path + QLatin1Char(':') + QString::number(problem.line)
                                        : path) +
                          (error ? QStringLiteral(": error: ") : QStringLiteral(": warning: ")) +
                          problem.message);
        },
        [&](const TemplateCheck::TemplateReport& opened) {
            if (!options.quiet)
                printLine(out,
                          path + QStringLiteral(": note: ") + TemplateCheck::EncodingLine(opened));
        });
    // An unreadable list template is one more error, so it fails the check with or without
    // --strict.
    if (!report.readable) {
        printLine(out, path + QStringLiteral(": error: ") + report.readError);
        ++errors;
    }
    if (!options.quiet)
        printLine(out, QStringLiteral("問題 %1 件").arg(errors + warnings));
    // 0 errors and 2 warnings return 0, or 1 with --strict.
    return errors > 0 || (options.strict && warnings > 0) ? 1 : 0;
}
