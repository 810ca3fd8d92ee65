#pragma once

#include <QAbstractItemModel>
#include <QComboBox>
#include <QFileDialog>
#include <QListView>
#include <QTest>

// What Qt's own file dialog shows, read from its widgets.

inline QComboBox* filterList(QFileDialog& dialog)
{
    return dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
}

inline QStringList shownFilters(QFileDialog& dialog)
{
    QStringList texts;
    QComboBox* list = filterList(dialog);
    for (int row = 0; list && row < list->count(); ++row)
        texts << list->itemText(row);
    return texts;
}

// The names the dialog's list shows, sorted. The folder is read and filtered
// in the background: waits (a while) for `expected` to show.
inline QStringList listedNames(QFileDialog& dialog, const QStringList& expected)
{
    auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
    if (!view)
        return {QStringLiteral("no list")};
    const auto names = [view] {
        QStringList result;
        const QAbstractItemModel* model = view->model();
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row)
            result << model->index(row, 0, view->rootIndex()).data().toString();
        result.sort();
        return result;
    };
    // The caller compares what the view lists in the end.
    static_cast<void>(QTest::qWaitFor([&] { return names() == expected; }, 3000));
    return names();
}
