#pragma once

#include "ArticleFields.h"
#include "basVariables.h"

// Routines that reset the project or show it in the window, written against
// ArticleFields so the main window and the batch builder share them.

// Resets to a new, unsaved project named "新規プロジェクト".
void NewProject(basVariables& vars, ArticleFields& fields);
// Empties the article fields and the picture slots.
void ClearArticle(basVariables& vars, ArticleFields& fields);
// Window caption, field labels, tab captions and the authors menu caption.
void ShowSectionNames(const basVariables& vars, ArticleFields& fields);
// Copies the three picture records into the picture fields.
void LoadImageSlots(const basVariables& vars, ArticleFields& fields);
// Refills the author list from strWrittenByList; the edit text is kept.
void FillAuthorCombo(const basVariables& vars, ArticleFields& fields);
// Brings the check marks of the two save options into line with the document.
void ShowSaveOptionMarks(const basVariables& vars, ArticleFields& fields);
// The caption of the authors-list menu item: the section's name and "の設定".
QString WrittenByMenuCaption(const ProjectDocument& doc);
// The title the page gets: in title mode 1 the prefix, the article title and
// the suffix; otherwise the project's own page title.
QString HTMLPageTitle(const ProjectDocument& doc, const ArticleView& article);
// Keeps that title as the project's page title (so the project file holds it).
void MakeHTMLPageTitle(basVariables& vars, const ArticleView& fields);
