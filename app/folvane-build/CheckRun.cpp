/*
 * Checks the templates of the given projects without writing pages. Each project is opened with
 * OpenProjectForBuild, its template is taken from --template or from the project, and
 * checkAndPrint runs TemplateCheck::CheckTemplate, which prints problems as they are found.
 * Results are kept in a hash keyed by template path and section names. So a template shared by
 * projects with the same names is checked and printed once, yet every such project still counts as
 * having its problems.
 */
#include "CheckRun.h"

#include "PageBuild.h"

#include "core/CommandTexts.h"
#include "page/TemplateCheck.h"

#include <QFileInfo>
#include <QHash>

namespace {

// Flushing after each line keeps lines on out and err in order when both go to one terminal.
void printLine(std::FILE* stream, const QString& line)
{
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stream);
    std::fflush(stream);
}

// What identifies one check: the template file and the section names.
QString checkKey(const QString& templatePath, const ProjectDocument& names)
{
    // The absolute path makes "t.html" and "./t.html" one key; the section names follow because
    // one template can have different problems for projects whose names differ.
    QString key = QFileInfo(templatePath).absoluteFilePath();
    for (SectionIndex section : kAllSections)
        key += QLatin1Char('\n') + names.sectionName(section);
    return key;
}

QString severityLabel(TemplateCheck::TemplateProblem::Severity severity)
{
    return severity == TemplateCheck::TemplateProblem::Severity::Error ? QStringLiteral("error")
                                                                       : QStringLiteral("warning");
}

// The problems of one check, by severity.
struct ProblemCounts {
    qint64 errors = 0;
    qint64 warnings = 0;

    qint64 total() const { return errors + warnings; }
    // With strict a single warning fails; without it only errors do.
    bool fails(bool strict) const { return errors > 0 || (strict && warnings > 0); }
};

// Checks one template, printing the encoding it is read in (unless quiet)
// and its problems; returns how many problems of each kind it has.
ProblemCounts checkAndPrint(const QString& templatePath, const ProjectDocument& names, bool quiet,
                            std::FILE* out)
{
    ProblemCounts counts;
    const TemplateCheck::TemplateReport report = TemplateCheck::CheckTemplate(
        templatePath, names,
        [&](const TemplateCheck::TemplateProblem& problem) {
            if (problem.severity() == TemplateCheck::TemplateProblem::Severity::Error)
                ++counts.errors;
            else
                ++counts.warnings;
            const QString where =
                problem.line > 0 ? templatePath + QLatin1Char(':') + QString::number(problem.line)
                                 : templatePath;
            printLine(out, where + QStringLiteral(": ") + severityLabel(problem.severity()) +
                               QStringLiteral(": ") + problem.message);
        },
        nullptr,
        [&](const TemplateCheck::TemplateReport& opened) {
            // Quiet removes only the encoding note; problems are printed either way.
            if (!quiet)
                printLine(out, templatePath + QStringLiteral(": note: ") +
                                   TemplateCheck::EncodingLine(opened));
        });
    // An unreadable template counts as one more error, printed after anything the callback
    // reported.
    if (!report.readable) {
        printLine(out, templatePath + QStringLiteral(": error: ") + report.readError);
        ++counts.errors;
    }
    return counts;
}

} // namespace

int RunCheck(const BuildOptions& options, std::FILE* out, std::FILE* err)
{
    // A hit in this hash means the problems were already printed and added to problems, so only
    // the project counters change.
    QHash<QString, ProblemCounts> checked; // problems of each check already printed
    int projectsWithProblems = 0;
    qint64 problems = 0;
    bool failed = false;
    for (const QString& project : options.projects) {
        basVariables vars;
        MemoryArticleFields fields;
        QString reason;
        // A project that cannot be read, or has no template, fails the run unchecked; it counts as
        // a project with problems but adds no problems.
        if (!OpenProjectForBuild(project, vars, fields, reason)) {
            ++projectsWithProblems;
            failed = true;
            printLine(err, QStringLiteral("folvane-build: %1: %2").arg(project, reason));
            continue;
        }
        const QString templatePath = options.templatePath.isEmpty()
                                         ? vars.document.strHTMLTemplatePath
                                         : options.templatePath;
        if (templatePath.isEmpty()) {
            ++projectsWithProblems;
            failed = true;
            printLine(
                err,
                QStringLiteral("folvane-build: %1: %2").arg(project, CommandTexts::kNoTemplate));
            continue;
        }
        const QString key = checkKey(templatePath, vars.document);
        auto known = checked.constFind(key);
        if (known == checked.cend()) {
            known =
                checked.insert(key, checkAndPrint(templatePath, vars.document, options.quiet, out));
            problems += known->total();
        }
        // Three projects sharing one template with two warnings give 3 projects with problems but
        // 2 problems in total.
        if (known->total() > 0)
            ++projectsWithProblems;
        failed = failed || known->fails(options.strict);
    }
    if (!options.quiet) {
        // The first number is every project given, including those that could not be opened.
        printLine(out, QStringLiteral("確認 %1 件、問題のあるプロジェクト %2 件、問題 %3 件")
                           .arg(options.projects.size())
                           .arg(projectsWithProblems)
                           .arg(problems));
    }
    return failed ? 1 : 0;
}
