/*
 * Tests that PublishRecord saves its entries to a file and loads them back, both the confirmed
 * entries and the pending ones. A pending entry is kept apart from the confirmed entry for the
 * same path until set() confirms that path. Loading a file that does not exist gives an empty
 * record, while a file that cannot be read as a record gives no record and an error text; a save
 * that cannot write also reports an error.
 */
#include "core/PublishRecord.h"

#include "TempDir.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// All nine permission bits of owner, group and others, so the check below ignores any other bits.
constexpr QFile::Permissions kOwnerAndOthers =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup |
    QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

UploadedFile uploaded(qint64 size, char digit, const QDateTime& time)
{
    // The second member is 64 copies of one character, and size is passed twice.
    return UploadedFile{size, QByteArray(64, digit), size, time};
}

TEST(PublishRecordTest, SavesAndLoadsEveryEntry)
{
    TempDir dir;
    // The folder "publish" does not exist yet, so save must create it; FileOf names the file after
    // the site, as site.json.
    const QString path = PublishRecord::FileOf(dir.path(QStringLiteral("publish")), "site");
    PublishRecord record;
    record.set(QStringLiteral("/www/index.html"),
               uploaded(10, 'a', QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC)));
    record.set(QStringLiteral("/www/画像.png"), uploaded(0, 'b', QDateTime()));
    ASSERT_TRUE(record.save(path));
    // The saved file is readable and writable by the owner only.
    EXPECT_EQ(QFileInfo(path).permissions() & kOwnerAndOthers,
              QFile::ReadOwner | QFile::WriteOwner);

    const auto back = PublishRecord::Load(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->files(), record.files());
    EXPECT_FALSE(back->find(QStringLiteral("/www/other.html")));
    // Nothing but the record is left in the folder.
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("site.json")});
}

TEST(PublishRecordTest, KeepsAPendingEntryUntilThePathIsSet)
{
    TempDir dir;
    const QString path = dir.path(QStringLiteral("site.json"));
    const UploadedFile sent = uploaded(10, 'a', QDateTime(QDate(2026, 1, 2), QTime(3, 4), Qt::UTC));
    const UploadedFile renaming =
        uploaded(12, 'b', QDateTime(QDate(2026, 2, 3), QTime(4, 5), Qt::UTC));
    PublishRecord record;
    record.set(QStringLiteral("/www/a.png"), sent);
    // One pending entry is for a path that also has a confirmed entry, the other for a path with
    // none.
    record.setPending(QStringLiteral("/www/a.png"), renaming);
    record.setPending(QStringLiteral("/www/new.png"), sent);
    ASSERT_TRUE(record.save(path));

    auto back = PublishRecord::Load(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->find(QStringLiteral("/www/a.png")), sent);
    EXPECT_EQ(back->findPending(QStringLiteral("/www/a.png")), renaming);
    EXPECT_EQ(back->findPending(QStringLiteral("/www/new.png")), sent);
    EXPECT_FALSE(back->find(QStringLiteral("/www/new.png")));

    // Confirming a path drops its pending entry and leaves the pending entries of other paths.
    back->set(QStringLiteral("/www/a.png"), renaming);
    EXPECT_FALSE(back->findPending(QStringLiteral("/www/a.png")));
    EXPECT_EQ(back->findPending(QStringLiteral("/www/new.png")), sent);

    // A record without pending entries has no such key at all.
    PublishRecord plain;
    plain.set(QStringLiteral("/www/a.png"), sent);
    ASSERT_TRUE(plain.save(path));
    EXPECT_FALSE(TempDir::read(path).contains("pending"));
}

TEST(PublishRecordTest, AMissingFileIsAnEmptyRecordAndABrokenOneAnError)
{
    TempDir dir;
    const auto empty = PublishRecord::Load(dir.path(QStringLiteral("none.json")));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->files().isEmpty());

    for (const char* text : {"{", "[]", R"({"files":{"/a":{"size":1,"sha256":"short"}}})",
                             R"({"files":{},"pending":{"/a":{"size":-1}}})"}) {
        const QString path = dir.write(QStringLiteral("broken.json"), text);
        QString error;
        EXPECT_FALSE(PublishRecord::Load(path, &error)) << text;
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(PublishRecordTest, ASaveThatCannotWriteSaysSo)
{
    TempDir dir;
    const QString notAFolder = dir.write(QStringLiteral("file"), "x");
    PublishRecord record;
    record.set(QStringLiteral("/a"), uploaded(1, 'c', QDateTime()));
    QString error;
    EXPECT_FALSE(record.save(notAFolder + QStringLiteral("/site.json"), &error));
    EXPECT_FALSE(error.isEmpty());
    // The file in the way is left with the bytes it had.
    EXPECT_EQ(TempDir::read(notAFolder), "x");
}

} // namespace
