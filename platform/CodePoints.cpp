/*
 * Answers whether code page 932 holds a code point, asking fitsCp932 once for each point.
 */
#include "CodePoints.h"

#include "TextEncoding.h"

namespace CodePoints {

bool Cp932Holds::operator()(char32_t codePoint)
{
    // ASCII is answered without the cache.
    if (codePoint < 0x80)
        return true;
    auto it = m_known.constFind(codePoint);
    if (it == m_known.constEnd())
        it = m_known.insert(codePoint, fitsCp932(QString::fromUcs4(&codePoint, 1)));
    return *it;
}

} // namespace CodePoints
