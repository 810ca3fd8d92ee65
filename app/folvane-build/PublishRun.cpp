/*
 * Carries out --publish. RunPublish turns each command-line argument into a page, where a .fvp
 * project stands for the HTML output path it saved, and groups the pages by the site that holds
 * them or under the one site named in the options. Each group goes to publishSite, which checks
 * the files, opens a transport, loads the site's publish record, calls the uploader's recover
 * (except in a dry run), plans, prints the plan and then uploads unless it is a dry run. The
 * transport's questions go through CommandLinePrompts, which answers from the options, the secret
 * store, one password line on standard input, or the terminal. Reports go to `out` and failures to
 * `err`.
 */
#include "PublishRun.h"

#include "PageBuild.h"

#include "page/PublishFiles.h"
#include "page/PublishPlan.h"
#include "page/PublishUpload.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <optional>

#include <termios.h>
#include <unistd.h>

namespace {

using SiteSettings::Site;

// Flushes after every line, so lines on `out` and `err` show in the order they were written, even
// when both go to the same terminal.
void printLine(std::FILE* stream, const QString& line)
{
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stream);
    std::fflush(stream);
}

// One line from the stream without its line ending; nullopt at its end.
std::optional<QString> readLine(std::FILE* in)
{
    QByteArray line;
    int c = 0;
    // Reads raw bytes and decodes them as UTF-8 only at the end, so a multibyte character is never
    // split.
    while ((c = std::fgetc(in)) != EOF && c != '\n')
        line += char(c);
    // A last line without a newline is still returned; nullopt only when the stream ends before
    // any byte. For example, "\n" gives an empty string, and an empty stream gives nullopt.
    if (c == EOF && line.isEmpty())
        return std::nullopt;
    // Drops a trailing CR, so "abc\r\n" gives "abc".
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

// A line typed on the terminal without showing it.
std::optional<QString> readHidden(std::FILE* in)
{
    termios saved{};
    const int fd = fileno(in);
    // tcgetattr fails when the stream is not a terminal; the line is then read as it is, with
    // nothing to hide.
    const bool terminal = tcgetattr(fd, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // Only ECHO is cleared. TCSAFLUSH also discards input typed before the prompt appeared.
        tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    std::optional<QString> line = readLine(in);
    // The saved settings are restored even when the read hit the end of the stream.
    if (terminal)
        tcsetattr(fd, TCSAFLUSH, &saved);
    return line;
}

QString describe(const Site& site)
{
    const RemoteEndpoint endpoint = site.endpoint();
    QString address = SiteSettings::ProtocolName(site.protocol) + QStringLiteral("://");
    if (!endpoint.user.isEmpty())
        address += endpoint.user + QLatin1Char('@');
    address += endpoint.host;
    if (endpoint.port > 0)
        address += QLatin1Char(':') + QString::number(endpoint.port);
    return site.name + QStringLiteral(" (") + address +
           PublishPlan::RemotePath(site.remoteFolder, QString()) + QLatin1Char(')');
}

// Copies the files of one folder into another; a folder that does not exist
// has nothing to copy.
bool copyFiles(const QString& from, const QString& to)
{
    // A QDir on a missing folder lists nothing, so the loop does not run and the result is true.
    // Only files are copied, hidden ones included; subfolders are not.
    const QDir source(from);
    for (const QString& name : source.entryList(QDir::Files | QDir::Hidden)) {
        if (!QFile::copy(source.filePath(name), QDir(to).filePath(name)))
            return false;
    }
    return true;
}

// The questions of a connection, answered from the options, the secret
// store and, on a terminal only, the user.
class CommandLinePrompts : public TransportPrompts {
public:
    // Keeps references, so the options, services and site must outlive the prompts; publishSite
    // holds all of them for the whole connection.
    CommandLinePrompts(const BuildOptions& options, const PublishServices& services,
                       SecretStore* store, const Site& site, std::FILE* err)
        : m_options(options), m_services(services), m_store(store), m_site(site), m_err(err)
    {
    }

    bool acceptNewServer(const ServerIdentity& identity) override
    {
        printLine(m_err, QStringLiteral("初めて接続するサーバーです: %1:%2")
                             .arg(identity.host)
                             .arg(identity.port));
        printLine(m_err, QStringLiteral("  鍵の種類: ") + identity.keyType);
        printLine(m_err, QStringLiteral("  指紋: ") + identity.fingerprint);
        if (!identity.subject.isEmpty())
            printLine(m_err, QStringLiteral("  証明書: ") + identity.subject);
        // The option is checked before the terminal, so --accept-new-host trusts the server
        // without asking, even on a terminal.
        if (m_options.acceptNewHost) {
            printLine(m_err, m_options.dryRun
                                 ? QStringLiteral("--accept-new-host により、この確認の間だけ"
                                                  "信頼します（--dry-run なので保存しません）。")
                                 : QStringLiteral("--accept-new-host により信頼して保存します。"));
            return true;
        }
        if (!m_services.inIsTerminal) {
            printLine(m_err,
                      QStringLiteral("信頼するときは --accept-new-host を指定してください。"));
            return false;
        }
        const QString question =
            m_options.dryRun
                ? QStringLiteral("このサーバーをこの確認の間だけ信頼しますか？ (yes/no): ")
                : QStringLiteral("このサーバーを信頼して保存しますか？ (yes/no): ");
        std::fputs(question.toUtf8().constData(), m_err);
        std::fflush(m_err);
        // Only "yes", in any case and with surrounding blanks, accepts; any other answer or the
        // end of input refuses.
        const std::optional<QString> answer = readLine(m_services.in);
        return answer && answer->trimmed().compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
    }

    std::optional<QString> secret(SecretKind kind, int attempt) override
    {
        const SecretKey key{m_site.name, m_site.host, m_site.user, kind};
        // The store is tried only on the first attempt, so a stored secret that was refused is not
        // offered again.
        if (attempt == 1 && m_store && m_store->available()) {
            if (std::optional<QString> stored = m_store->lookup(key))
                return stored;
        }
        // A passphrase is never read from standard input, even with --password-stdin; it falls
        // through to the terminal prompt.
        if (kind == SecretKind::Password && m_options.passwordStdin) {
            // One line, read once: a wrong password is not tried again.
            if (attempt > 1 || m_stdinRead)
                return std::nullopt;
            m_stdinRead = true;
            return readLine(m_services.in);
        }
        if (!m_services.inIsTerminal)
            return std::nullopt;
        const QString question =
            kind == SecretKind::Password
                ? QStringLiteral("%1@%2 のパスワード: ").arg(m_site.user, m_site.host)
                : QStringLiteral("%1 のパスフレーズ: ").arg(m_site.keyFile);
        std::fputs(question.toUtf8().constData(), m_err);
        std::fflush(m_err);
        std::optional<QString> typed = readHidden(m_services.in);
        // Echo was off, so the user's Enter did not end the line on screen.
        std::fputs("\n", m_err);
        return typed;
    }

    // Does nothing, so a secret that worked is not saved to the store here.
    void secretAccepted(SecretKind, const QString&) override {}

private:
    const BuildOptions& m_options;
    const PublishServices& m_services;
    SecretStore* m_store;
    const Site& m_site;
    std::FILE* m_err;
    // Set once the single password line has been taken from standard input.
    bool m_stdinRead = false;
};

// The page a command-line argument stands for; empty, with the reason, when
// a project has none.
QString pageOf(const QString& argument, QString& reason)
{
    // Any argument not ending in ".fvp" (in any case) is taken as the page itself, without being
    // checked.
    if (!argument.endsWith(QLatin1String(".fvp"), Qt::CaseInsensitive))
        return argument;
    basVariables vars;
    MemoryArticleFields fields;
    if (!OpenProjectForBuild(argument, vars, fields, reason))
        return QString();
    // The project must have saved its output path, with the flag equal to 1 and a non-empty path;
    // otherwise there is no page to publish.
    if (vars.document.intSaveHTMLFilePath != 1 || vars.document.strHTMLPagePath.isEmpty()) {
        reason = QStringLiteral(
            "プロジェクトにHTML出力先が保存されていません（「HTML出力先を保存」）。");
        return QString();
    }
    return vars.document.strHTMLPagePath;
}

QString problemLine(const PublishFiles::Problem& problem)
{
    // Gives "file: error: message" or "file: warning: message", followed by ": reference" when
    // there is one.
    QString line =
        problem.file + QStringLiteral(": ") +
        (problem.severity == PublishFiles::Problem::Severity::Error ? QStringLiteral("error: ")
                                                                    : QStringLiteral("warning: ")) +
        problem.message;
    if (!problem.reference.isEmpty())
        line += QStringLiteral(": ") + problem.reference;
    return line;
}

QString progressLine(const PublishUpload::Progress& progress)
{
    // The leading CR returns to the start of the line, so each update overwrites the last one on a
    // terminal. fileIndex counts from zero, so index 0 of 3 shows as "[1/3]".
    return QStringLiteral("\r[%1/%2] %3  %4/%5 バイト")
        .arg(progress.fileIndex + 1)
        .arg(progress.fileCount)
        .arg(progress.remotePath)
        .arg(progress.totalSent)
        .arg(progress.totalSize);
}

// Publishes the pages of one site; true when every planned file was sent.
bool publishSite(const Site& site, const QStringList& pages, const BuildOptions& options,
                 const PublishServices& services, std::FILE* out, std::FILE* err)
{
    printLine(out, QStringLiteral("公開先: ") + describe(site));
    const PublishFiles::FileSet files = PublishFiles::CollectFiles(pages, site.localFolder);
    for (const PublishFiles::Problem& problem : files.problems)
        printLine(out, problemLine(problem));
    // Warnings are only printed, but any error stops this site before a connection is made.
    if (files.hasErrors()) {
        printLine(err,
                  QStringLiteral("folvane-build: %1: 確認で error が見つかったので送りません。")
                      .arg(site.name));
        return false;
    }
    // Plain FTP is allowed, with a warning.
    if (site.protocol == RemoteEndpoint::Protocol::Ftp)
        printLine(err, QStringLiteral("警告: ") + SiteSettings::PlainFtpWarning());

    // A dry run changes nothing anywhere: a server it is told to trust is
    // trusted in a copy of the trust folder that goes with the run.
    std::optional<QTemporaryDir> dryRunTrust;
    QString trustFolder = services.setup.trustFolder;
    // dryRunTrust is declared before the transport, so the temporary folder is destroyed after the
    // transport and lasts for all of its use.
    if (options.dryRun) {
        dryRunTrust.emplace();
        if (!dryRunTrust->isValid() || !copyFiles(trustFolder, dryRunTrust->path())) {
            printLine(err,
                      QStringLiteral("folvane-build: %1: 信頼するサーバーの一覧を読めません: %2")
                          .arg(site.name, trustFolder));
            return false;
        }
        trustFolder = dryRunTrust->path();
    }
    // An empty makeTransport, or one that returns null, means this protocol has no transport.
    std::unique_ptr<RemoteTransport> transport =
        services.setup.makeTransport ? services.setup.makeTransport(site.endpoint(), trustFolder)
                                     : nullptr;
    if (!transport) {
        printLine(err, QStringLiteral("folvane-build: %1: %2")
                           .arg(site.name, SiteSettings::NoTransportMessage(site.protocol)));
        return false;
    }
    std::unique_ptr<SecretStore> store =
        services.setup.makeSecretStore ? services.setup.makeSecretStore() : nullptr;
    CommandLinePrompts prompts(options, services, store.get(), site, err);
    // Closes the transport, so it is used only once open has succeeded; the open failure below
    // reports without closing.
    const auto failed = [&](const QString& reason) {
        printLine(err, QStringLiteral("folvane-build: %1: %2").arg(site.name, reason));
        transport->close();
        return false;
    };
    if (!transport->open(prompts)) {
        const QString message = transport->lastError().message;
        printLine(err, QStringLiteral("folvane-build: %1: %2")
                           .arg(site.name,
                                message.isEmpty() ? QStringLiteral("接続できません。") : message));
        return false;
    }

    const QString recordPath = PublishRecord::FileOf(services.setup.recordFolder, site.name);
    QString error;
    std::optional<PublishRecord> record = PublishRecord::Load(recordPath, &error);
    if (!record)
        return failed(error);
    PublishUpload::Uploader uploader(*transport, *record, recordPath);
    // recover is given each remote folder that a file goes to, once, in the order first met.
    if (!options.dryRun) {
        QStringList folders;
        for (const QString& file : files.files) {
            const QString folder = PublishPlan::RemoteFolderOf(
                PublishPlan::RemotePath(site.remoteFolder, files.relativePath(file)));
            if (!folders.contains(folder))
                folders << folder;
        }
        if (!uploader.recover(folders, &error))
            return failed(error);
    }
    const std::optional<PublishPlan::Plan> plan =
        PublishPlan::MakePlan(files, site.remoteFolder, *record, *transport, &error);
    if (!plan)
        return failed(error);
    // Files changed on the server are listed with a note, not sent, and counted for the summary.
    int kept = 0;
    for (const PublishPlan::PlannedFile& file : plan->files) {
        QString line = QStringLiteral("  %1  %2 (%3 バイト)")
                           .arg(PublishPlan::StateLabel(file.state), file.relativePath)
                           .arg(file.size);
        if (file.state == PublishPlan::FileState::ChangedOnServer) {
            line += QStringLiteral(" 上書きしません");
            ++kept;
        }
        printLine(out, line);
    }
    const QList<PublishPlan::PlannedFile> toSend = plan->toSend();
    printLine(
        out,
        QStringLiteral("送る予定: %1 件、%2 バイト").arg(toSend.size()).arg(plan->bytesToSend()));
    // A dry run ends once the plan is printed and counts as a success, though nothing was sent.
    if (options.dryRun) {
        transport->close();
        return true;
    }

    bool showingProgress = false;
    const PublishUpload::Result result =
        uploader.upload(toSend, [&](const PublishUpload::Progress& progress) {
            // Progress is drawn only on a terminal. showingProgress records that a CR-ended line
            // is open, so a newline is written before the results.
            if (!services.outIsTerminal)
                return;
            std::fputs(progressLine(progress).toUtf8().constData(), out);
            std::fflush(out);
            showingProgress = true;
        });
    // The connection is closed before the results are printed.
    transport->close();
    if (showingProgress)
        std::fputs("\n", out);
    for (const QString& path : result.sent)
        printLine(out, QStringLiteral("送信: ") + path);
    for (const PublishUpload::FileFailure& failure : result.failed)
        printLine(err,
                  QStringLiteral("folvane-build: %1: %2").arg(failure.remotePath, failure.message));
    if (!result.error.isEmpty())
        printLine(err, QStringLiteral("folvane-build: %1: %2").arg(site.name, result.error));
    // The failed count is what was to be sent minus what was sent: 5 to send and 3 sent gives 2.
    printLine(out, QStringLiteral("送信 %1 件、失敗 %2 件、上書きしなかったファイル %3 件")
                       .arg(result.sent.size())
                       .arg(toSend.size() - result.sent.size())
                       .arg(kept));
    return result.complete();
}

} // namespace

PublishServices PublishServices::Desktop()
{
    PublishServices services;
    services.setup = PublishingSetup::Desktop();
    services.in = stdin;
    // isatty returns 1 only for a terminal.
    services.inIsTerminal = isatty(fileno(stdin)) == 1;
    services.outIsTerminal = isatty(fileno(stdout)) == 1;
    return services;
}

int RunPublish(const BuildOptions& options, std::FILE* out, std::FILE* err,
               const PublishServices& services)
{
    const SiteSettings::SiteStore sites(services.setup.sitesFolder);
    bool failed = false;
    std::optional<Site> chosen;
    // A named site that cannot be read stops everything before any argument is looked at.
    if (!options.site.isEmpty()) {
        QString error;
        chosen = sites.read(options.site, &error);
        if (!chosen) {
            printLine(err, QStringLiteral("folvane-build: ") + error);
            return 1;
        }
    }

    // The pages of each site, in the order given.
    QList<Site> order;
    // Keyed by site name, while `order` keeps each site's first appearance. For example, pages a
    // (site X), b (site Y) and c (site X) give X with [a, c], then Y with [b].
    QMap<QString, QStringList> pagesOf;
    for (const QString& argument : options.projects) {
        QString reason;
        const QString page = pageOf(argument, reason);
        if (page.isEmpty()) {
            printLine(err, QStringLiteral("folvane-build: %1: %2").arg(argument, reason));
            failed = true;
            continue;
        }
        // A site named in the options takes every page, whether or not it holds them.
        std::optional<Site> site = chosen ? chosen : sites.siteHolding(page);
        if (!site) {
            printLine(err, QStringLiteral("folvane-build: %1: このページを含む公開先がありません"
                                          "（公開先の LocalFolder の中にありません）。")
                               .arg(page));
            failed = true;
            continue;
        }
        if (!pagesOf.contains(site->name))
            order << *site;
        pagesOf[site->name] << page;
    }
    // Every site is tried even after one fails; any failed argument or site makes the result 1.
    for (const Site& site : order) {
        if (!publishSite(site, pagesOf.value(site.name), options, services, out, err))
            failed = true;
    }
    return failed ? 1 : 0;
}
