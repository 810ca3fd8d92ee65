// The text writer on a full disk and in a read-only folder.
#include "FailureInjection.h"
#include "TempDir.h"
#include "platform/TextFile.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// One full-disk scenario, named for the test output; limit and bytes are chosen so the write fails
// either inside the buffer or while writing.
struct FullDiskCase {
    const char* name;
    TextLineWriter::Commit mode;
    rlim_t limit;    // bytes the disk takes
    qsizetype bytes; // bytes written
};

class FullDisk : public ::testing::TestWithParam<FullDiskCase> {};

// A text that fits into the file's write buffer fails only when the buffer is
// written out at commit: the failure must still be noticed there.
TEST_P(FullDisk, CommitFailsAndTheOldFileStays)
{
    const FullDiskCase& c = GetParam();
    TempDir dir;
    const QString file = dir.write(QStringLiteral("out.txt"), "old\r\n");
    bool committed = true;
    {
        // Scoped to this block, so the limit is lifted before the old file is read back; applied()
        // stops the test where the limit cannot be set.
        FileSizeLimit limit(c.limit);
        ASSERT_TRUE(limit.applied());
        TextLineWriter writer;
        ASSERT_TRUE(writer.open(file, c.mode));
        // The result of writeLine is not checked, since in the small cases the text may still be
        // buffered; only commit is required to fail.
        writer.writeLine(QString(c.bytes, QLatin1Char('x')));
        committed = writer.commit();
    }
    EXPECT_FALSE(committed);
    // Direct writes into the target itself, so only the atomic modes are held to keeping the old
    // content and leaving no temporary file; Hidden also catches dot-named leftovers.
    if (c.mode != TextLineWriter::Commit::Direct) {
        EXPECT_EQ(TempDir::read(file), QByteArray("old\r\n"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("out.txt")});
    }
}

// The small cases (100 characters against a 16-byte limit) fail only at commit, and the large ones
// (200 KiB against 64 KiB) fail during writing; AtomicSwapped and Direct run only the small case.
INSTANTIATE_TEST_SUITE_P(
    TextLineWriter, FullDisk,
    ::testing::Values(
        FullDiskCase{"synced_small", TextLineWriter::Commit::Atomic, 16, 100},
        FullDiskCase{"synced_large", TextLineWriter::Commit::Atomic, 64 * 1024, 200 * 1024},
        FullDiskCase{"unsynced_small", TextLineWriter::Commit::AtomicUnsynced, 16, 100},
        FullDiskCase{"unsynced_large", TextLineWriter::Commit::AtomicUnsynced, 64 * 1024,
                     200 * 1024},
        FullDiskCase{"swapped_small", TextLineWriter::Commit::AtomicSwapped, 16, 100},
        FullDiskCase{"direct_small", TextLineWriter::Commit::Direct, 16, 100}),
    [](const auto& info) { return std::string(info.param.name); });

// For each atomic mode, open fails in a read-only folder even though the file itself is writable;
// writeLine and commit then fail too, and the old content stays.
TEST(TextLineWriter, ReadOnlyFolderRefusesTheAtomicWriterAndKeepsTheOldFile)
{
    for (auto mode : {TextLineWriter::Commit::Atomic, TextLineWriter::Commit::AtomicUnsynced,
                      TextLineWriter::Commit::AtomicSwapped}) {
        TempDir dir;
        const QString file = dir.write(QStringLiteral("out.txt"), "old\r\n");
        ReadOnlyFolder readOnly(dir.path());
        ASSERT_TRUE(readOnly.applied());
        TextLineWriter writer;
        EXPECT_FALSE(writer.open(file, mode));
        EXPECT_FALSE(writer.writeLine(QStringLiteral("new")));
        EXPECT_FALSE(writer.commit());
        EXPECT_EQ(TempDir::read(file), QByteArray("old\r\n"));
    }
}

} // namespace
