// A project far larger than any real one opens and saves whole.
#include "ProjectSamples.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"
#include "core/ProjectRoutines.h"
#include "core/basIOPoject.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace ProjectSamples;

namespace {

TEST(LargeProject, FiftyMegabyteBodySavesOpensAndSavesAgainUnchanged)
{
    TempDir dir;
    basVariables vars;
    MemoryArticleFields fields;
    fillArticle(vars, fields);
    // 50 MB in the file: each line is 100 bytes in code page 932.
    const QString line = QStringLiteral("<P>") + QString(46, QChar(u'桜')) + QStringLiteral("</P>");
    // 500,000 lines, each of 46 two-byte characters plus seven bytes of tags and a CR LF, come to
    // more than 50,000,000 bytes once encoded, which the size check below demands.
    QString body = QStringLiteral("<HTML><HEAD>\r\n<TITLE></TITLE></HEAD>\r\n<BODY>\r\n");
    body.reserve(26'000'000);
    for (int i = 0; i < 500'000; ++i)
        body += line + QStringLiteral("\r\n");
    body += QStringLiteral("</BODY></HTML>");
    fields.setDocumentHTML(ArticlePart::Body, body);
    vars.strProjectFile = dir.path(QStringLiteral("large.fvp"));

    ASSERT_EQ(basIOPoject::WriteProjectFile(vars, fields), 0);
    const qint64 size = QFile(vars.strProjectFile).size();
    EXPECT_GT(size, 50'000'000);

    basVariables opened;
    MemoryArticleFields openedFields;
    ScriptedMessageBoxes messages;
    opened.strProjectFile = vars.strProjectFile;
    // Opens the file as the Open command does, with the article cleared before the read.
    ClearArticle(opened, openedFields);
    ASSERT_EQ(basIOPoject::ReadProjectFile(opened, openedFields, messages), 0);
    EXPECT_EQ(openedFields.statusText, QStringLiteral("読み込み完了"));
    // EXPECT_TRUE on == keeps a failure from printing both huge bodies.
    EXPECT_TRUE(openedFields.documentHTML(ArticlePart::Body) == body);
    EXPECT_EQ(openedFields.text(ArticleText::Title), fields.text(ArticleText::Title));
    EXPECT_EQ(opened.document.strProjectName, vars.document.strProjectName);

    // Read pictures reach the fields only through LoadImageSlots, as after an Open, so the second
    // save starts from the same state as the first.
    LoadImageSlots(opened, openedFields);
    opened.strProjectFile = dir.path(QStringLiteral("again.fvp"));
    ASSERT_EQ(basIOPoject::WriteProjectFile(opened, openedFields), 0);
    // Byte equality of the two saves shows that nothing in 50 MB was lost or changed by the read.
    EXPECT_TRUE(TempDir::read(opened.strProjectFile) == TempDir::read(vars.strProjectFile));
}

} // namespace
