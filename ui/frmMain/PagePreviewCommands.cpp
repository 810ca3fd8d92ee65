// The live page preview of the View menu: one window, made on first use,
// that follows every change of the article, the project and the template.
#include "frmMain.h"

#include "AuthorComboBox.h"
#include "core/AppServices.h"
#include "core/SettingsKeys.h"
#include "platform/SettingsStore.h"
#include "platform/editor/RichTextEditor.h"
#include "ui/frmPagePreview/frmPagePreview.h"

#include <QAction>
#include <QLineEdit>

frmPagePreview& frmMain::pagePreview()
{
    if (m_frmPagePreview)
        return *m_frmPagePreview;
    m_frmPagePreview = new frmPagePreview(m_vars, *this, m_services.shell, documentReader(), this);
    const QRect outer = outerGeometry();
    const QRect inner = geometry();
    m_frmPagePreview->restoreGeometry(
        m_services.settings, outer,
        QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                 outer.right() - inner.right(), outer.bottom() - inner.bottom()));
    // The main window's shortcuts work while the preview has the focus.
    for (const MainCommandInfo& info : mainCommandTable()) {
        if (!action(info.command)->shortcut().isEmpty())
            m_frmPagePreview->addAction(action(info.command));
    }
    connect(m_frmPagePreview, &frmPagePreview::visibilityChanged,
            action(MainCommand::mnuPagePreview), &QAction::setChecked);

    const auto follow = [this] { m_frmPagePreview->scheduleUpdate(); };
    for (int number = 1; number <= 3; ++number) {
        connect(editor(number), &RichTextEditor::userChanged, m_frmPagePreview, follow);
        connect(editor(number), &RichTextEditor::commandChanged, m_frmPagePreview, follow);
    }
    connect(this, &frmMain::documentReplaced, m_frmPagePreview, follow);
    for (QLineEdit* box : {m_txtDate, m_txtDateUpdated, m_txtTitle, m_txtSubTitle})
        connect(box, &QLineEdit::textChanged, m_frmPagePreview, follow);
    connect(m_cmbWrittenBy, &QComboBox::editTextChanged, m_frmPagePreview, follow);
    for (int slot = 1; slot <= 3; ++slot) {
        for (ImageField field :
             {ImageField::Src, ImageField::AltText, ImageField::Border, ImageField::Link})
            connect(imageFieldBox(slot, field), &QLineEdit::textChanged, m_frmPagePreview, follow);
    }
    // Every other command may change the project, its section names, its page
    // title or its template: the preview looks again after any of them.
    for (const MainCommandInfo& info : mainCommandTable()) {
        // The article list shows a page of its own in the preview.
        if (info.command != MainCommand::mnuPagePreview &&
            info.command != MainCommand::mnuArticleList)
            connect(action(info.command), &QAction::triggered, m_frmPagePreview, follow);
    }
    return *m_frmPagePreview;
}

void frmMain::showPagePreview(bool show)
{
    if (!show) {
        if (m_frmPagePreview)
            m_frmPagePreview->hide();
        return;
    }
    frmPagePreview& preview = pagePreview();
    preview.show();
    preview.raise();
}

void frmMain::restorePagePreview()
{
    if (m_services.settings.GetSetting(SettingsKeys::kPagePreview, SettingsKeys::kVisible) ==
        QLatin1String("1"))
        showPagePreview(true);
}

void frmMain::savePagePreview()
{
    const bool visible = m_frmPagePreview && m_frmPagePreview->isVisible();
    m_services.settings.SaveSetting(SettingsKeys::kPagePreview, SettingsKeys::kVisible,
                                    visible ? QStringLiteral("1") : QStringLiteral("0"));
    if (m_frmPagePreview)
        m_frmPagePreview->saveGeometry(m_services.settings);
}

void frmMain::installPagePreviewCommands()
{
    // The command shows the preview and brings it to the front, also when it
    // is open behind the main window; the preview itself closes.
    installHandler(MainCommand::mnuPagePreview, [this](bool) {
        showPagePreview(true);
        action(MainCommand::mnuPagePreview)->setChecked(true);
    });
}
