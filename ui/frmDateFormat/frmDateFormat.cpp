#include "frmDateFormat.h"

#include "core/basVariables.h"
#include "platform/CommonTexts.h"
#include "platform/Dates.h"
#include "platform/MessageBoxes.h"
#include "platform/Twips.h"
#include "ui/common/WindowKit.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using WindowKit::named;

// Rows 1 to 11 of the list; row 0 is the project's own format. The mixed
// brackets in the captions are the program's own.
const std::array<DateFormatChoice, frmDateFormat::kChoiceCount - 1> kReadyFormats = {{
    {QStringLiteral("西暦・年号2桁 (例: 02年9月1日）"), QStringLiteral("yy年m月d日")},
    {QStringLiteral("西暦・年号2桁 (例: 02/9/1）"), QStringLiteral("yy/m/d")},
    {QStringLiteral("西暦・年号2桁 (例: 02.9.1）"), QStringLiteral("yy.m.d")},
    {QStringLiteral("西暦・年号4桁 (例: 2002年9月1日）"), QStringLiteral("yyyy年m月d日")},
    {QStringLiteral("西暦・年号4桁 (例: 2002/9/1）"), QStringLiteral("yyyy/m/d")},
    {QStringLiteral("西暦・年号4桁 (例: 2002.9.1）"), QStringLiteral("yyyy.m.d")},
    {QStringLiteral("和暦 (例: 平成14年9月1日）"), QStringLiteral("ggge年m月d日")},
    {QStringLiteral("和暦（例: H14年9月1日）"), QStringLiteral("ge年m月d日")},
    {QStringLiteral("和暦（例: H14/9/1）"), QStringLiteral("ge/m/d")},
    {QStringLiteral("和暦（例: H14.9.1）"), QStringLiteral("ge.m.d")},
    {QStringLiteral("ユーザー定義"), QString()},
}};

const QString kProjectFormatCaption = QStringLiteral("(プロジェクト規定)");
// A long date as the ready formats write it: the boxes show it whole from the
// start.
const QString kLongSample = QStringLiteral("平成14年12月31日(火曜日)");
// Wider texts scroll inside their box instead of widening the dialog further.
constexpr int kWidestBoxTwips = 9000;

// The width the box needs to show `text` whole, as QLineEdit measures its
// own size hint.
int widthFor(const QLineEdit* box, const QString& text)
{
    QStyleOptionFrame option;
    option.initFrom(box);
    option.lineWidth =
        box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QMargins margins = box->textMargins();
    // QLineEdit keeps 2 pixels on either side of its text and 1 for the caret.
    const int content =
        box->fontMetrics().horizontalAdvance(text) + 2 * 2 + 1 + margins.left() + margins.right();
    return box->style()
        ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(content, box->height()), box)
        .width();
}

// Keeps the box at least as wide as its text and the long sample, up to the
// widest box.
void fitToText(QLineEdit* box)
{
    const int needed = std::max(widthFor(box, box->text()), widthFor(box, kLongSample));
    box->setMinimumWidth(std::min(needed, Twips::toPixels(kWidestBoxTwips)));
}

} // namespace

frmDateFormat::frmDateFormat(basVariables& vars, MessageBoxes& messages, QWidget* parent)
    : QDialog(parent, WindowKit::kFixedDialogFlags), m_vars(vars), m_messages(messages)
{
    setObjectName(QStringLiteral("frmDateFormat"));
    setWindowTitle(QStringLiteral("日付の書式"));

    txtDateFormat = named(new QLineEdit(this), "txtDateFormat");
    cmbDateFormat = named(new QComboBox(this), "cmbDateFormat");
    cmbDateFormat->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    txtTest = named(new QLineEdit(QStringLiteral("ここに日付を入力"), this), "txtTest");
    btnTest = named(new QPushButton(QStringLiteral("テスト"), this), "btnTest");
    btnOK = named(new QPushButton(QStringLiteral("OK"), this), "btnOK");
    btnCancel = named(new QPushButton(CommonTexts::kCancel, this), "btnCancel");
    btnTest->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    btnOK->setDefault(true);

    auto* fields = new QGridLayout;
    fields->addWidget(txtDateFormat, 0, 0);
    fields->addWidget(cmbDateFormat, 0, 1);
    fields->addWidget(txtTest, 1, 0);
    fields->addWidget(btnTest, 1, 1, Qt::AlignLeft);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    for (QLineEdit* box : {txtDateFormat, txtTest}) {
        connect(box, &QLineEdit::textChanged, this, [box] { fitToText(box); });
        fitToText(box);
    }

    connect(cmbDateFormat, &QComboBox::activated, this, &frmDateFormat::cmbDateFormat_Click);
    connect(btnTest, &QPushButton::clicked, this, &frmDateFormat::btnTest_Click);
    connect(btnOK, &QPushButton::clicked, this, &frmDateFormat::btnOK_Click);
    connect(btnCancel, &QPushButton::clicked, this, &frmDateFormat::btnCancel_Click);
    txtTest->installEventFilter(this);

    strDateFormats[0] = {kProjectFormatCaption, m_vars.document.strDateFormat};
    std::copy(kReadyFormats.begin(), kReadyFormats.end(), strDateFormats.begin() + 1);
    for (const DateFormatChoice& choice : strDateFormats)
        cmbDateFormat->addItem(choice.caption);
    cmbDateFormat->setCurrentIndex(0);
    txtDateFormat->setText(strDateFormats[0].format);
}

bool frmDateFormat::eventFilter(QObject* watched, QEvent* event)
{
    // The line edit places its own caret on focus; select after it has.
    if (watched == txtTest && event->type() == QEvent::FocusIn)
        QMetaObject::invokeMethod(this, &frmDateFormat::txtTest_GotFocus, Qt::QueuedConnection);
    return QDialog::eventFilter(watched, event);
}

void frmDateFormat::cmbDateFormat_Click(int row)
{
    if (row >= 0 && row < kChoiceCount)
        txtDateFormat->setText(strDateFormats[std::size_t(row)].format);
}

void frmDateFormat::txtTest_GotFocus()
{
    // Tab has selected the whole text already (its start is then 0); a click
    // has placed the caret.
    const int start =
        txtTest->hasSelectedText() ? txtTest->selectionStart() : txtTest->cursorPosition();
    const int end = int(txtTest->text().size());
    txtTest->setSelection(end, start - end); // backwards: the caret stays at the start
}

void frmDateFormat::btnTest_Click()
{
    const std::optional<QString> formatted =
        Dates::FormatDate(txtTest->text(), txtDateFormat->text());
    if (!formatted) {
        m_messages.inform(QStringLiteral("入力または書式が正しくありません。"),
                          CommonTexts::kErrorTitle);
        return;
    }
    txtTest->setText(*formatted);
}

void frmDateFormat::btnOK_Click()
{
    m_vars.document.strDateFormat = txtDateFormat->text();
    accept();
}

void frmDateFormat::btnCancel_Click()
{
    reject();
}
