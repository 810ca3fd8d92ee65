/*
 * A non-modal search dialog that does no searching itself. The Finder given at construction
 * receives the text, the match-case setting and the direction, and its answer decides whether a
 * not-found notice shows. Editing the text clears that notice, and the two search buttons are
 * enabled only while the text is non-empty.
 */
#include "FindDialog.h"
#include "platform/CommonTexts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FindDialog::FindDialog(Finder finder, QWidget* parent)
    : QDialog(parent), m_finder(std::move(finder)), m_text(new QLineEdit(this)),
      m_matchCase(new QCheckBox(QStringLiteral("大文字と小文字を区別する(&C)"), this)),
      m_next(new QPushButton(QStringLiteral("次を検索(&F)"), this)),
      m_previous(new QPushButton(QStringLiteral("前を検索(&B)"), this)), m_status(new QLabel(this))
{
    setWindowTitle(QStringLiteral("検索"));
    setModal(false);

    auto* label = new QLabel(QStringLiteral("検索する文字列(&N):"), this);
    label->setBuddy(m_text);
    auto* close = new QPushButton(CommonTexts::kClose, this);

    // Fixed object names let other code reach these widgets by name through findChild.
    m_text->setObjectName(QStringLiteral("txtFindWhat"));
    m_matchCase->setObjectName(QStringLiteral("chkMatchCase"));
    m_next->setObjectName(QStringLiteral("btnFindNext"));
    m_previous->setObjectName(QStringLiteral("btnFindPrevious"));
    close->setObjectName(QStringLiteral("btnClose"));
    m_status->setObjectName(QStringLiteral("lblFindStatus"));
    // Pressing Enter in the text field runs a forward search.
    m_next->setDefault(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_text, 0, 1);
    grid->addWidget(m_matchCase, 1, 0, 1, 2);
    grid->addWidget(m_status, 2, 0, 1, 2);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_next);
    buttons->addWidget(m_previous);
    buttons->addWidget(close);
    buttons->addStretch();
    // The button column sits in grid column 2 and spans all three rows.
    grid->addLayout(buttons, 0, 2, 3, 1);

    connect(m_next, &QPushButton::clicked, this, &FindDialog::findNext);
    connect(m_previous, &QPushButton::clicked, this, &FindDialog::findPrevious);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // A notice about an earlier text would be misleading once the text changes.
    connect(m_text, &QLineEdit::textChanged, this, [this] {
        m_status->clear();
        updateButtons();
    });
    updateButtons();
}

void FindDialog::setSearchText(const QString& text)
{
    m_text->setText(text);
}
QString FindDialog::searchText() const
{
    return m_text->text();
}
void FindDialog::setMatchCase(bool matchCase)
{
    m_matchCase->setChecked(matchCase);
}
bool FindDialog::matchCase() const
{
    return m_matchCase->isChecked();
}
QString FindDialog::statusText() const
{
    return m_status->text();
}

void FindDialog::findNext()
{
    find(false);
}
void FindDialog::findPrevious()
{
    find(true);
}

void FindDialog::find(bool backwards)
{
    const QString text = m_text->text();
    // The slots are public and can be called even while the buttons are disabled, so an empty text
    // is checked here too and never reaches the finder.
    if (text.isEmpty())
        return;
    // The case setting is read at each search, so toggling the box takes effect on the next click.
    if (m_finder(text, m_matchCase->isChecked(), backwards))
        m_status->clear();
    else
        m_status->setText(QStringLiteral("「%1」が見つかりません。").arg(text));
}

void FindDialog::updateButtons()
{
    const bool any = !m_text->text().isEmpty();
    m_next->setEnabled(any);
    m_previous->setEnabled(any);
}
