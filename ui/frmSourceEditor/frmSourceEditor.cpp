/*
 * A separate window shows a part's HTML source in a wrapping monospace text box. On OK it writes
 * the edited text into whichever article part basVariables marks as active at that moment.
 * showSource fills, restores and raises the window. Each resize converts the outer frame size to
 * twips, and adjustToOuterSize stretches the text box and keeps the buttons near the right edge.
 * Positions and sizes are given in twips and converted through Twips.
 */
#include "frmSourceEditor.h"

#include "core/ArticleFields.h"
#include "core/basVariables.h"
#include "page/basTransformHTML.h"
#include "platform/CommonTexts.h"
#include "platform/Twips.h"
#include "ui/common/WindowKit.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>

#include <optional>

namespace {

using WindowKit::place;

// Initial client size in twips; the controls below are first placed at fixed twip positions.
constexpr int kClientWidthTwips = 8040;
constexpr int kClientHeightTwips = 5295;
constexpr int kSourceLeft = 60;
constexpr int kSourceTop = 60;
// What the text box leaves free of the window's outer size.
constexpr int kSourceWidthMargin = 1500;
constexpr int kSourceHeightMargin = 550;
// Gap between the buttons and the window's right edge.
constexpr int kButtonRightMargin = 200;

// The desktop's fixed-pitch font, or the first installed font that really is
// one: some systems answer the fixed-font query with a proportional font.
QFont monospaceFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (QFontInfo(font).fixedPitch())
        return font;
    // Each candidate keeps the system font's point size; the first one QFontInfo reports as fixed
    // pitch is used.
    for (const char* family : {"DejaVu Sans Mono", "Noto Mono", "Liberation Mono"}) {
        QFont candidate(QString::fromLatin1(family), font.pointSize());
        candidate.setStyleHint(QFont::TypeWriter);
        if (QFontInfo(candidate).fixedPitch())
            return candidate;
    }
    // With no fixed-pitch family found, the system font is returned with only a typewriter style
    // hint.
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

// Maps lngActiveEditor 1, 2 and 3 to header, body and footer. Any other value gives no part, so OK
// then writes nothing.
std::optional<ArticlePart> partOfEditor(qint32 lngActiveEditor)
{
    switch (lngActiveEditor) {
    case 1:
        return ArticlePart::Header;
    case 2:
        return ArticlePart::Body;
    case 3:
        return ArticlePart::Footer;
    default:
        return std::nullopt;
    }
}

} // namespace

frmSourceEditor::frmSourceEditor(basVariables& vars, ArticleFields& fields, QWidget* parent)
    : QWidget(parent, Qt::Window), m_vars(vars), m_fields(fields)
{
    setObjectName(QStringLiteral("frmSourceEditor"));
    setWindowTitle(QStringLiteral("HTMLソースの編集"));
    resize(Twips::toPixels(QSize(kClientWidthTwips, kClientHeightTwips)));

    // This starting size is replaced from the outer size on every resize event.
    txtSourceView =
        place(new QPlainTextEdit(this), "txtSourceView", kSourceLeft, kSourceTop, 6675, 5175);
    txtSourceView->setFont(monospaceFont());
    // Long lines wrap, at a blank where there is one (a long address has
    // none): the box scrolls up and down only.
    txtSourceView->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtSourceView->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    txtSourceView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtSourceView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    btnOK = place(new QPushButton(QStringLiteral("OK"), this), "btnOK", 6840, 120, 1095, 315);
    btnCancel =
        place(new QPushButton(CommonTexts::kCancel, this), "btnCancel", 6840, 540, 1095, 315);

    connect(btnOK, &QPushButton::clicked, this, &frmSourceEditor::btnOK_Click);
    connect(btnCancel, &QPushButton::clicked, this, &frmSourceEditor::btnCancel_Click);
}

void frmSourceEditor::showSource(const QString& bodyText)
{
    txtSourceView->setPlainText(bodyText);
    // Clears only the minimised flag, so a maximised window comes back maximised.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void frmSourceEditor::btnOK_Click()
{
    // With no active part, OK only closes the window.
    if (const std::optional<ArticlePart> part = partOfEditor(m_vars.lngActiveEditor)) {
        // The text box separates lines with LF; documents keep CR LF.
        const QString source =
            txtSourceView->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        // For example, the text a\nb is stored as AddHTMLTag of a\r\nb.
        m_fields.setDocumentHTML(*part, basTransformHTML::AddHTMLTag(source));
    }
    close();
}

void frmSourceEditor::btnCancel_Click()
{
    close();
}

void frmSourceEditor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // frameGeometry includes the window frame, so the margins are measured from the outer size
    // rather than the client area.
    const QSize outer = Twips::fromPixels(frameGeometry().size());
    adjustToOuterSize(outer.width(), outer.height());
}

void frmSourceEditor::adjustToOuterSize(int widthTwips, int heightTwips)
{
    if (isMinimized())
        return;
    // For example, an outer width of 8040 twips leaves 6540 for the text box; below 1500 the
    // adjustment stops here.
    const int sourceWidth = widthTwips - kSourceWidthMargin;
    if (sourceWidth < 0)
        return;
    txtSourceView->resize(Twips::toPixels(sourceWidth), txtSourceView->height());

    // For example, an outer height of 5295 twips gives a box 4745 twips high.
    const int sourceHeight = heightTwips - kSourceHeightMargin;
    if (sourceHeight < 0)
        return;
    txtSourceView->resize(txtSourceView->width(), Twips::toPixels(sourceHeight));

    for (QPushButton* button : {btnOK, btnCancel}) {
        // Each button's right edge is kept 200 twips from the outer right edge. For example, an
        // 8040-twip window with a button about 1095 twips wide puts its left at about 6745.
        const int left = widthTwips - Twips::fromPixels(button->width()) - kButtonRightMargin;
        if (left < 0)
            return;
        button->move(Twips::toPixels(left), button->y());
    }
}
