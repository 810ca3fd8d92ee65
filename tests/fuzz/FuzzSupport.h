#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <fuzzer/FuzzedDataProvider.h>

// What the fuzz targets share: a private temporary folder for the files they
// feed to the code under test, text taken from the fuzzer's bytes, and a
// check whose failure libFuzzer records as a crash with its input.
namespace fuzz {

// Stops the run with the message when the condition does not hold.
void require(bool condition, const char* what);

// A file in the target's own temporary folder; removed at the end of the run.
QString filePath(const QString& name);
// Writes the bytes to filePath(name) and returns that path.
QString writeFile(const QString& name, const QByteArray& bytes);
QByteArray readFile(const QString& path);
// The names of the files in the temporary folder, hidden ones included.
QStringList filesInFolder();
void removeFile(const QString& path);

// Text of at most maxBytes bytes: mostly UTF-8 (so dictionary words arrive
// whole), sometimes raw UTF-16 code units, unpaired surrogates included.
QString consumeText(FuzzedDataProvider& data, size_t maxBytes);
QString remainingText(FuzzedDataProvider& data);

// The lines of a text file as the program splits them, without their ends: a
// line ends at CR LF, a lone LF or a lone CR; a last line without an ending
// counts too. Written plainly over the whole file, as a reference.
QList<QByteArray> splitLines(const QByteArray& bytes);

} // namespace fuzz
