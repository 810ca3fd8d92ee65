#pragma once

#include <QString>

// Every section and key the program keeps in the settings store.
namespace SettingsKeys {

inline const QString kInstallationDirectory = QStringLiteral("InstallationDirectory");
inline const QString kRootPath = QStringLiteral("RootPath");

inline const QString kWindowStatus = QStringLiteral("WindowStatus");
inline const QString kHeight = QStringLiteral("Height");
inline const QString kWidth = QStringLiteral("Width");
inline const QString kTop = QStringLiteral("Top");
inline const QString kLeft = QStringLiteral("Left");

inline const QString kExternalProgram = QStringLiteral("ExternalProgram");
inline const QString kEditor = QStringLiteral("Editor");

inline const QString kLastProject = QStringLiteral("LastProject");
inline const QString kProjectFile = QStringLiteral("ProjectFile");

// The live page preview: "Visible" ("1" when it was open at the end of the
// last run) and its place and size in twips under the keys of WindowStatus.
inline const QString kPagePreview = QStringLiteral("PagePreview");
inline const QString kVisible = QStringLiteral("Visible");

// Web copies of pictures: "LongSide" (pixels, 1200 when unset) and
// "JpegQuality" (1 to 100, 85 when unset).
inline const QString kWebPicture = QStringLiteral("WebPicture");
inline const QString kLongSide = QStringLiteral("LongSide");
inline const QString kJpegQuality = QStringLiteral("JpegQuality");

// The article list of the Tools menu: the choices made last time.
inline const QString kArticleList = QStringLiteral("ArticleList");
inline const QString kListTemplate = QStringLiteral("ListTemplate");
inline const QString kListFile = QStringLiteral("ListFile");
inline const QString kArticleCount = QStringLiteral("ArticleCount");
inline const QString kFeed = QStringLiteral("Feed");
inline const QString kFeedFile = QStringLiteral("FeedFile");
inline const QString kSiteUrl = QStringLiteral("SiteUrl");
// "SourceCount" projects and folders under "Source0", "Source1", …
inline const QString kSourceCount = QStringLiteral("SourceCount");
inline QString sourceKey(int index)
{
    return QStringLiteral("Source") + QString::number(index);
}

inline const QString kRecentFileList = QStringLiteral("RecentFileList");
// "RecentProject0" to "RecentProject3".
inline QString recentProjectKey(int index)
{
    return QStringLiteral("RecentProject") + QString::number(index);
}

} // namespace SettingsKeys
