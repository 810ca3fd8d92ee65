#include "CheckRun.h"

#include "PageBuild.h"

#include "page/TemplateCheck.h"

#include <QFileInfo>
#include <QHash>

namespace {

void printLine(std::FILE* stream, const QString& line)
{
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stream);
    std::fflush(stream);
}

// What identifies one check: the template file and the section names.
QString checkKey(const QString& templatePath, const ProjectDocument& names)
{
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

// Checks one template, printing the encoding it is read in (unless quiet)
// and its problems; returns how many problems it has.
qint64 checkAndPrint(const QString& templatePath, const ProjectDocument& names, bool quiet,
                     std::FILE* out)
{
    const TemplateCheck::TemplateReport report = TemplateCheck::CheckTemplate(
        templatePath, names,
        [&](const TemplateCheck::TemplateProblem& problem) {
            const QString where =
                problem.line > 0 ? templatePath + QLatin1Char(':') + QString::number(problem.line)
                                 : templatePath;
            printLine(out, where + QStringLiteral(": ") + severityLabel(problem.severity()) +
                               QStringLiteral(": ") + problem.message);
        },
        nullptr,
        [&](const TemplateCheck::TemplateReport& opened) {
            if (!quiet)
                printLine(out, templatePath + QStringLiteral(": note: ") +
                                   TemplateCheck::EncodingLine(opened));
        });
    if (!report.readable) {
        printLine(out, templatePath + QStringLiteral(": error: ") + report.readError);
        return report.problemCount + 1;
    }
    return report.problemCount;
}

} // namespace

int RunCheck(const BuildOptions& options, std::FILE* out, std::FILE* err)
{
    QHash<QString, qint64> checked; // problems of each check already printed
    int projectsWithProblems = 0;
    qint64 problems = 0;
    for (const QString& project : options.projects) {
        basVariables vars;
        MemoryArticleFields fields;
        QString reason;
        if (!OpenProjectForBuild(project, vars, fields, reason)) {
            ++projectsWithProblems;
            printLine(err, QStringLiteral("folvane-build: %1: %2").arg(project, reason));
            continue;
        }
        const QString templatePath = options.templatePath.isEmpty()
                                         ? vars.document.strHTMLTemplatePath
                                         : options.templatePath;
        if (templatePath.isEmpty()) {
            ++projectsWithProblems;
            printLine(err, QStringLiteral("folvane-build: %1: テンプレートが選択されていません。")
                               .arg(project));
            continue;
        }
        const QString key = checkKey(templatePath, vars.document);
        auto known = checked.constFind(key);
        if (known == checked.cend()) {
            known =
                checked.insert(key, checkAndPrint(templatePath, vars.document, options.quiet, out));
            problems += *known;
        }
        if (*known > 0)
            ++projectsWithProblems;
    }
    if (!options.quiet) {
        printLine(out, QStringLiteral("確認 %1 件、問題のあるプロジェクト %2 件、問題 %3 件")
                           .arg(options.projects.size())
                           .arg(projectsWithProblems)
                           .arg(problems));
    }
    return projectsWithProblems == 0 ? 0 : 1;
}
