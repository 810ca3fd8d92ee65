#pragma once

#include "core/ArticleFields.h"

#include <QStringList>

// Writes lines to an export file with the status texts of an export:
// "書き出し中..." while writing, "書き出し完了" or "書き出しエラー" after. The
// file is replaced only when every line was written. 0 on success, -1 on failure.
int WriteExportFile(const QString& path, const QStringList& lines, ArticleFields& fields);
