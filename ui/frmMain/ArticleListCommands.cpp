// "新着一覧の作成" of the Tools menu: the list page (and the feed) made from
// the pages made and the projects chosen, shown in the page preview.
#include "frmMain.h"

#include "core/AppServices.h"
#include "core/SettingsKeys.h"
#include "page/ArticleIndex.h"
#include "platform/MessageBoxes.h"
#include "platform/SettingsStore.h"
#include "ui/frmArticleList/frmArticleList.h"
#include "ui/frmPagePreview/frmPagePreview.h"

#include <QFileInfo>

namespace {

const QString kNotMade = QStringLiteral("新着一覧を作成できませんでした。");
const QString kMadeWithWarnings = QStringLiteral("新着一覧を作成しました。次の点を確認して"
                                                 "ください:");
const QString kStatusMade = QStringLiteral("新着一覧を作成しました: %1（%2 件）");

// Reads the ArticleList section of the settings. The count keeps its default of 20 unless the
// stored text parses to a positive number, so "abc" or "0" gives 20. The feed is on only for
// exactly "1". A missing or non-numeric source count parses to 0 and loads no sources.
ArticleListChoices loadChoices(SettingsStore& settings)
{
    using namespace SettingsKeys;
    const auto get = [&settings](const QString& key) {
        return settings.GetSetting(kArticleList, key);
    };
    ArticleListChoices choices;
    choices.listTemplate = get(kListTemplate);
    choices.listFile = get(kListFile);
    bool isNumber = false;
    const int count = get(kArticleCount).toInt(&isNumber);
    if (isNumber && count > 0)
        choices.count = count;
    choices.feed = get(kFeed) == QLatin1String("1");
    choices.feedFile = get(kFeedFile);
    choices.siteUrl = get(kSiteUrl);
    const int sources = get(kSourceCount).toInt();
    for (int i = 0; i < sources; ++i)
        choices.sources << get(sourceKey(i));
    return choices;
}

// Writes every field and then the sources under numbered keys. Source keys left over from a longer
// earlier list stay in the store, but loadChoices() never reads past the saved count.
void saveChoices(SettingsStore& settings, const ArticleListChoices& choices)
{
    using namespace SettingsKeys;
    const auto save = [&settings](const QString& key, const QString& value) {
        settings.SaveSetting(kArticleList, key, value);
    };
    save(kListTemplate, choices.listTemplate);
    save(kListFile, choices.listFile);
    save(kArticleCount, QString::number(choices.count));
    save(kFeed, choices.feed ? QStringLiteral("1") : QStringLiteral("0"));
    save(kFeedFile, choices.feedFile);
    save(kSiteUrl, choices.siteUrl);
    save(kSourceCount, QString::number(choices.sources.size()));
    for (int i = 0; i < choices.sources.size(); ++i)
        save(sourceKey(i), choices.sources[i]);
}

// Joins the problem texts with CRLF, one problem per line.
QString problemLines(const QList<ArticleIndex::Problem>& problems)
{
    QStringList lines;
    for (const ArticleIndex::Problem& problem : problems)
        lines << problem.text();
    return lines.join(QStringLiteral("\r\n"));
}

// The dialog is seeded from the settings. Cancel returns without saving anything. Choices are
// saved before the list is made, so they survive a failed run.
void makeArticleList(frmMain& window)
{
    AppServices& services = window.services();
    frmArticleList dialog(services.dialogs, loadChoices(services.settings), &window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const ArticleListChoices choices = dialog.choices();
    saveChoices(services.settings, choices);

    ArticleIndex::Request request;
    request.listTemplate = choices.listTemplate;
    request.listPath = choices.listFile;
    // The feed path and address reach the request only when the feed is checked; otherwise they
    // keep the Request defaults.
    if (choices.feed) {
        request.feedPath = choices.feedFile;
        request.siteUrl = choices.siteUrl;
    }
    request.limit = choices.count;
    request.sources = choices.sources;
    const ArticleIndex::Result result = ArticleIndex::Make(request);
    // A list that was not written shows a warning with its problems and stops. A written list with
    // problems shows the problems as information and goes on to the preview.
    if (!result.written) {
        services.messages.warn(kNotMade + QStringLiteral("\r\n") + problemLines(result.problems));
        return;
    }
    if (!result.problems.isEmpty())
        services.messages.inform(kMadeWithWarnings + QStringLiteral("\r\n") +
                                 problemLines(result.problems));
    window.setStatusText(kStatusMade.arg(choices.listFile).arg(result.listed));

    // QFileInfo splits the output path into an absolute folder and a file name for the preview. A
    // relative path is resolved against the current working directory.
    const QFileInfo list(choices.listFile);
    // The preview pane is shown first, and then it loads the made page text.
    window.showPagePreview(true);
    window.pagePreview().showMadePage(result.listText, list.absolutePath(), list.fileName());
}

} // namespace

void frmMain::installArticleListCommands()
{
    installHandler(MainCommand::mnuArticleList, [this] { makeArticleList(*this); });
}
