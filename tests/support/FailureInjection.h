#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <csignal>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// Ways to make file operations fail that work for every user, root included,
// and on any file system. Each undoes itself when it goes out of scope.

// Lowers the largest file this process may write, so a write fails part-way
// as on a full disk (with SIGXFSZ ignored the write returns EFBIG).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit lowered = m_old;
        lowered.rlim_cur = bytes;
        m_applied = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool applied() const { return m_applied; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_applied = false;
};

// While it lives, the calling thread gives up the capabilities that let root
// ignore permission bits, so root meets them as any other user does
// (capabilities belong to a thread: the rest of the process keeps them).
class PermissionBitsEnforced {
public:
    PermissionBitsEnforced()
    {
        m_saved = capabilities(false, m_old);
        if (!m_saved)
            return;
        __user_cap_data_struct lowered[2] = {m_old[0], m_old[1]};
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            lowered[cap / 32].effective &= ~(1u << (cap % 32));
        capabilities(true, lowered);
    }
    ~PermissionBitsEnforced()
    {
        if (m_saved)
            capabilities(true, m_old);
    }
    PermissionBitsEnforced(const PermissionBitsEnforced&) = delete;
    PermissionBitsEnforced& operator=(const PermissionBitsEnforced&) = delete;

private:
    // Reads (set false) or sets (set true) the calling thread's capabilities.
    static bool capabilities(bool set, __user_cap_data_struct* data)
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
    }

    __user_cap_data_struct m_old[2]{};
    bool m_saved = false;
};

// Gives a file or folder other permission bits while it lives, with those
// bits enforced for root too. The mode is set before the capabilities are
// dropped: without CAP_FOWNER only the owner may change it back.
class RestrictedMode {
public:
    RestrictedMode(const QString& path, mode_t mode) : m_path(QFile::encodeName(path))
    {
        struct stat info {};
        if (::stat(m_path.constData(), &info) != 0)
            return;
        m_oldMode = info.st_mode & 07777;
        m_changed = ::chmod(m_path.constData(), mode) == 0;
        m_enforced.emplace();
    }
    ~RestrictedMode()
    {
        m_enforced.reset();
        if (m_changed)
            ::chmod(m_path.constData(), m_oldMode);
    }
    RestrictedMode(const RestrictedMode&) = delete;
    RestrictedMode& operator=(const RestrictedMode&) = delete;

    const QByteArray& path() const { return m_path; }
    bool changed() const { return m_changed; }

private:
    QByteArray m_path;
    mode_t m_oldMode = 0;
    bool m_changed = false;
    std::optional<PermissionBitsEnforced> m_enforced;
};

// Makes a folder read-only. applied() tells whether it now refuses a new file.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& folder) : m_mode(folder, 0555)
    {
        if (!m_mode.changed())
            return;
        const QByteArray probe = m_mode.path() + "/.read-only-probe";
        const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        m_applied = fd < 0;
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.constData());
        }
    }

    bool applied() const { return m_applied; }

private:
    RestrictedMode m_mode;
    bool m_applied = false;
};

// Makes a file unreadable (write permission only). applied() tells whether
// opening it for reading now fails.
class UnreadableFile {
public:
    explicit UnreadableFile(const QString& file) : m_mode(file, 0200)
    {
        if (!m_mode.changed())
            return;
        const int fd = ::open(m_mode.path().constData(), O_RDONLY);
        m_applied = fd < 0;
        if (fd >= 0)
            ::close(fd);
    }

    bool applied() const { return m_applied; }

private:
    RestrictedMode m_mode;
    bool m_applied = false;
};

// Either failure, chosen at run time, for tables of cases: a disk that takes
// no more than 16 bytes of any file, or the folder made read-only.
enum class WriteFailure { FullDisk, ReadOnlyFolder };

class InjectedWriteFailure {
public:
    InjectedWriteFailure(WriteFailure failure, const QString& folder)
    {
        if (failure == WriteFailure::FullDisk)
            m_fullDisk = std::make_unique<FileSizeLimit>(16);
        else
            m_readOnly = std::make_unique<ReadOnlyFolder>(folder);
    }

    bool applied() const { return m_fullDisk ? m_fullDisk->applied() : m_readOnly->applied(); }

private:
    std::unique_ptr<FileSizeLimit> m_fullDisk;
    std::unique_ptr<ReadOnlyFolder> m_readOnly;
};
