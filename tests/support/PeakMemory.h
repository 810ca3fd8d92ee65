#pragma once

#include <QByteArray>
#include <QFile>

#include <optional>

// True in a build with AddressSanitizer, whose shadow memory and quarantine of
// freed blocks make resident sizes say nothing about the program's own use.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

// How far the resident memory of this process rose above where it stood when
// the measurement started: the kernel's high-water mark (VmHWM) is reset to
// the current size first, so earlier peaks do not count.
class PeakMemory {
public:
    // False when the high-water mark cannot be reset (an old kernel, or
    // /proc not writable); the measurement is then meaningless.
    bool start()
    {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
            return false;
        clear.close();
        const auto rss = statusValue("VmRSS:");
        m_start = rss.value_or(0);
        return rss.has_value();
    }

    // Bytes the peak rose above the size at start().
    qint64 growth() const { return statusValue("VmHWM:").value_or(0) - m_start; }

private:
    static std::optional<qint64> statusValue(const char* key)
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return std::nullopt;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith(key))
                return line.mid(qstrlen(key)).trimmed().split(' ').first().toLongLong() * 1024;
        }
        return std::nullopt;
    }

    qint64 m_start = 0;
};
