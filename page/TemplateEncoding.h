#pragma once

#include "platform/TextEncoding.h"

#include <QString>

#include <memory>
#include <optional>

class TextLineReader;

// The encoding of an HTML template: UTF-8 when the file starts with a UTF-8
// byte-order mark, or when its bytes are valid UTF-8 and hold at least one
// non-ASCII byte; code page 932 otherwise. The file is read in chunks, so
// memory use does not grow with it. nullopt when the file cannot be read.
std::optional<TextEncoding> DetectTemplateEncoding(const QString& path);

// The template opened for reading line by line in its encoding; null when it
// is no ordinary file or cannot be read.
std::unique_ptr<TextLineReader> OpenTemplate(const QString& path);
