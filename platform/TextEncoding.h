#pragma once

#include <QByteArray>
#include <QString>
#include <QStringEncoder>

#include <optional>

// The encodings the program reads and writes. Code page 932 is the
// Windows-31J mapping (～ is U+FF5E, ① is 0x8740), not plain Shift_JIS.
// EUC-JP is read and written only for templates that declare it, and for
// their pages.
enum class TextEncoding { Cp932, Utf8, EucJp };

// What becomes of a character that the target encoding cannot hold.
enum class Unencodable {
    QuestionMark,     // plain text: "?"
    NumericReference, // HTML: "&#128512;"
};

// In code page 932 the best-fit pairs (WAVE DASH U+301C, DOUBLE VERTICAL LINE
// U+2016, MINUS SIGN U+2212, EM DASH U+2014, CENT, POUND and NOT SIGN) are
// written as the codes of the code page's look-alikes (0x8160, 0x8161,
// 0x817C, 0x815C, 0x8191, 0x8192, 0x81CA); every other character the code
// page cannot hold follows the policy.
QByteArray encodeText(const QString& text, TextEncoding encoding,
                      Unencodable policy = Unencodable::QuestionMark);
QString decodeText(const QByteArray& bytes, TextEncoding encoding);

// True when every character of the text can be written in code page 932,
// the best-fit pairs included.
bool fitsCp932(const QString& text);

// True when the bytes are valid UTF-8.
bool isValidUtf8(const QByteArray& bytes);

// The character that `bytes`, taken as one character of the encoding, stand
// for; nullopt when the encoding gives them no character (unassigned, not a
// whole character, or more than one).
std::optional<char32_t> decodeCharacter(QByteArrayView bytes, TextEncoding encoding);

// encodeText and decodeText for many pieces of text in one encoding, with the
// same results. Setting up a code page 932 converter costs more than
// converting a line, so the codec instead converts from a table of what the
// converter makes of each character and byte sequence, learnt on first use.
class TextCodec {
public:
    explicit TextCodec(TextEncoding encoding, Unencodable policy = Unencodable::QuestionMark);

    QByteArray encode(const QString& text);
    QString decode(QByteArrayView bytes);
    // The same into `text`, whose storage is used again when it is large
    // enough and not shared.
    void decode(QByteArrayView bytes, QString& text);

private:
    TextEncoding m_encoding;
    Unencodable m_policy;
    QStringEncoder m_utf8Encoder; // keeps no state and never fails for good text
};
