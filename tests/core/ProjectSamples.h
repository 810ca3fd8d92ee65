#pragma once

#include "core/MemoryArticleFields.h"
#include "core/basVariables.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Project states matching the golden files in tests/fixtures/project, and
// small helpers for building and inspecting project files in tests.
namespace ProjectSamples {

QString fixturePath(const QString& name);
QByteArray fixture(const QString& name);

// The state of article.fvp: article kept, page path kept, a multi-line
// description, an empty author entry.
void fillArticle(basVariables& vars, MemoryArticleFields& fields);
// The state of page_path_not_kept.fvp: no article, page path not kept.
void fillPagePathNotKept(basVariables& vars);

// The lines as a code page 932 file, CR LF after each.
QByteArray fileBytes(const QStringList& lines);
// A project file: the header lines, then the given lines.
QByteArray projectBytes(const QStringList& lines);
// The lines of a code page 932 file written with CR LF endings.
QStringList fileLines(const QByteArray& bytes);

} // namespace ProjectSamples
