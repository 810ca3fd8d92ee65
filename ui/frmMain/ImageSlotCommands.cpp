// Browse and Clear of the three picture slots.
#include "ImagePanel.h"
#include "frmMain.h"

#include "core/AppServices.h"
#include "core/ProjectRules.h"
#include "core/basVariables.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBoxes.h"

#include <QLineEdit>

namespace {

const QString kNoTemplateMessage = QStringLiteral("最初にテンプレートファイルを指定してください。");
const QString kOutsideTemplateFolderMessage =
    QStringLiteral("テンプレート同じかそれ以下のディレクトリを指定してください。");

// The dialog matches the patterns regardless of case, so "*.jpg" lists
// "IMG_0001.JPG" too.
const QString kImageFilter =
    QStringLiteral("JPEGまたはGIFイメージ(*.jpg, *.jpeg, *.gif)|*.jpg;*.jpeg;*.gif|") +
    QStringLiteral("すべてのイメージ(*.jpg, *.jpeg, *.gif, *.png, *.webp, *.svg, *.bmp, *.ico)|"
                   "*.jpg;*.jpeg;*.gif;*.png;*.webp;*.svg;*.bmp;*.ico|") +
    QStringLiteral("すべてのファイル(*.*)|*.*|");

} // namespace

void frmMain::BrowseImage(int slot)
{
    const QString templatePath = m_vars.document.strHTMLTemplatePath;
    if (templatePath.isEmpty()) {
        m_services.messages.inform(kNoTemplateMessage);
        return;
    }
    // "" when the template is gone; such a folder occurs in every path.
    const QString templateFolder = basGetDirectory::GetDirectory(templatePath);

    FileDialogRequest request;
    request.dialog = QStringLiteral("cdlOpenImage");
    request.kind = FileDialogKind::Open;
    request.flags = FileDialogFlags::Open;
    request.fileName = templateFolder + QStringLiteral("Image");
    request.filter = kImageFilter;
    const std::optional<QString> chosen = m_services.dialogs.show(request);
    if (!chosen || chosen->isEmpty())
        return;

    m_vars.image(slot).strFile = *chosen;
    ImagePanel* panel = imagePanel(slot);
    // A file that is no picture ends the command here, silently.
    if (!panel->loadPicture(*chosen))
        return;

    if (!chosen->contains(templateFolder)) {
        m_services.messages.inform(kOutsideTemplateFolderMessage);
        ClearImage(slot);
        return;
    }
    QString source = *chosen;
    if (!templateFolder.isEmpty())
        source.remove(templateFolder);
    source.replace(QLatin1Char('\\'), QLatin1Char('/'));
    m_vars.image(slot).strSrc = source;
    panel->src()->setText(source);
}

void frmMain::ClearImage(int slot)
{
    ImagePanel* panel = imagePanel(slot);
    panel->clearPicture();
    panel->src()->setText(QString());
    panel->altText()->setText(QString());
    panel->border()->setText(QStringLiteral("0"));
    panel->link()->setText(QString());
    m_vars.image(slot) = ImageSlot{};
}
