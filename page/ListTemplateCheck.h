#pragma once

#include "TemplateCheck.h"

// The template check of a list page's template: the same reading as a page
// template's check, with the list's placeholders and block markers as its
// placeholders, and the block's structure checked.
namespace TemplateCheck {

TemplateReport CheckListTemplate(const QString& path, const ProblemSink& report,
                                 const EncodingSink& opened = {});

// The list's placeholders by the section rows the check reports them under.
ProjectDocument ListPlaceholderNames();

} // namespace TemplateCheck
