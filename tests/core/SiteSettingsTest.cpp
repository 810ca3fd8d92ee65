/*
 * Tests the per-site settings store, which keeps one .ini file per site name inside a folder. A
 * site is written with write, loaded with read, listed with names and deleted with remove. The
 * tests check which keys are written, that a file read back equals the Site that was written, the
 * file and folder permissions, and how hand-written files are accepted or rejected. They also
 * check which names are refused and how siteHolding picks the innermost site whose local folder
 * contains a page path.
 */
#include "core/SiteSettings.h"

#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using SiteSettings::Site;
using SiteSettings::SiteStore;

namespace {

// Only the owner, group and other bits are kept, so Qt's separate ReadUser/WriteUser/ExeUser flags
// do not affect the comparisons.
constexpr QFile::Permissions kOwnerAndOthers =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup |
    QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

// The remote folder holds a comma, a space and quotes, and the user name is not ASCII, so a round
// trip must preserve values that need escaping. Port 2121 is not the protocol default.
Site sampleSite(const QString& name, const QString& localFolder)
{
    Site site;
    site.name = name;
    site.localFolder = localFolder;
    site.protocol = RemoteEndpoint::Protocol::Ftps;
    site.host = QStringLiteral("example.org");
    site.port = 2121;
    site.user = QStringLiteral("山田");
    site.remoteFolder = QStringLiteral("/www/a,b \"c\"");
    site.siteUrl = QStringLiteral("https://example.org/");
    return site;
}

TEST(SiteSettingsTest, WritesEveryKeyAndReadsTheSameSiteBack)
{
    TempDir dir;
    // The sites folder does not exist yet; writing creates it, and its permissions are checked
    // below.
    const SiteStore store(dir.path(QStringLiteral("sites")));
    const Site site = sampleSite(QStringLiteral("日記"), dir.path(QStringLiteral("site")));
    ASSERT_TRUE(store.write(site));

    const QString file = store.fileOf(site.name);
    EXPECT_EQ(file, dir.path(QStringLiteral("sites/日記.ini")));
    const QString text = QString::fromUtf8(TempDir::read(file));
    // Each key must appear even when its value is empty, as with KeyFile for this sample, which
    // sets no key file.
    for (const char* key : {"LocalFolder=", "Protocol=ftps", "Host=example.org", "Port=2121",
                            "User=", "RemoteFolder=", "KeyFile=", "SiteUrl="})
        EXPECT_TRUE(text.contains(QLatin1String(key))) << key << "\n" << text.toStdString();
    // No password key may be written, in any letter case.
    EXPECT_FALSE(text.contains(QLatin1String("assword"), Qt::CaseInsensitive));
    EXPECT_EQ(QFileInfo(file).permissions() & kOwnerAndOthers,
              QFile::ReadOwner | QFile::WriteOwner);
    // The folder may not be readable by group or others, nor searchable by others.
    EXPECT_EQ(QFileInfo(store.folder()).permissions() &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther),
              QFile::Permissions());

    const auto back = store.read(site.name);
    ASSERT_TRUE(back);
    // The round trip must give back an equal Site, including the escaped remote folder.
    EXPECT_EQ(*back, site);
    EXPECT_EQ(store.names(), QStringList{site.name});

    EXPECT_TRUE(store.remove(site.name));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(store.names().isEmpty());
}

TEST(SiteSettingsTest, ReadsHandWrittenFilesAndRejectsValuesItDoesNotKnow)
{
    struct Case {
        const char* name;
        const char* text;
        bool readable;
        RemoteEndpoint::Protocol protocol;
        int port;
    };
    // The first two cases show that a [General] section is optional, that the protocol is matched
    // regardless of case, and that a missing Port reads as 0. The remaining cases must fail and
    // report an error.
    const Case cases[] = {
        {"no section, upper-case protocol",
         "LocalFolder=/srv/site\nProtocol=SFTP\nHost=h\nUser=u\n", true,
         RemoteEndpoint::Protocol::Sftp, 0},
        {"plain ftp with a port", "[General]\nProtocol=ftp\nPort=21\n", true,
         RemoteEndpoint::Protocol::Ftp, 21},
        {"unknown protocol", "Protocol=http\n", false, {}, 0},
        {"missing protocol", "Host=h\n", false, {}, 0},
        {"port not a number", "Protocol=sftp\nPort=ssh\n", false, {}, 0},
        {"port out of range", "Protocol=sftp\nPort=70000\n", false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write(QStringLiteral("s.ini"), c.text);
        const SiteStore store(dir.path());
        QString error;
        const auto site = store.read(QStringLiteral("s"), &error);
        // The error text is printed when readability differs from what the case expects.
        ASSERT_EQ(bool(site), c.readable) << error.toStdString();
        if (site) {
            EXPECT_EQ(site->protocol, c.protocol);
            EXPECT_EQ(site->port, c.port);
        } else {
            EXPECT_FALSE(error.isEmpty());
        }
    }
}

TEST(SiteSettingsTest, RefusesNamesThatAreNotPlainFileNames)
{
    TempDir dir;
    const SiteStore store(dir.path());
    // Empty, blank, slashed, dot-leading and parent-relative names are all refused, each with an
    // error message.
    for (const char* name : {"", " ", "a/b", ".hidden", "../up"}) {
        Site site = sampleSite(QString::fromUtf8(name), dir.path());
        QString error;
        EXPECT_FALSE(store.write(site, &error)) << name;
        EXPECT_FALSE(error.isEmpty()) << name;
    }
    // Hidden is included so that a refused ".hidden" name could not leave a dot-file behind
    // unnoticed.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_FALSE(store.read(QStringLiteral("missing")));
}

TEST(SiteSettingsTest, APageBelongsToTheInnermostSiteWhoseFolderHoldsIt)
{
    TempDir dir;
    QDir().mkpath(dir.path(QStringLiteral("www/blog/2026")));
    // www-old shares the text prefix "www" with the top site's folder.
    QDir().mkpath(dir.path(QStringLiteral("www-old")));
    const SiteStore store(dir.path(QStringLiteral("sites")));
    ASSERT_TRUE(store.write(sampleSite(QStringLiteral("top"), dir.path(QStringLiteral("www")))));
    // The blog folder is given with a trailing slash and must still match.
    ASSERT_TRUE(
        store.write(sampleSite(QStringLiteral("blog"), dir.path(QStringLiteral("www/blog/")))));
    // A link to the site's folder still finds it.
    QFile::link(dir.path(QStringLiteral("www")), dir.path(QStringLiteral("link")));

    struct Case {
        const char* page;
        const char* site; // empty: none
    } const cases[] = {
        {"www/index.html", "top"},         {"www/blog/2026/a.html", "blog"},
        {"www/blog/../about.html", "top"}, {"link/blog/b.html", "blog"},
        {"www-old/index.html", ""},        {"www", ""},
    };
    for (const Case& c : cases) {
        const auto site = store.siteHolding(dir.path(QString::fromUtf8(c.page)));
        EXPECT_EQ(site ? site->name : QString(), QString::fromUtf8(c.site)) << c.page;
    }
}

} // namespace
