// Which link targets the desktop is given and which are refused because they
// could run.
#include "platform/LinkTargets.h"

#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Owner read and write, group and others read, and no execute bit for anyone; every file gets this
// unless the call names other permissions.
constexpr QFile::Permissions kReadWrite =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;

// The folder of link targets the tests share: each file named for what it is.
class LinkFolder {
public:
    // Files whose type differs from their name or execute bit: execute bits on pages, scripts
    // without them, scripts under neutral names, desktop entries with and without the .desktop
    // suffix, and programs recognised by their header alone.
    LinkFolder()
    {
        file("page.html", "<html></html>");
        file("ページ 1.html", "<html></html>");
        file("picture.png", QByteArray::fromHex("89504e470d0a1a0a"));
        file("page-x.html", "<html></html>", kReadWrite | QFile::ExeOwner | QFile::ExeUser);
        file("group-x.html", "<html></html>", kReadWrite | QFile::ExeGroup);
        file("run.sh", "#!/bin/sh\ntouch marker\n");
        file("script.txt", "#!/usr/bin/env python3\nprint(1)\n");
        file("tool.py", "print(1)\n");
        file("code.js", "alert(1)\n");
        file("app.desktop", "[Desktop Entry]\nType=Application\nExec=xterm\n");
        file("entry", "[Desktop Entry]\nType=Application\nExec=xterm\n");
        // A Windows program header under an upper-case extension, without an execute bit.
        file("setup.EXE", "MZ\x90\x00", kReadWrite);
        file("program", elf());
        // A folder whose name has a dot, so that the name alone does not make it a file.
        QDir().mkpath(m_dir.path(QStringLiteral("folder.d")));
        // QFile::link takes the target first and the link name second: link.html points at run.sh,
        // while shortcut.desktop and alias.html both point at page.html.
        QFile::link(m_dir.path(QStringLiteral("run.sh")), m_dir.path(QStringLiteral("link.html")));
        QFile::link(m_dir.path(QStringLiteral("page.html")),
                    m_dir.path(QStringLiteral("shortcut.desktop")));
        QFile::link(m_dir.path(QStringLiteral("page.html")),
                    m_dir.path(QStringLiteral("alias.html")));
    }

    QUrl url(const char* name) const
    {
        return QUrl::fromLocalFile(m_dir.path(QString::fromUtf8(name)));
    }
    QString path(const char* name) const { return m_dir.path(QString::fromUtf8(name)); }

private:
    // Permissions are set after writing, so they replace whatever the file was created with.
    void file(const char* name, const QByteArray& bytes,
              QFile::Permissions permissions = kReadWrite)
    {
        const QString path = m_dir.write(QString::fromUtf8(name), bytes);
        QFile::setPermissions(path, permissions);
    }
    // The head of an ELF program, without any execute bit.
    static QByteArray elf() { return TempDir::read(QStringLiteral("/bin/true")); }

    TempDir m_dir;
};

// The rows fall into three groups: links handed to the desktop, links refused because they could
// run, and links that are neither. A symbolic link counts by its target and by its own name, so a
// .desktop-named link to a page is still refused.
TEST(ClassifyLink, HandsAddressesAndDocumentsToTheDesktopAndRefusesWhatCouldRun)
{
    const LinkFolder folder;
    const struct {
        const char* name;
        QUrl link;
        LinkTarget target;
    } cases[] = {
        {"web page", QUrl(QStringLiteral("https://example.org/next.html")), LinkTarget::Desktop},
        {"web page, plain http", QUrl(QStringLiteral("http://example.org/")), LinkTarget::Desktop},
        {"scheme in capitals", QUrl(QStringLiteral("HTTPS://EXAMPLE.ORG/")), LinkTarget::Desktop},
        {"mail", QUrl(QStringLiteral("mailto:someone@example.org")), LinkTarget::Desktop},
        {"local page", folder.url("page.html"), LinkTarget::Desktop},
        {"local page with a fragment",
         QUrl(folder.url("page.html").toString() + QStringLiteral("#top")), LinkTarget::Desktop},
        {"Japanese name with a blank", folder.url("ページ 1.html"), LinkTarget::Desktop},
        {"picture", folder.url("picture.png"), LinkTarget::Desktop},
        {"folder", folder.url("folder.d"), LinkTarget::Desktop},
        {"symbolic link to a page", folder.url("alias.html"), LinkTarget::Desktop},

        {"page with the owner's execute bit", folder.url("page-x.html"), LinkTarget::Program},
        {"page with only the group's execute bit", folder.url("group-x.html"), LinkTarget::Program},
        {"shell script without execute bit", folder.url("run.sh"), LinkTarget::Program},
        {"interpreter line under another name", folder.url("script.txt"), LinkTarget::Program},
        {"Python by its name", folder.url("tool.py"), LinkTarget::Program},
        {"JavaScript by its name", folder.url("code.js"), LinkTarget::Program},
        {"desktop entry", folder.url("app.desktop"), LinkTarget::Program},
        {"desktop entry by its content", folder.url("entry"), LinkTarget::Program},
        {"Windows program", folder.url("setup.EXE"), LinkTarget::Program},
        {"ELF program without execute bit", folder.url("program"), LinkTarget::Program},
        {"page-named link to a script", folder.url("link.html"), LinkTarget::Program},
        {"desktop-entry-named link to a page", folder.url("shortcut.desktop"), LinkTarget::Program},

        {"missing file", folder.url("gone.html"), LinkTarget::Other},
        {"file on another host", QUrl(QStringLiteral("file://server") + folder.path("page.html")),
         LinkTarget::Other},
        {"ftp", QUrl(QStringLiteral("ftp://example.org/file")), LinkTarget::Other},
        {"javascript", QUrl(QStringLiteral("javascript:alert(1)")), LinkTarget::Other},
        {"data", QUrl(QStringLiteral("data:text/html,<p>x</p>")), LinkTarget::Other},
        {"about", QUrl(QStringLiteral("about:blank")), LinkTarget::Other},
        {"web address without a host", QUrl(QStringLiteral("http:///path")), LinkTarget::Other},
        {"relative address", QUrl(QStringLiteral("page.html")), LinkTarget::Other},
        {"empty", QUrl(), LinkTarget::Other},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The enum is compared as int so that a failure prints plain numbers.
        EXPECT_EQ(int(ClassifyLink(row.link)), int(row.target))
            << row.link.toString().toStdString();
    }
}

// Answers from the file's type, name and content: an execute bit alone does not make a file
// runnable, and a folder or a missing path is not runnable.
TEST(IsRunnableFile, GoesByTypeNameAndContentButNotByTheExecuteBitAlone)
{
    const LinkFolder folder;
    // Pages on FAT or NTFS carry the execute bit; they are still pages.
    EXPECT_FALSE(IsRunnableFile(folder.path("page-x.html")));
    EXPECT_FALSE(IsRunnableFile(folder.path("page.html")));
    EXPECT_FALSE(IsRunnableFile(folder.path("folder.d")));
    EXPECT_FALSE(IsRunnableFile(folder.path("gone.sh")));
    // Both symbolic links count: link.html for its script target, and shortcut.desktop for its
    // desktop-entry name.
    for (const char* runnable : {"run.sh", "script.txt", "tool.py", "app.desktop", "entry",
                                 "setup.EXE", "program", "link.html", "shortcut.desktop"})
        EXPECT_TRUE(IsRunnableFile(folder.path(runnable))) << runnable;
}

} // namespace
