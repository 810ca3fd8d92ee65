/*
 * Checks ArticleHoldsText, which says whether an article holds anything beyond what NewProject
 * puts in a fresh project. Each row makes one change to a freshly created project and names the
 * answer it expects. The loop rebuilds vars and fields for every row, so no change leaks into the
 * next. It also first asserts that NewProject set the updated date to today, the value a row's
 * date must differ from to count.
 */
#include "core/ArticleContent.h"
#include "core/MemoryArticleFields.h"
#include "core/ProjectRoutines.h"

#include "platform/Dates.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

const QString kHead = QStringLiteral("<HTML><HEAD>\r\n<TITLE></TITLE></HEAD>\r\n<BODY>\r\n");
const QString kTail = QStringLiteral("</BODY></HTML>");

TEST(ArticleContent, TellsWrittenWorkFromWhatANewProjectHolds)
{
    // Each row has a trace name, a change applied after NewProject, and the answer
    // ArticleHoldsText must give.
    const struct Row {
        const char* name;
        std::function<void(MemoryArticleFields&)> change;
        bool holdsText;
    } rows[] = {
        {"a new project", [](MemoryArticleFields&) {}, false},
        {"a title", [](auto& f) { f.setText(ArticleText::Title, QStringLiteral("桜")); }, true},
        {"blanks only", [](auto& f) { f.setText(ArticleText::Title, QStringLiteral(" \t")); },
         false},
        {"a date", [](auto& f) { f.setText(ArticleText::Date, QStringLiteral("2024/4/1")); }, true},
        {"an author", [](auto& f) { f.setText(ArticleText::WrittenBy, QStringLiteral("花子")); },
         true},
        {"another updated date",
         [](auto& f) { f.setText(ArticleText::DateUpdated, QStringLiteral("2001/01/01")); }, true},
        {"no updated date", [](auto& f) { f.setText(ArticleText::DateUpdated, QString()); }, false},
        {"a picture", [](auto& f) { f.setImageField(2, ImageField::Src, QStringLiteral("a.png")); },
         true},
        {"a picture's link",
         [](auto& f) { f.setImageField(3, ImageField::Link, QStringLiteral("b.html")); }, true},
        {"a border", [](auto& f) { f.setImageField(1, ImageField::Border, QStringLiteral("2")); },
         true},
        {"a body with text",
         [](auto& f) {
             f.setDocumentHTML(ArticlePart::Body, kHead + QStringLiteral("<P>本文</P>") + kTail);
         },
         true},
        {"a footer of empty paragraphs and breaks",
         [](auto& f) {
             // A paragraph of only &nbsp; and one of only BR hold no text, so this footer counts
             // as empty.
             f.setDocumentHTML(ArticlePart::Footer,
                               kHead + QStringLiteral("<P>&nbsp;</P>\r\n<P><BR></P>") + kTail);
         },
         false},
        {"a header with a picture only",
         [](auto& f) {
             // A picture alone counts as content even with no text around it.
             f.setDocumentHTML(ArticlePart::Header,
                               kHead + QStringLiteral("<P><IMG src=\"a.png\"></P>") + kTail);
         },
         true},
        {"a title element's text is not the article",
         [](auto& f) {
             // Text in the TITLE element inside HEAD is not counted, and the only paragraph holds
             // &nbsp;, so the answer is false.
             f.setDocumentHTML(ArticlePart::Body,
                               QStringLiteral("<HTML><HEAD><TITLE>題</TITLE></HEAD><BODY><P>&nbsp;"
                                              "</P></BODY></HTML>"));
         },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        basVariables vars;
        MemoryArticleFields fields;
        NewProject(vars, fields);
        // Today's date is what a new project holds. The "another updated date" row counts because
        // 2001/01/01 differs from it, while clearing the date gives false.
        ASSERT_EQ(fields.text(ArticleText::DateUpdated), Dates::todayShort());
        row.change(fields);
        EXPECT_EQ(ArticleHoldsText(fields), row.holdsText);
    }
}

} // namespace
