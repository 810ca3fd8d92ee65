#include "FileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>

namespace {

QString qtNameFilter(const QString& description, QString patterns)
{
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    return description + QStringLiteral(" (") + patterns + QLatin1Char(')');
}

// While the programs filter is chosen, lists only the files the user may run
// (folders stay, to move through them). The dialog's own permission filter
// cannot say this: it hides readable files unless asked for them too.
class ProgramsOnly : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setActive(bool active)
    {
        if (active == m_active)
            return;
        m_active = active;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!m_active || !files)
            return true;
        const QModelIndex index = files->index(row, 0, parent);
        return files->isDir(index) || (files->permissions(index) & QFile::ExeUser);
    }

private:
    bool m_active = true;
};

void listProgramsWhileChosen(QFileDialog& dialog, const QString& description,
                             const QString& nameFilter)
{
    auto* proxy = new ProgramsOnly(&dialog);
    dialog.setProxyModel(proxy);
    // The dialog names the chosen filter as its list shows it (the
    // description alone) or by its full text.
    QObject::connect(&dialog, &QFileDialog::filterSelected, proxy,
                     [proxy, description, nameFilter](const QString& chosen) {
                         proxy->setActive(chosen == description || chosen == nameFilter);
                     });
}

} // namespace

QStringList toQtNameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        result << qtNameFilter(parts[i], parts[i + 1]);
    return result;
}

std::optional<QString> QtFileDialogs::show(const FileDialogRequest& request)
{
    QFileDialog dialog(m_parent);
    // The descriptions name their patterns already: show them as they are.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    dialog.setObjectName(request.dialog);
    QStringList nameFilters = toQtNameFilters(request.filter);
    if (request.firstFilterListsPrograms && !nameFilters.isEmpty()) {
        const QString description = request.filter.section(QLatin1Char('|'), 0, 0);
        nameFilters.first() = qtNameFilter(description, QStringLiteral("*"));
        listProgramsWhileChosen(dialog, description, nameFilters.first());
    }
    dialog.setNameFilters(nameFilters);
    if (request.kind == FileDialogKind::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!(request.flags & FileDialogFlags::OverwritePrompt))
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // A typed name of a missing file is returned as typed.
        dialog.setFileMode(QFileDialog::AnyFile);
    }
    const QFileInfo proposed(request.fileName);
    if (!request.fileName.isEmpty()) {
        if (proposed.isDir()) {
            dialog.setDirectory(proposed.absoluteFilePath());
        } else {
            dialog.setDirectory(proposed.absolutePath());
            dialog.selectFile(proposed.fileName());
        }
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}
