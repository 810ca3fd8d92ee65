/*
 * Runs one publish against a remote transport. connectAndPlan opens the connection, loads the
 * publish record, lets an Uploader recover each remote folder the files will land in, and emits
 * planned with the plan. Any failure on that path emits failed and stops the step. upload then
 * sends the chosen files with a fresh Uploader on the same record, reporting progress and then the
 * result.
 */
#include "PublishWorker.h"

#include "WindowPrompts.h"

PublishWorker::PublishWorker(std::unique_ptr<RemoteTransport> transport,
                             std::unique_ptr<WindowPrompts> prompts, SiteSettings::Site site,
                             PublishFiles::FileSet files, QString recordPath)
    : m_transport(std::move(transport)), m_prompts(std::move(prompts)), m_site(std::move(site)),
      m_files(std::move(files)), m_recordPath(std::move(recordPath))
{
}

PublishWorker::~PublishWorker()
{
    if (m_open)
        m_transport->close();
}

void PublishWorker::cancel()
{
    m_transport->cancel();
}

void PublishWorker::connectAndPlan()
{
    // An empty message from a failing step is replaced by a generic text, so failed never carries
    // an empty string.
    const auto fail = [this](const QString& message) {
        Q_EMIT failed(message.isEmpty() ? QStringLiteral("接続できません。") : message);
    };
    if (!m_transport->open(*m_prompts))
        return fail(m_transport->lastError().message);
    // Set before any later step can fail, so the destructor closes the open connection even if
    // planning stops.
    m_open = true;
    QString error;
    std::optional<PublishRecord> record = PublishRecord::Load(m_recordPath, &error);
    if (!record)
        return fail(error);
    m_record = *record;
    QStringList folders;
    // Each remote folder is listed once, however many files land in it.
    for (const QString& file : m_files.files) {
        const QString folder = PublishPlan::RemoteFolderOf(
            PublishPlan::RemotePath(m_site.remoteFolder, m_files.relativePath(file)));
        if (!folders.contains(folder))
            folders << folder;
    }
    PublishUpload::Uploader uploader(*m_transport, m_record, m_recordPath);
    if (!uploader.recover(folders, &error))
        return fail(error);
    const std::optional<PublishPlan::Plan> plan =
        PublishPlan::MakePlan(m_files, m_site.remoteFolder, m_record, *m_transport, &error);
    if (!plan)
        return fail(error);
    Q_EMIT planned(*plan);
}

void PublishWorker::upload(const QList<PublishPlan::PlannedFile>& files)
{
    PublishUpload::Uploader uploader(*m_transport, m_record, m_recordPath);
    const PublishUpload::Result result = uploader.upload(
        files, [this](const PublishUpload::Progress& progress) { Q_EMIT progressed(progress); });
    Q_EMIT uploaded(result);
}
