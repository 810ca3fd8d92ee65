#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// The two encodings the program reads and writes. Code page 932 is the
// Windows-31J mapping (～ is U+FF5E, ① is 0x8740), not plain Shift_JIS.
enum class TextEncoding { Cp932, Utf8 };

// What becomes of a character that the target encoding cannot hold.
enum class Unencodable {
    QuestionMark,     // plain text: "?"
    NumericReference, // HTML: "&#128512;"
};

QByteArray encodeText(const QString& text, TextEncoding encoding,
                      Unencodable policy = Unencodable::QuestionMark);
QString decodeText(const QByteArray& bytes, TextEncoding encoding);

// True when every character of the text can be written in code page 932.
bool fitsCp932(const QString& text);

// True when the bytes are valid UTF-8.
bool isValidUtf8(const QByteArray& bytes);

// encodeText and decodeText for many pieces of text in one encoding, with the
// same results. Setting up a code page 932 converter costs more than
// converting a line, so the codec instead learns the mapping of each
// character and byte sequence once, on first use, and converts from that.
class TextCodec {
public:
    explicit TextCodec(TextEncoding encoding, Unencodable policy = Unencodable::QuestionMark);

    QByteArray encode(const QString& text);
    QString decode(const QByteArray& bytes);

private:
    quint16 learnCp932Code(char16_t unit);
    char16_t learnByteCharacter(uchar byte);
    char16_t learnPairCharacter(uchar lead, uchar trail);

    TextEncoding m_encoding;
    Unencodable m_policy;
    std::vector<quint16> m_cp932Codes;      // by UTF-16 code unit
    std::vector<char16_t> m_pairCharacters; // by lead byte * 256 + trail byte
    std::vector<char16_t> m_byteCharacters; // by byte
};
