// Browse and Clear of the three picture slots.
#include "ImagePanel.h"
#include "frmMain.h"

#include "core/AppServices.h"
#include "core/ProjectRules.h"
#include "core/SettingsKeys.h"
#include "core/basVariables.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBoxes.h"
#include "platform/SettingsStore.h"
#include "platform/WebPicture.h"

#include <QFileInfo>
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

const QString kWebCopyWritten =
    QStringLiteral("Web用に縮小したコピーを使います: %1（%2 × %3 ピクセル）");
const QString kWebCopyNotSmaller =
    QStringLiteral("縮小しても元の画像より小さくならないため、元の画像をそのまま使います。");
const QString kWebCopyUnreadable =
    QStringLiteral("画像を読み込めません。ファイルが壊れているか、画像ではありません。\n%1");
const QString kWebCopyUnsupported =
    QStringLiteral("この形式の画像は縮小できません。縮小できるのはJPEG、PNG、WebP、BMPです。");
const QString kWebCopyWriteFailed = QStringLiteral("縮小した画像を保存できません。\n%1\n%2");

// A setting that holds a whole number within [low, high]; `fallback` otherwise.
int numberSetting(const SettingsStore& settings, const QString& key, int fallback, int low,
                  int high)
{
    // Surrounding spaces are ignored: "  85 " gives 85. Text that is no number, or a number
    // outside [low, high] such as 0 for a low of 1, gives the fallback.
    bool ok = false;
    const int value = settings.GetSetting(SettingsKeys::kWebPicture, key).trimmed().toInt(&ok);
    return ok && value >= low && value <= high ? value : fallback;
}

} // namespace

void frmMain::BrowseImage(int slot)
{
    const QString templatePath = m_vars.document.strHTMLTemplatePath;
    // Picture paths are made relative to the template's folder, so there is nothing to browse
    // without a template.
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
    // The dialog opens in the template's folder with "Image" proposed as the file name.
    request.fileName = templateFolder + QStringLiteral("Image");
    request.filter = kImageFilter;
    const std::optional<QString> chosen = m_services.dialogs.show(request);
    if (!chosen || chosen->isEmpty())
        return;

    // strFile takes the chosen path before the picture is checked, so it keeps that path when
    // loading fails.
    m_vars.image(slot).strFile = *chosen;
    ImagePanel* panel = imagePanel(slot);
    // A file that is no picture ends the command here, silently.
    if (!panel->loadPicture(*chosen))
        return;

    // A path whose text does not contain the template folder empties the whole slot, including the
    // strFile just set.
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
    // The slot's variables go back to a default ImageSlot, matching the emptied panel.
    m_vars.image(slot) = ImageSlot{};
}

void frmMain::MakeWebCopy(int slot)
{
    const QString file = m_vars.image(slot).strFile;
    if (file.isEmpty())
        return;
    WebPicture::CopyOptions options;
    // The long side must lie between 1 and 100000 and the quality between 1 and 100; anything else
    // falls back to WebPicture's defaults.
    options.longSide = numberSetting(m_services.settings, SettingsKeys::kLongSide,
                                     WebPicture::kDefaultLongSide, 1, 100000);
    options.jpegQuality = numberSetting(m_services.settings, SettingsKeys::kJpegQuality,
                                        WebPicture::kDefaultJpegQuality, 1, 100);
    const WebPicture::CopyResult copy = WebPicture::MakeCopy(file, options);
    // Only a written copy goes on to update the slot; every other outcome shows its message and
    // leaves the slot as it was.
    switch (copy.outcome) {
    case WebPicture::CopyOutcome::Written:
        break;
    case WebPicture::CopyOutcome::NotSmaller:
        m_services.messages.inform(kWebCopyNotSmaller);
        return;
    case WebPicture::CopyOutcome::Unreadable:
        m_services.messages.warn(kWebCopyUnreadable.arg(file));
        return;
    case WebPicture::CopyOutcome::Unsupported:
        m_services.messages.inform(kWebCopyUnsupported);
        return;
    case WebPicture::CopyOutcome::WriteFailed:
        m_services.messages.warn(kWebCopyWriteFailed.arg(copy.path, copy.error));
        return;
    }

    // The copy lies beside the picture: the source text keeps its folder.
    ImagePanel* panel = imagePanel(slot);
    const QString name = QFileInfo(copy.path).fileName();
    QString source = panel->src()->text();
    // Everything up to and including the last '/' is kept and the copy's name follows: img/a.jpg
    // with a copy named a_web.jpg becomes img/a_web.jpg. A source without '/' becomes the bare
    // name.
    source = source.left(source.lastIndexOf(QLatin1Char('/')) + 1) + name;
    m_vars.image(slot).strFile = copy.path;
    m_vars.image(slot).strSrc = source;
    panel->src()->setText(source);
    // The panel now shows the copy, and the document counts as changed.
    panel->loadPicture(copy.path);
    setModified(true);
    setStatusText(
        kWebCopyWritten.arg(name).arg(copy.pixelSize.width()).arg(copy.pixelSize.height()));
}
