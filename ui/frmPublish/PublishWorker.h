#pragma once

#include "core/PublishRecord.h"
#include "core/SiteSettings.h"
#include "page/PublishFiles.h"
#include "page/PublishPlan.h"
#include "page/PublishUpload.h"

#include <QObject>

#include <memory>

class WindowPrompts;

// The connection of one publish, run on its own thread: connects, cleans up
// what an interrupted run left, plans, and sends what the user chose.
// Everything it reports arrives as signals.
class PublishWorker : public QObject {
    Q_OBJECT

public:
    PublishWorker(std::unique_ptr<RemoteTransport> transport,
                  std::unique_ptr<WindowPrompts> prompts, SiteSettings::Site site,
                  PublishFiles::FileSet files, QString recordPath);
    ~PublishWorker() override;

    // Any thread: the running step stops within a second.
    void cancel();

    void connectAndPlan();
    void upload(const QList<PublishPlan::PlannedFile>& files);

Q_SIGNALS:
    void planned(const PublishPlan::Plan& plan);
    void progressed(const PublishUpload::Progress& progress);
    void uploaded(const PublishUpload::Result& result);
    void failed(const QString& message);

private:
    std::unique_ptr<RemoteTransport> m_transport;
    std::unique_ptr<WindowPrompts> m_prompts;
    SiteSettings::Site m_site;
    PublishFiles::FileSet m_files;
    QString m_recordPath;
    PublishRecord m_record;
    bool m_open = false;
};
