// A template read once gives every page the bytes reading it again would,
// and the cache reads it again once it changes.
#include "page/TemplateCache.h"
#include "page/basExportAsHTML.h"

#include "core/MemoryArticleFields.h"
#include "platform/TextEncoding.h"

#include "TempDir.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using basExportAsHTML::ExportAsHTML;
using basExportAsHTML::MergeFailure;

namespace {

class PreparedMerge : public ::testing::Test {
protected:
    PreparedMerge()
    {
        vars.document.setDefaultSectionNames();
        // "[タイトル][筆者]" holds three placeholders that overlap.
        vars.document.strSecSubTitle = QStringLiteral("タイトル][筆者");
        vars.document.strHTMLPageTitle = QStringLiteral("春の記事");
        fields.setText(ArticleText::Title, QStringLiteral("桜 ～ 髙橋"));
        fields.setText(ArticleText::WrittenBy, QStringLiteral("山田"));
        fields.setDocumentHTML(ArticlePart::Body,
                               QStringLiteral("<HTML><HEAD>\r\n<TITLE></TITLE></HEAD>\r\n<BODY>\r\n"
                                              "<P>一😀</P>\r\n<P>二 é</P></BODY></HTML>"));
    }

    TempDir dir;
    basVariables vars;
    MemoryArticleFields fields;
};

struct TemplateCase {
    const char* name;
    QByteArray bytes;

    friend void PrintTo(const TemplateCase& c, std::ostream* os) { *os << c.name; }
};

class SameAsReadingNow : public PreparedMerge,
                         public ::testing::WithParamInterface<TemplateCase> {};

TEST_P(SameAsReadingNow, PageAndFailure)
{
    // The template is written as raw bytes and never re-encoded, so each case reaches both merge
    // paths exactly as its bytes were built.
    const QString templatePath = dir.write(QStringLiteral("tpl.html"), GetParam().bytes);
    const QString directPage = dir.path(QStringLiteral("direct.html"));
    const QString preparedPage = dir.path(QStringLiteral("prepared.html"));

    MergeFailure direct;
    const qint32 directLines = ExportAsHTML(templatePath, directPage, vars, fields, direct);
    // Every case must prepare, including the zero-byte template, or the rest of the comparison is
    // skipped.
    const std::optional<PreparedTemplate> prepared = PrepareTemplate(templatePath);
    ASSERT_TRUE(prepared);
    MergeFailure viaPrepared;
    // The prepared template must give the same returned count as the file path. The check tests
    // treat a negative count as a failed merge.
    EXPECT_EQ(ExportAsHTML(*prepared, preparedPage, vars, fields, viaPrepared), directLines);
    EXPECT_EQ(viaPrepared.kind, direct.kind);
    EXPECT_EQ(viaPrepared.line, direct.line);
    // Whether a page file exists is compared before its bytes, so a failure that leaves no page on
    // one path but a page on the other is caught.
    EXPECT_EQ(QFile::exists(preparedPage), QFile::exists(directPage));
    EXPECT_EQ(TempDir::read(preparedPage), TempDir::read(directPage));
}

// The title and author placeholders are kept apart by "</H1>", so the fixture's subtitle cannot
// match here. Only the overlap_on_line_2 case puts them side by side, on its second line.
const QString kTemplate =
    QStringLiteral("<HTML><HEAD><TITLE>サイト</TITLE></HEAD>\r\n"
                   "<BODY><H1>[タイトル]</H1>[筆者]\r\n[本文]\r\n</BODY></HTML>");

// The last argument names each generated test after its case label. That is why the labels use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    TemplateCache, SameAsReadingNow,
    ::testing::Values(
        TemplateCase{"cp932", encodeText(kTemplate, TextEncoding::Cp932)},
        TemplateCase{"utf8_with_byte_order_mark",
                     QByteArray("\xEF\xBB\xBF") + encodeText(kTemplate, TextEncoding::Utf8)},
        TemplateCase{"lf_line_ends_without_last_one",
                     encodeText(QStringLiteral("<P>[本文]</P>\nend"), TextEncoding::Utf8)},
        TemplateCase{"empty", QByteArray()},
        TemplateCase{"euc_jp_with_an_undefined_pair_before_an_item",
                     encodeText(QStringLiteral("<meta charset=euc-jp>\r\n") + kTemplate +
                                    QStringLiteral("\r\n"),
                                TextEncoding::EucJp) +
                         "\xa9\xa1" + encodeText(QStringLiteral("[筆者]"), TextEncoding::EucJp)},
        TemplateCase{"overlap_on_line_2",
                     encodeText(QStringLiteral("ok\r\n<H1>[タイトル][筆者]</H1>\r\n"),
                                TextEncoding::Cp932)}),
    [](const auto& info) { return std::string(info.param.name); });

// get hands out a shared pointer to a prepared template. The same pointer on a repeat call shows
// that no second reading took place.
TEST(TemplateCache, ReadsATemplateOnceUntilItChanges)
{
    TempDir dir;
    const QString path = dir.write(QStringLiteral("tpl.html"), "first\r\n");
    TemplateCache cache;
    const auto first = cache.get(path);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->lines, QStringList{QStringLiteral("first")});
    // This compares pointers, not contents: the cached object itself must come back.
    EXPECT_EQ(cache.get(path), first);

    // Same size, an older time: still a different file to the cache.
    dir.write(QStringLiteral("tpl.html"), "again\r\n");
    // The file must be open for setFileTime to work. It is closed again before get, so the cache
    // sees the final time and contents.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::fromSecsSinceEpoch(1'000'000'000),
                                 QFileDevice::FileModificationTime));
    file.close();
    // The new reading replaces the cached entry. first stays usable because callers share
    // ownership of the object.
    const auto second = cache.get(path);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->lines, QStringList{QStringLiteral("again")});

    // A missing file and a directory both give an empty pointer, and nothing is cached for either.
    EXPECT_FALSE(cache.get(dir.path(QStringLiteral("missing.html"))));
    EXPECT_FALSE(cache.get(dir.path()));
}

// Each line is 100 bytes. The loop stops once the buffer reaches kMaxBytes, so it may pass the
// limit by up to 99 bytes. left() then trims a copy to exactly kMaxBytes, even mid-line, to test
// the inclusive edge.
TEST(TemplateCache, KeepsNoTemplateBiggerThanItsLimit)
{
    TempDir dir;
    QByteArray line(99, 'x');
    line += "\n";
    QByteArray bytes;
    while (bytes.size() < TemplateCache::kMaxBytes)
        bytes += line;
    const QString limit =
        dir.write(QStringLiteral("limit.html"), bytes.left(TemplateCache::kMaxBytes));
    // The buffer already holds at least kMaxBytes before one more line is added, so this file is
    // at least 100 bytes over the limit.
    const QString over = dir.write(QStringLiteral("over.html"), bytes + line);
    TemplateCache cache;
    EXPECT_TRUE(cache.get(limit));
    // The merge reads a bigger one itself, line by line.
    EXPECT_FALSE(cache.get(over));
}

// Eight threads ask an empty cache for the same path at once. They must all get one pointer, so
// misses that happen together must not each build their own object.
TEST(TemplateCache, ThreadsAskingAtOnceShareOneReading)
{
    TempDir dir;
    const QString path = dir.write(QStringLiteral("tpl.html"), "<P>[本文]</P>\r\n");
    TemplateCache cache;
    // Each thread writes only its own slot, so no lock is needed. join makes every write visible
    // before the pointers are compared.
    std::vector<std::shared_ptr<const PreparedTemplate>> got(8);
    std::vector<std::thread> threads;
    for (auto& slot : got)
        threads.emplace_back([&cache, &path, &slot] { slot = cache.get(path); });
    for (auto& thread : threads)
        thread.join();
    ASSERT_TRUE(got.front());
    for (const auto& one : got)
        EXPECT_EQ(one, got.front());
}

} // namespace
