#pragma once

class ArticleView;

// True when the article holds anything the user wrote or chose: a field that
// differs from what a new project puts there (the updated date of a new
// project is today's), a rich-text part with text or a picture, or a
// picture slot with a file, a text or a border.
bool ArticleHoldsText(const ArticleView& fields);
