/*
 * Checks the line reader, the line writer and the CP932 and UTF-8 conversion they use. Reader
 * tests write bytes into a temporary folder and read them back through readAllLines, covering line
 * endings, chunk boundaries, long and growing files, byte-order marks and paths that are not
 * ordinary files. Writer tests check CRLF output, that the atomic modes replace the target only at
 * commit while keeping permissions and following links, and their failure cases. Encoding tests
 * compare encodeText, decodeText and the reusable TextCodec against fixed pairs, the full single-
 * and double-byte ranges and the converter's own output.
 */
#include "platform/TextFile.h"
#include "platform/TextEncoding.h"

#include "CharacterCases.h"
#include "TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Loops on atEnd and then requires one more readLine to fail, so a reader that reports its end too
// late, or keeps returning lines after it, is caught; the encoding defaults to CP932.
QStringList readAllLines(const QString& file, TextEncoding encoding = TextEncoding::Cp932)
{
    TextLineReader reader(encoding);
    EXPECT_TRUE(reader.open(file));
    QStringList lines;
    QString line;
    while (!reader.atEnd()) {
        EXPECT_TRUE(reader.readLine(line));
        lines << line;
    }
    EXPECT_FALSE(reader.readLine(line));
    return lines;
}

// One line-ending input: the raw bytes and the lines the reader must return for them.
struct LineEndCase {
    const char* name;
    QByteArray bytes;
    QStringList lines;
};

class LineEnds : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(LineEnds, SplitsAsTheReaderPromises)
{
    TempDir dir;
    const QString file = dir.write(QStringLiteral("f.txt"), GetParam().bytes);
    EXPECT_EQ(readAllLines(file), GetParam().lines);
}

// CRLF, lone LF and lone CR each end a line; a last line without an ending still counts, and a
// trailing ending adds no empty line. LF followed by CR is two endings, so an empty line appears
// between a and b.
INSTANTIATE_TEST_SUITE_P(
    TextLineReader, LineEnds,
    ::testing::Values(
        LineEndCase{"empty_file", "", {}}, LineEndCase{"crlf", "a\r\nb\r\n", {"a", "b"}},
        LineEndCase{"last_line_without_ending", "a\r\nb", {"a", "b"}},
        LineEndCase{"lone_lf", "a\nb\n", {"a", "b"}}, LineEndCase{"lone_cr", "a\rb\r", {"a", "b"}},
        LineEndCase{"mixed", "a\r\n\nb\r\rc", {"a", "", "b", "", "c"}},
        LineEndCase{"empty_lines", "\r\n\r\n", {"", ""}},
        LineEndCase{"lf_cr_is_two_ends", "a\n\rb", {"a", "", "b"}},
        LineEndCase{"cp932_text", "\x93\xfa\x95\x74\r\n\x96\x7b\x95\xb6", {"日付", "本文"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextLineReader, CrLfSplitAcrossTheReadBufferIsOneLineEnd)
{
    // Put the CR as the last byte of the first 64 KiB chunk.
    QByteArray bytes(65535, 'x');
    // The 65535 x's fill all but the last byte of the chunk, so the CR is that byte and its LF
    // starts the next chunk; treating them as two endings would add an empty line and make the
    // count 3.
    bytes += "\r\nnext\r\n";
    TempDir dir;
    const QStringList lines = readAllLines(dir.write(QStringLiteral("f.txt"), bytes));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].size(), 65535);
    EXPECT_EQ(lines[1], QStringLiteral("next"));
}

// A 5 MiB line spans many 64 KiB chunks, so it must be assembled across reads rather than cut at a
// buffer size.
TEST(TextLineReader, LongLineIsReadWhole)
{
    const QByteArray longLine(5 * 1024 * 1024, 'a');
    TempDir dir;
    const QStringList lines = readAllLines(dir.write(QStringLiteral("f.txt"), longLine + "\r\nb"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].size(), longLine.size());
}

// Each refused path must fail at open, set hasError and then make readLine fail, rather than look
// like an empty file.
TEST(TextLineReader, OpensOnlyOrdinaryFiles)
{
    TempDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    // A pipe nobody writes to would block an ordinary open for ever.
    const QString fifo = dir.path(QStringLiteral("fifo"));
    // A FIFO with owner read and write only; nothing ever writes to it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        const char* name;
        QString path;
    } refused[] = {
        {"missing", dir.path(QStringLiteral("missing.txt"))},
        {"empty path", QString()},
        {"folder", dir.path(QStringLiteral("folder"))},
        {"pipe", fifo},
        {"device", QStringLiteral("/dev/zero")},
    };
    for (const auto& c : refused) {
        TextLineReader reader;
        EXPECT_FALSE(reader.open(c.path)) << c.name;
        EXPECT_TRUE(reader.hasError()) << c.name;
        QString line;
        EXPECT_FALSE(reader.readLine(line)) << c.name;
    }

    // A link is followed to the file it points to.
    const QString file = dir.write(QStringLiteral("file.txt"), "a\r\nb");
    const QString link = dir.path(QStringLiteral("link.txt"));
    ASSERT_TRUE(QFile::link(file, link));
    // The link is read through to its target, giving the target's two lines.
    EXPECT_EQ(readAllLines(link), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

// The reader takes the file in chunks of 64 KiB and learns of the end from a
// read that gives less: a file ending on or next to a chunk's end is read to
// its last byte, and a CR there is a line end of its own.
TEST(TextLineReader, FilesEndingAroundAChunkEndAreReadWhole)
{
    const qsizetype chunk = 64 * 1024;
    // Sizes put the last byte one before, on and one after the first chunk end, and on the second;
    // at 65536 the first read is full, and only the next, shorter read shows the end.
    for (const qsizetype size : {chunk - 1, chunk, chunk + 1, 2 * chunk}) {
        TempDir dir;
        const QByteArray bytes = QByteArray(size - 1, 'a') + 'b';
        EXPECT_EQ(readAllLines(dir.write(QStringLiteral("f.txt"), bytes)),
                  QStringList{QString::fromLatin1(bytes)})
            << size;
        // The final CR is the ending of the one line, so the expected line drops it and no empty
        // line follows.
        const QByteArray endsInCr = QByteArray(size - 1, 'a') + '\r';
        EXPECT_EQ(readAllLines(dir.write(QStringLiteral("cr.txt"), endsInCr)),
                  QStringList{QString(size - 1, QLatin1Char('a'))})
            << size;
    }
}

// The first read asks for the size the file had when it was opened, plus one
// byte to see its end: text added after opening is still read.
TEST(TextLineReader, FileGrownAfterOpeningIsReadToItsEnd)
{
    TempDir dir;
    const QString path = dir.write(QStringLiteral("f.txt"), "first\r\n");
    TextLineReader reader;
    ASSERT_TRUE(reader.open(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    // The 100 KiB added reaches far past the opening size plus one byte, so the reader must keep
    // reading until a read comes back short.
    const QByteArray added = "second\r\n" + QByteArray(100 * 1024, 'x');
    ASSERT_EQ(file.write(added), added.size());
    file.close();
    QStringList lines;
    QString line;
    // Loops on readLine alone, so the end must be signalled by readLine returning false without
    // hasError being set.
    while (reader.readLine(line))
        lines << line;
    EXPECT_FALSE(reader.hasError());
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1], QStringLiteral("second"));
    EXPECT_EQ(lines[2].size(), 100 * 1024);
}

TEST(TextLineReader, Utf8ReaderSkipsByteOrderMark)
{
    TempDir dir;
    // The three leading bytes are a UTF-8 byte-order mark; they must not appear in the first line
    // and are reported by hadByteOrderMark.
    const QString file = dir.write(QStringLiteral("u.txt"), "\xEF\xBB\xBF\xE6\x97\xA5\r\nx");
    TextLineReader reader(TextEncoding::Utf8);
    ASSERT_TRUE(reader.open(file));
    QString line;
    ASSERT_TRUE(reader.readLine(line));
    EXPECT_EQ(line, QStringLiteral("日"));
    EXPECT_TRUE(reader.hadByteOrderMark());
}

// write adds text without an ending, and the following writeLine(QString()) ends that same line,
// so a, not an empty line, sits between the others; the expected bytes show the default writer
// encodes as CP932.
TEST(TextLineWriter, WritesCrLfAfterEveryLine)
{
    TempDir dir;
    const QString file = dir.path(QStringLiteral("out.txt"));
    TextLineWriter writer;
    ASSERT_TRUE(writer.open(file));
    writer.writeLine(QStringLiteral("日付"));
    writer.write(QStringLiteral("a"));
    writer.writeLine(QString());
    writer.writeLine(QStringLiteral("b"));
    ASSERT_TRUE(writer.commit());
    EXPECT_EQ(TempDir::read(file), QByteArray("\x93\xfa\x95\x74\r\na\r\nb\r\n"));
}

// open with no mode already leaves the target untouched until commit, and dropping the writer
// abandons the new text.
TEST(TextLineWriter, AtomicWriterKeepsOldFileUntilCommit)
{
    TempDir dir;
    const QString file = dir.write(QStringLiteral("out.txt"), "old\r\n");
    {
        TextLineWriter writer;
        ASSERT_TRUE(writer.open(file));
        writer.writeLine(QStringLiteral("new"));
        EXPECT_EQ(TempDir::read(file), QByteArray("old\r\n"));
        // Destroyed without commit: the write is abandoned.
    }
    EXPECT_EQ(TempDir::read(file), QByteArray("old\r\n"));
}

// What both atomic modes promise.
class AtomicWriter : public ::testing::TestWithParam<TextLineWriter::Commit> {
protected:
    // Hidden and System entries are listed too, so a dot-named leftover temporary file is counted.
    QStringList filesIn(const TempDir& dir) const
    {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
};

// Covers both outcomes: a writer dropped without commit leaves the old text and only out.txt, and
// a committed write replaces the content with no extra file.
TEST_P(AtomicWriter, ReplacesOnCommitOnlyAndLeavesNoTemporaryFile)
{
    TempDir dir;
    const QString file = dir.write(QStringLiteral("out.txt"), "old\r\n");
    {
        TextLineWriter writer;
        ASSERT_TRUE(writer.open(file, GetParam()));
        writer.writeLine(QStringLiteral("abandoned"));
        EXPECT_EQ(TempDir::read(file), QByteArray("old\r\n"));
    }
    EXPECT_EQ(TempDir::read(file), QByteArray("old\r\n"));
    EXPECT_EQ(filesIn(dir), QStringList{QStringLiteral("out.txt")});

    TextLineWriter writer;
    ASSERT_TRUE(writer.open(file, GetParam()));
    writer.writeLine(QStringLiteral("日付"));
    EXPECT_TRUE(writer.commit());
    EXPECT_EQ(TempDir::read(file), QByteArray("\x93\xfa\x95\x74\r\n"));
    EXPECT_EQ(filesIn(dir), QStringList{QStringLiteral("out.txt")});
}

TEST_P(AtomicWriter, KeepsThePermissionsOfTheFileItReplaces)
{
    TempDir dir;
    const QString file = dir.write(QStringLiteral("out.txt"), "old");
    // Owner read and write plus group read gives the old file a mode that a replacement would only
    // have by copying it.
    ASSERT_TRUE(
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QFile::Permissions before = QFile::permissions(file);
    TextLineWriter writer;
    ASSERT_TRUE(writer.open(file, GetParam()));
    writer.writeLine(QStringLiteral("new"));
    ASSERT_TRUE(writer.commit());
    EXPECT_EQ(QFile::permissions(file), before);

    // A new file gets the permissions any new file gets.
    const QString plain = dir.write(QStringLiteral("plain.txt"), "x");
    const QString created = dir.path(QStringLiteral("created.txt"));
    TextLineWriter second;
    ASSERT_TRUE(second.open(created, GetParam()));
    ASSERT_TRUE(second.commit());
    EXPECT_EQ(QFile::permissions(created), QFile::permissions(plain));
}

// The link must stay a link while its target receives the new text, so the writer resolves the
// link before deciding what to replace.
TEST_P(AtomicWriter, ReplacesTheFileALinkPointsTo)
{
    TempDir dir;
    const QString target = dir.write(QStringLiteral("target.txt"), "old");
    const QString link = dir.path(QStringLiteral("link.txt"));
    ASSERT_TRUE(QFile::link(target, link));
    TextLineWriter writer;
    ASSERT_TRUE(writer.open(link, GetParam()));
    writer.writeLine(QStringLiteral("new"));
    ASSERT_TRUE(writer.commit());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(TempDir::read(target), QByteArray("new\r\n"));
}

// A folder put in the file's place while it was written stays where it is,
// whole, and the write fails.
TEST_P(AtomicWriter, AFolderThatTookTheNameMeanwhileStays)
{
    TempDir dir;
    const QString file = dir.write(QStringLiteral("out.txt"), "old");
    TextLineWriter writer;
    ASSERT_TRUE(writer.open(file, GetParam()));
    writer.writeLine(QStringLiteral("new"));
    // Removing the file and creating a folder with its name after open mimics another program
    // taking the name during the write.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkdir(file));
    dir.write(QStringLiteral("out.txt/kept.txt"), "kept");

    EXPECT_FALSE(writer.commit());
    EXPECT_TRUE(QFileInfo(file).isDir());
    EXPECT_EQ(TempDir::read(file + QStringLiteral("/kept.txt")), QByteArray("kept"));
    // AllEntries with Hidden shows that nothing, not even the writer's temporary file, is left
    // beside the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("out.txt")});
}

// A path in a missing folder and the folder path itself both fail at open; after a failed open,
// writeLine and commit fail as well and nothing is created.
TEST_P(AtomicWriter, FailsForMissingFolderAndForAFolder)
{
    TempDir dir;
    TextLineWriter writer;
    EXPECT_FALSE(writer.open(dir.path(QStringLiteral("no/such/out.txt")), GetParam()));
    EXPECT_FALSE(writer.writeLine(QStringLiteral("x")));
    EXPECT_FALSE(writer.commit());
    TextLineWriter second;
    EXPECT_FALSE(second.open(dir.path(), GetParam()));
    EXPECT_TRUE(filesIn(dir).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(TextLineWriter, AtomicWriter,
                         ::testing::Values(TextLineWriter::Commit::Atomic,
                                           TextLineWriter::Commit::AtomicUnsynced,
                                           TextLineWriter::Commit::AtomicSwapped),
                         [](const auto& info) {
                             // The default branch names AtomicSwapped, the only other value passed
                             // in.
                             switch (info.param) {
                             case TextLineWriter::Commit::Atomic:
                                 return std::string("synced");
                             case TextLineWriter::Commit::AtomicUnsynced:
                                 return std::string("unsynced");
                             default:
                                 return std::string("swapped");
                             }
                         });

// The same failure chain for open without a mode: open, writeLine and commit all return false.
TEST(TextLineWriter, OpenFailsInMissingFolder)
{
    TempDir dir;
    TextLineWriter writer;
    EXPECT_FALSE(writer.open(dir.path(QStringLiteral("no/such/out.txt"))));
    EXPECT_FALSE(writer.writeLine(QStringLiteral("x")));
    EXPECT_FALSE(writer.commit());
}

TEST(TextLineWriter, FullDeviceReportsFailureAndStaysADevice)
{
    // Even in atomic mode a device is written into, never replaced by a file.
    TextLineWriter writer(TextEncoding::Cp932);
    // /dev/full opens but fails every write, so the 100000 characters must make commit fail, and
    // the path must still be a device afterwards, not a regular file.
    if (!writer.open(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "/dev/full is not available";
    writer.writeLine(QString(100000, QLatin1Char('x')));
    EXPECT_FALSE(writer.commit());
    EXPECT_FALSE(QFileInfo(QStringLiteral("/dev/full")).isFile());
}

// A character and the CP932 bytes it must encode to and decode from.
struct EncodeCase {
    const char* name;
    QString text;
    QByteArray cp932;
};

class Cp932Mapping : public ::testing::TestWithParam<EncodeCase> {};

// Both directions are checked, so for these characters the mapping must be one-to-one.
TEST_P(Cp932Mapping, RoundTrips)
{
    EXPECT_EQ(encodeText(GetParam().text, TextEncoding::Cp932), GetParam().cp932);
    EXPECT_EQ(decodeText(GetParam().cp932, TextEncoding::Cp932), GetParam().text);
}

// Fixed text and byte pairs; the last row requires backslash and tilde to stay their single ASCII
// bytes.
INSTANTIATE_TEST_SUITE_P(
    Windows31J, Cp932Mapping,
    ::testing::Values(EncodeCase{"wave_dash", QStringLiteral("～"), "\x81\x60"},
                      EncodeCase{"fullwidth_minus", QStringLiteral("－"), "\x81\x7c"},
                      EncodeCase{"circled_one", QStringLiteral("①"), "\x87\x40"},
                      EncodeCase{"taka", QStringLiteral("髙"), "\xfb\xfc"},
                      EncodeCase{"halfwidth_a", QStringLiteral("ｱ"), "\xb1"},
                      EncodeCase{"ascii_backslash_tilde", QStringLiteral("\\~"), "\\~"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cp932Mapping, UnencodableCharactersFollowThePolicy)
{
    // The emoji is one character in two UTF-16 units, and é is also missing from CP932; each gives
    // one question mark or one numeric reference, not one per unit.
    const QString text = QStringLiteral("a😀é日");
    EXPECT_EQ(encodeText(text, TextEncoding::Cp932, Unencodable::QuestionMark),
              QByteArray("a??\x93\xfa"));
    EXPECT_EQ(encodeText(text, TextEncoding::Cp932, Unencodable::NumericReference),
              QByteArray("a&#128512;&#233;\x93\xfa"));
    EXPECT_FALSE(fitsCp932(text));
    EXPECT_TRUE(fitsCp932(QStringLiteral("日付①")));
}

class Cp932Characters : public ::testing::TestWithParam<CharacterCase> {};

// Best-fit pairs are written as their counterparts whatever the policy;
// anything else the code page cannot hold follows it.
TEST_P(Cp932Characters, AreWrittenAsTheirCodesOrByThePolicy)
{
    const CharacterCase& c = GetParam();
    // Each case sits between two encodable characters, so a best-fit or reference that changed or
    // swallowed a neighbour would show in the bytes.
    const QString text = QStringLiteral("前") + c.text + QStringLiteral("後");
    const QByteArray html = "\x91\x4F" + c.html + "\x8C\xE3";
    EXPECT_EQ(encodeText(text, TextEncoding::Cp932, Unencodable::NumericReference), html);
    EXPECT_EQ(TextCodec(TextEncoding::Cp932, Unencodable::NumericReference).encode(text), html);
    EXPECT_EQ(fitsCp932(text), c.fits);
    // Only characters CP932 can hold are checked under the question-mark policy and for decoding,
    // where readBack may differ from text for best-fit pairs.
    if (c.fits) {
        EXPECT_EQ(encodeText(text, TextEncoding::Cp932, Unencodable::QuestionMark), html);
        EXPECT_EQ(TextCodec(TextEncoding::Cp932).encode(text), html);
        EXPECT_EQ(decodeText(html, TextEncoding::Cp932),
                  QStringLiteral("前") + c.readBack + QStringLiteral("後"));
    }
}

INSTANTIATE_TEST_SUITE_P(Windows31J, Cp932Characters, ::testing::ValuesIn(characterCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Cp932Mapping, EveryDecodableDoubleByteSequenceRoundTrips)
{
    int checked = 0;
    // Builds every pair with a lead of 81 to FC outside A0 to DF and a trail of 40 to FC except
    // 7F, keeps those that decode to exactly one character without error, and requires encoding
    // and decoding that character to return it.
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead >= 0xA0 && lead <= 0xDF)
            continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F)
                continue;
            QByteArray bytes;
            bytes.append(char(lead)).append(char(trail));
            // A new Stateless decoder per pair keeps an incomplete or invalid pair from affecting
            // the next one.
            QStringDecoder decoder("windows-31j", QStringConverter::Flag::Stateless);
            const QString text = decoder.decode(bytes);
            if (decoder.hasError() || text.contains(QChar(0xFFFD)) || text.size() != 1)
                continue;
            const QByteArray back = encodeText(text, TextEncoding::Cp932);
            // Duplicated code points (NEC and IBM extensions) encode to one
            // preferred form; that form must decode to the same character.
            EXPECT_EQ(decodeText(back, TextEncoding::Cp932), text)
                << "bytes " << std::hex << lead << trail;
            ++checked;
        }
    }
    // The lower bound keeps the test from passing if the decoder turned down nearly every pair and
    // the loop checked almost nothing.
    EXPECT_GT(checked, 7000);
}

TEST(Cp932Mapping, EverySingleByteRoundTrips)
{
    for (int byte = 0; byte < 0x100; ++byte) {
        // Skips 80, A0, 81 to 9F and E0 and above; every remaining byte must decode and encode
        // back to itself.
        if ((byte >= 0x81 && byte <= 0x9F) || byte >= 0xE0 || byte == 0x80 || byte == 0xA0)
            continue;
        const QByteArray bytes(1, char(byte));
        const QString text = decodeText(bytes, TextEncoding::Cp932);
        EXPECT_EQ(encodeText(text, TextEncoding::Cp932), bytes) << "byte " << byte;
    }
}

} // namespace

namespace {

TEST(TextCodec, GivesTheSameResultsAsTheFreeFunctionsAcrossCalls)
{
    // Unencodable characters and broken byte sequences between ordinary
    // text: nothing may carry over from one call to the next.
    const QList<QString> texts = {QStringLiteral("日付"),
                                  QStringLiteral("a😀é"),
                                  QStringLiteral("本文①～"),
                                  QString(),
                                  QStringLiteral("x\u0000y"),
                                  QStringLiteral("\xFEFF"),
                                  QString(QChar(0xD800)) + QStringLiteral("a")};
    // Incomplete and invalid sequences sit between valid ones, so a codec that kept leftover bytes
    // between calls would change the next result.
    const QList<QByteArray> bytes = {"\x93\xfa",     "\x93",     "ab\xff\x80",   "\x81\x60", "",
                                     "\x93\xfa\x93", "\x81\x0a", "\x87\x40\x82", "\x93\xfa"};
    for (TextEncoding encoding : {TextEncoding::Cp932, TextEncoding::Utf8}) {
        for (Unencodable policy : {Unencodable::QuestionMark, Unencodable::NumericReference}) {
            // One codec per encoding and policy serves every row in turn, which is what makes
            // leftover state visible.
            TextCodec codec(encoding, policy);
            for (const QString& text : texts)
                EXPECT_EQ(codec.encode(text), encodeText(text, encoding, policy))
                    << text.toStdString();
            for (const QByteArray& raw : bytes)
                EXPECT_EQ(codec.decode(raw), decodeText(raw, encoding)) << raw.toHex().data();

            // Decoded into one string after another: a longer text before
            // leaves nothing behind, and a copy sharing the string keeps its text.
            QString reused = QStringLiteral("長い前の行の文字列です");
            for (const QByteArray& raw : bytes) {
                const QString sharing = reused;
                // The copy from constData does not share reused's buffer, so if decode wrote into
                // that buffer without detaching, sharing would change and stop matching
                // sharedText.
                const QString sharedText(sharing.constData(), sharing.size()); // its own copy
                codec.decode(raw, reused);
                EXPECT_EQ(reused, decodeText(raw, encoding)) << raw.toHex().data();
                EXPECT_EQ(sharing, sharedText) << raw.toHex().data();
            }
        }
    }
}

TEST(TextCodec, EncodesEveryCharacterAsTheConverterDoes)
{
    TextCodec codec(TextEncoding::Cp932, Unencodable::NumericReference);
    // Every UTF-16 unit, lone surrogates included, between a and an encodable character must give
    // exactly the converter's output; ASSERT stops at the first difference instead of reporting
    // thousands.
    for (char32_t unit = 0; unit < 0x10000; ++unit) {
        const QString text = QStringLiteral("a") + QChar(char16_t(unit)) + QStringLiteral("日");
        ASSERT_EQ(codec.encode(text),
                  encodeText(text, TextEncoding::Cp932, Unencodable::NumericReference))
            << "U+" << std::hex << quint32(unit);
    }
}

TEST(TextCodec, DecodesEveryByteAndPairAsTheConverterDoes)
{
    TextCodec codec(TextEncoding::Cp932);
    // Each byte is decoded alone; bytes from 80 up are then paired with every possible second byte
    // between a and b, so cut and invalid pairs are checked with text on both sides.
    for (int first = 0; first < 0x100; ++first) {
        const QByteArray alone(1, char(first));
        ASSERT_EQ(codec.decode(alone), decodeText(alone, TextEncoding::Cp932))
            << "byte " << std::hex << first;
        if (first < 0x80)
            continue;
        for (int second = 0; second < 0x100; ++second) {
            QByteArray bytes("a");
            bytes.append(char(first)).append(char(second)).append("b");
            ASSERT_EQ(codec.decode(bytes), decodeText(bytes, TextEncoding::Cp932))
                << "bytes " << std::hex << first << ' ' << second;
        }
    }
}

} // namespace
