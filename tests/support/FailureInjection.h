#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <csignal>
#include <memory>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// Ways to make file operations fail that work for every user, root included,
// and on any file system. Both undo themselves when they go out of scope.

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

// Makes a folder read-only. Root writes into such a folder anyway, so the
// calling thread also gives up, while this lives, the capabilities that let it
// (capabilities belong to a thread: the rest of the process keeps them).
// applied() tells whether the folder now refuses a new file.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& folder) : m_folder(QFile::encodeName(folder))
    {
        struct stat info {};
        if (::stat(m_folder.constData(), &info) != 0)
            return;
        m_oldMode = info.st_mode & 07777;
        ::chmod(m_folder.constData(), 0555);
        m_capsSaved = capabilities(false, m_saved);
        if (m_capsSaved) {
            __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
            for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
                lowered[cap / 32].effective &= ~(1u << (cap % 32));
            capabilities(true, lowered);
        }
        const QByteArray probe = m_folder + "/.read-only-probe";
        const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        m_applied = fd < 0;
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.constData());
        }
    }
    ~ReadOnlyFolder()
    {
        if (m_capsSaved)
            capabilities(true, m_saved);
        if (m_oldMode)
            ::chmod(m_folder.constData(), m_oldMode);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool applied() const { return m_applied; }

private:
    // Reads (set false) or sets (set true) the calling thread's capabilities.
    static bool capabilities(bool set, __user_cap_data_struct* data)
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
    }

    QByteArray m_folder;
    mode_t m_oldMode = 0;
    __user_cap_data_struct m_saved[2]{};
    bool m_capsSaved = false;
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
