// Any bytes as a picture file and as an EXIF block: the reader finds the
// block inside the bytes it was given and reads nothing outside them (the
// sanitizers watch every read).
#include "FuzzSupport.h"

#include "platform/ExifFacts.h"

#include <algorithm>
#include <memory>

using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the input's size: a read past it is a heap overflow.
    const std::unique_ptr<char[]> bytes(new char[size ? size : 1]);
    std::copy_n(reinterpret_cast<const char*>(data), size, bytes.get());
    const QByteArrayView file(bytes.get(), qsizetype(size));

    const QByteArrayView block = ExifFacts::ExifBlock(file);
    if (!block.isEmpty()) {
        require(block.data() >= file.data() && block.data() + block.size() <= file.data() + size,
                "the EXIF block lies outside the file");
    }
    static_cast<void>(ExifFacts::HasGpsPosition(block));
    static_cast<void>(ExifFacts::HasGpsPosition(file));
    return 0;
}
