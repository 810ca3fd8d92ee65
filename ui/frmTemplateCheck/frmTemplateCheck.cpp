/*
 * A window that checks the document's HTML template with CheckTemplate. It shows a verdict above
 * an HTML report of problems, the title element and the section placeholders. Recheck records the
 * checked path and a disk stamp, then watches the file and its folder. Each change restarts a
 * short single-shot timer, and its timeout rechecks when the stamp differs, keeping the scroll
 * position. Line numbers in the report are links that open the template in the external editor at
 * that line.
 */
#include "frmTemplateCheck.h"

#include "core/AppServices.h"
#include "core/ArticleView.h"
#include "core/CommandTexts.h"
#include "core/ProjectRoutines.h"
#include "core/basVariables.h"
#include "page/TemplateCheck.h"
#include "page/basShellEx.h"
#include "platform/CommonTexts.h"
#include "platform/MessageBoxes.h"
#include "ui/common/WindowKit.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStringList>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

using namespace TemplateCheck;

// Line links look like line:42; openLink acts only on this scheme.
const QString kLineScheme = QStringLiteral("line");
// The window lists this many problems; the verdict counts them all.
constexpr int kShownProblems = 1000;
// An editor's save comes as several changes in a row: check once after them.
constexpr int kRecheckDelayMs = 150;

const QString kEditorFailed = QStringLiteral("テンプレートをテキストエディタで開けません。\r\n"
                                             "既定のテキストエディタが設定されているか"
                                             "確認してください。");

// Modification time with milliseconds, a space and the size in bytes. A missing file gives an
// empty string, so a deleted or newly created template also changes the stamp.
QString diskStamp(const QString& path)
{
    const QFileInfo file(path);
    if (!file.exists())
        return QString();
    return file.lastModified().toString(Qt::ISODateWithMs) + QLatin1Char(' ') +
           QString::number(file.size());
}

QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

QString lineLink(qint32 line)
{
    // For example, lineLink(12) gives an anchor to line:12 that shows 12.
    return QStringLiteral("<a href=\"%1:%2\">%2</a>").arg(kLineScheme).arg(line);
}

QString heading(const QString& text)
{
    return QStringLiteral("<h3>") + escaped(text) + QStringLiteral("</h3>");
}

// The path as the user knows it: the home folder written "~".
QString shownPath(const QString& path)
{
    const QString home = QDir::homePath();
    // A home path of one character, such as /, is never shortened. With home /home/u,
    // /home/u/t.html shows as ~/t.html, while /home/u2/t.html is left as it is.
    if (home.size() > 1 && path.startsWith(home + QLatin1Char('/')))
        return QLatin1Char('~') + path.mid(home.size());
    return path;
}

QString templatePart(const QString& path, const TemplateReport& report)
{
    return heading(QStringLiteral("テンプレート")) + QStringLiteral("<p>") +
           escaped(shownPath(path)) + QStringLiteral("<br>") + escaped(EncodingLine(report)) +
           QStringLiteral("<br>行数: ") + QString::number(report.lineCount) +
           QStringLiteral("</p>");
}

QString titlePart(const TemplateReport& report, const QString& pageTitle)
{
    QString html = heading(QStringLiteral("タイトル要素"));
    // titleLine 0 means the template has no title element.
    if (report.titleLine == 0)
        return html + QStringLiteral("<p>ありません。ページにタイトルは入りません。</p>");
    html += QStringLiteral("<p>") + lineLink(report.titleLine) + QStringLiteral(" 行目");
    // Only the first title line is linked; the rest are counted, so 3 lines show one link and 2
    // more.
    if (report.titleLines > 1)
        html += QStringLiteral("（ほか %1 行）").arg(report.titleLines - 1);
    return html + QStringLiteral("<br>ページのタイトル: 「") + escaped(pageTitle) +
           QStringLiteral("」</p>");
}

QString sectionsPart(const TemplateReport& report)
{
    QString html = heading(QStringLiteral("セクション")) +
                   QStringLiteral("<table cellspacing=\"0\" cellpadding=\"3\" border=\"1\">"
                                  "<tr><th>セクション</th><th>プレースホルダー</th>"
                                  "<th>回数</th><th>行</th></tr>");
    for (SectionIndex section : kAllSections) {
        const SectionUse& use = report.use(section);
        html += QStringLiteral("<tr><td>") + escaped(defaultSectionName(section)) +
                QStringLiteral("</td><td>") + escaped(use.placeholder) + QStringLiteral("</td>");
        if (use.count == 0) {
            html +=
                QStringLiteral("<td align=\"right\">0</td><td>テンプレートにありません</td></tr>");
            continue;
        }
        QStringList links;
        for (qint32 line : use.lines)
            links << lineLink(line);
        QString lines = links.join(QStringLiteral(", "));
        // use.lines may hold fewer lines than use.count; the rest is given as a number, so a count
        // of 7 with 5 lines listed adds 2.
        if (use.count > use.lines.size())
            lines += QStringLiteral(" ほか %1 行").arg(use.count - use.lines.size());
        html +=
            QStringLiteral("<td align=\"right\">%1</td><td>%2</td></tr>").arg(use.count).arg(lines);
    }
    return html + QStringLiteral("</table>");
}

} // namespace

frmTemplateCheck::frmTemplateCheck(basVariables& vars, const ArticleView& fields,
                                   AppServices& services, QWidget* parent)
    : QWidget(parent, Qt::Window), m_vars(vars), m_fields(fields), m_services(services)
{
    setObjectName(QStringLiteral("frmTemplateCheck"));
    setWindowTitle(QStringLiteral("テンプレートの確認"));

    m_lblVerdict = WindowKit::named(new QLabel(this), "lblVerdict");
    QFont verdictFont = m_lblVerdict->font();
    verdictFont.setBold(true);
    verdictFont.setPointSizeF(verdictFont.pointSizeF() * 1.2);
    m_lblVerdict->setFont(verdictFont);
    m_lblVerdict->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_txtReport = WindowKit::named(new QTextBrowser(this), "txtReport");
    // The browser follows no links itself; anchorClicked goes to openLink instead.
    m_txtReport->setOpenLinks(false);
    m_btnRecheck = WindowKit::named(new QPushButton(QStringLiteral("再確認"), this), "btnRecheck");
    m_btnClose = WindowKit::named(new QPushButton(CommonTexts::kClose, this), "btnClose");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnRecheck);
    buttons->addWidget(m_btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblVerdict);
    layout->addWidget(m_txtReport, 1);
    layout->addLayout(buttons);
    resize(Twips::toPixels(QSize(10800, 9000)));

    m_watcher = new QFileSystemWatcher(this);
    m_recheckTimer = new QTimer(this);
    m_recheckTimer->setSingleShot(true);
    m_recheckTimer->setInterval(kRecheckDelayMs);
    // Each watcher signal restarts the 150 ms single-shot timer, so a burst of changes ends in one
    // check 150 ms after the last one.
    connect(m_watcher, &QFileSystemWatcher::fileChanged, m_recheckTimer,
            qOverload<>(&QTimer::start));
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, m_recheckTimer,
            qOverload<>(&QTimer::start));
    connect(m_recheckTimer, &QTimer::timeout, this, &frmTemplateCheck::templateChangedOnDisk);

    connect(m_txtReport, &QTextBrowser::anchorClicked, this, &frmTemplateCheck::openLink);
    connect(m_btnRecheck, &QPushButton::clicked, this, &frmTemplateCheck::Recheck);
    connect(m_btnClose, &QPushButton::clicked, this, &QWidget::close);
}

frmTemplateCheck::~frmTemplateCheck() = default;

void frmTemplateCheck::setFormerNames(const ProjectDocument& names)
{
    // A copy is kept, so the caller's object may go away; the copy is passed to each later check.
    m_formerNames = std::make_unique<ProjectDocument>(names);
}

void frmTemplateCheck::watchCheckedTemplate()
{
    // Every watched path is dropped first, so only the current template and its folder stay
    // watched.
    const QStringList watched = m_watcher->files() + m_watcher->directories();
    if (!watched.isEmpty())
        m_watcher->removePaths(watched);
    if (m_checkedPath.isEmpty())
        return;
    const QFileInfo file(m_checkedPath);
    // The folder is watched as well, so a template created or replaced in it is noticed even when
    // the file itself is not watched.
    if (file.absoluteDir().exists())
        m_watcher->addPath(file.absolutePath());
    if (file.exists())
        m_watcher->addPath(file.absoluteFilePath());
}

void frmTemplateCheck::templateChangedOnDisk()
{
    // A closed window is checked afresh when it is shown again.
    if (!isVisible() || m_checkedPath != m_vars.document.strHTMLTemplatePath)
        return;
    // An unchanged stamp means no recheck.
    if (diskStamp(m_checkedPath) == m_checkedStamp) {
        // A save by rename may leave the same stamp on a new file: watch it.
        watchCheckedTemplate();
        return;
    }
    // The scroll position is restored after the report is rebuilt, so the view stays where the
    // user was reading.
    QScrollBar* scroll = m_txtReport->verticalScrollBar();
    const int at = scroll->value();
    Recheck();
    scroll->setValue(at);
}

void frmTemplateCheck::Recheck()
{
    // The path is recorded even when empty. After a later change of the template path,
    // templateChangedOnDisk does nothing until the next Recheck.
    m_checkedPath = m_vars.document.strHTMLTemplatePath;
    m_checkedStamp = diskStamp(m_checkedPath);
    watchCheckedTemplate();
    if (m_checkedPath.isEmpty()) {
        m_lblVerdict->setText(CommandTexts::kNoTemplate);
        m_txtReport->clear();
        return;
    }

    QString problems;
    int shown = 0;
    // The callback gets every problem, but only the first 1000 become rows; shown keeps counting
    // past them.
    const TemplateReport report = CheckTemplate(
        m_checkedPath, m_vars.document,
        [&](const TemplateProblem& problem) {
            if (shown++ >= kShownProblems)
                return;
            problems += QStringLiteral("<tr><td align=\"right\">") +
                        (problem.line > 0 ? lineLink(problem.line) : QStringLiteral("—")) +
                        QStringLiteral("</td><td>") + escaped(problem.message) +
                        QStringLiteral("</td></tr>");
        },
        m_formerNames.get());
    m_lblVerdict->setText(Verdict(report));
    // An unreadable template shows only the path and the read error, with no title or section
    // tables.
    if (!report.readable) {
        m_txtReport->setHtml(QStringLiteral("<p>") + escaped(m_checkedPath) +
                             QStringLiteral("</p><p>") + escaped(report.readError) +
                             QStringLiteral("</p>"));
        return;
    }

    // The problems first: the verdict above counts them.
    QString html = templatePart(m_checkedPath, report) + heading(QStringLiteral("問題"));
    if (report.problemCount == 0) {
        html += QStringLiteral("<p>ありません。</p>");
    } else {
        html += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"3\">"
                               "<tr><th>行</th><th align=\"left\">内容</th></tr>") +
                problems + QStringLiteral("</table>");
        // The note comes from report.problemCount, so 1200 problems show 1000 rows and a note of
        // 200 more.
        if (report.problemCount > kShownProblems) {
            html += QStringLiteral("<p>ほか %1 件は表示していません。"
                                   "folvane-build --check ですべて表示できます。</p>")
                        .arg(report.problemCount - kShownProblems);
        }
    }
    html += titlePart(report, PageTitle(report, m_vars, m_fields)) + sectionsPart(report);
    m_txtReport->setHtml(html);
}

void frmTemplateCheck::openLink(const QUrl& link)
{
    if (link.scheme() != kLineScheme)
        return;
    bool isNumber = false;
    // For line:42 the path is 42; anything that is not a positive number is ignored.
    const int line = link.path().toInt(&isNumber);
    if (!isNumber || line < 1)
        return;
    // A result of 0 from ShellExEditAtLine is reported as the editor failing to open.
    if (basShellEx::ShellExEditAtLine(m_services.shell, m_checkedPath, line) == 0)
        m_services.messages.warn(kEditorFailed);
}
