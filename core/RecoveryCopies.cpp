/*
 * Keeps each run's recovery copy as a project file ".fvp" plus a JSON side file ".info" with the
 * same base name. A live run's files are named "folvane-<pid>-<start>", and files set aside are
 * renamed "aside-<date>-<project>". Write creates the folder, writes the side file and then the
 * copy. At start-up, FindLeftOvers pairs the files by base name and drops the ones whose run the
 * caller reports as alive. The caller then checks each copy with ReadsBack and either sets it
 * aside or adopts it as its own with Adopt. RemoveOldAside removes aside files by the date in
 * their name.
 */
#include "RecoveryCopies.h"

#include "MemoryArticleFields.h"
#include "ProjectRules.h"
#include "basIOPoject.h"

#include "platform/MessageBoxes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSaveFile>

#include <algorithm>

namespace RecoveryCopies {

namespace {

const QString kRunPrefix = QStringLiteral("folvane-");
const QString kAsidePrefix = QStringLiteral("aside-");
const QString kCopySuffix = QStringLiteral(".fvp");
const QString kFactsSuffix = QStringLiteral(".info");
const QString kDateFormat = QStringLiteral("yyyyMMdd-HHmmss");
// Milliseconds too: windows of one process (the tests) start apart.
const QString kStartFormat = QStringLiteral("yyyyMMdd-HHmmss-zzz");
// "aside-" then the date.
constexpr qsizetype kAsideDateLength = 15;
// The part of an aside name that comes from the project is cut to 40 characters.
constexpr int kAsideStemLength = 40;

// Used as the stem when there is no project file, or when cleaning leaves nothing.
const QString kNeverSavedStem = QStringLiteral("新規プロジェクト");

// Keys of the side file.
const QString kProjectFile = QStringLiteral("projectFile");
const QString kProcessId = QStringLiteral("processId");
const QString kProcessStart = QStringLiteral("processStart");
const QString kWritten = QStringLiteral("written");
const QString kSaveDocument = QStringLiteral("saveDocument");
const QString kSaveHTMLFilePath = QStringLiteral("saveHTMLFilePath");

// A copy is read without a word to the user: what is wrong with it is told
// once, by the caller.
class SilentMessages : public MessageBoxes {
public:
    // Answers every question with OK and shows nothing, so reading a copy never stops to wait for
    // the user.
    MessageAnswer show(const QString&, MessageIcon, MessageButtons, const QString&) override
    {
        return MessageAnswer::OK;
    }
};

// Folder "/s" and base "x" give "/s/x.fvp" and "/s/x.info".
CopyFiles filesNamed(const QString& folder, const QString& base)
{
    return CopyFiles{folder + QLatin1Char('/') + base + kCopySuffix,
                     folder + QLatin1Char('/') + base + kFactsSuffix};
}

// The folder holds drafts: it is the owner's alone, also when it was made
// earlier with wider rights.
bool makeFolder(const QString& folder)
{
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return false;
    // The rights are set even when the folder already existed.
    return QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The run id in "folvane-<pid>-<date>", 0 when the name holds none.
qint64 pidInName(const QString& base)
{
    // "folvane-42-..." splits after the prefix into "42", ... and gives 42. "folvane-abc" does not
    // parse, so it gives 0.
    const QStringList parts = base.mid(kRunPrefix.size()).split(QLatin1Char('-'));
    return parts.value(0).toLongLong();
}

// A file name's own part for the project: its file name without extension,
// with anything a file name should not hold replaced.
QString asideStem(const std::optional<CopyFacts>& facts)
{
    // Example: "/p/My Site.v2.fvp" gives "My Site.v2". ".hidden" loses its dot and becomes
    // "hidden". "..." cleans down to nothing, so kNeverSavedStem is used.
    QString stem = facts && !facts->projectFile.isEmpty()
                       ? QFileInfo(facts->projectFile).completeBaseName()
                       : kNeverSavedStem;
    for (QChar& c : stem) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    }
    stem = stem.left(kAsideStemLength);
    while (stem.startsWith(QLatin1Char('.')))
        stem.remove(0, 1);
    return stem.isEmpty() ? kNeverSavedStem : stem;
}

QDateTime lastModified(const QString& path)
{
    return QFileInfo(path).lastModified();
}

} // namespace

QString DefaultFolder()
{
    // Example: with XDG_STATE_HOME unset, the result is ~/.local/state/folvane/recovery.
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // Only an absolute path counts, as the base directory rules ask.
    if (!QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/folvane/recovery");
}

CopyFiles FilesOf(const QString& folder, qint64 pid, const QDateTime& started)
{
    // The start time includes milliseconds, so two windows of one process that start in the same
    // second still get different names.
    return filesNamed(folder, kRunPrefix + QString::number(pid) + QLatin1Char('-') +
                                  started.toString(kStartFormat));
}

CopyFacts FactsOf(const basVariables& vars, const ProcessIdentity& process,
                  const QDateTime& written)
{
    CopyFacts facts;
    // A project never saved, or one whose file has gone, gets an empty projectFile.
    if (NamesExistingFile(vars.strProjectFile))
        facts.projectFile = vars.strProjectFile;
    facts.process = process;
    facts.written = written;
    facts.intSaveDocument = vars.document.intSaveDocument;
    facts.intSaveHTMLFilePath = vars.document.intSaveHTMLFilePath;
    return facts;
}

bool WriteFacts(const QString& path, const CopyFacts& facts)
{
    const QJsonObject object{
        {kProjectFile, facts.projectFile},
        {kProcessId, facts.process.pid},
        {kProcessStart, facts.process.startMark},
        {kWritten, facts.written.toUTC().toString(Qt::ISODateWithMs)},
        {kSaveDocument, facts.intSaveDocument},
        {kSaveHTMLFilePath, facts.intSaveHTMLFilePath},
    };
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    file.write(QJsonDocument(object).toJson());
    return file.commit();
}

std::optional<CopyFacts> ReadFacts(const QString& path)
{
    QFile file(path);
    constexpr qint64 kLongestFacts = 64 * 1024;
    // At most 64 KiB is read. A longer side file is cut short, fails to parse, and gives nullopt.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument json = QJsonDocument::fromJson(file.read(kLongestFacts));
    const QJsonObject object = json.object();
    const QDateTime written =
        QDateTime::fromString(object.value(kWritten).toString(), Qt::ISODateWithMs);
    // Required are an object, a string projectFile, a numeric processId and a written time that
    // parses. The other keys fall back to defaults: an empty start mark, saveDocument 0 and
    // saveHTMLFilePath 1.
    if (!json.isObject() || !object.value(kProjectFile).isString() ||
        !object.value(kProcessId).isDouble() || !written.isValid())
        return std::nullopt;
    CopyFacts facts;
    facts.projectFile = object.value(kProjectFile).toString();
    // JSON numbers are doubles, so the pid is read as one and truncated.
    facts.process.pid = qint64(object.value(kProcessId).toDouble());
    facts.process.startMark = object.value(kProcessStart).toString();
    // Stored in UTC; turned back to local time to match the written time FactsOf was given.
    facts.written = written.toLocalTime();
    facts.intSaveDocument = qint32(object.value(kSaveDocument).toInt());
    facts.intSaveHTMLFilePath = qint16(object.value(kSaveHTMLFilePath).toInt(1));
    return facts;
}

bool Write(const CopyFiles& files, const CopyFacts& facts, const basVariables& vars,
           const ArticleView& fields)
{
    // Stops at the first failure. Because the side file comes first, a copy on disk always has a
    // side file next to it. WriteProjectCopy returning 0 counts as success.
    return makeFolder(QFileInfo(files.copy).path()) && WriteFacts(files.facts, facts) &&
           basIOPoject::WriteProjectCopy(vars, fields, files.copy) == 0;
}

void Remove(const CopyFiles& files)
{
    QFile::remove(files.copy);
    QFile::remove(files.facts);
}

QList<LeftOver> FindLeftOvers(const QString& folder, const RunningTest& isRunning)
{
    const QDir dir(folder);
    // Files come sorted by name, and an existing true is never turned into false, so a base with
    // both files is marked as having its copy.
    QMap<QString, bool> bases; // base name -> the copy itself is there
    const QStringList names =
        dir.entryList({kRunPrefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        if (name.endsWith(kCopySuffix))
            bases[name.chopped(kCopySuffix.size())] = true;
        else if (name.endsWith(kFactsSuffix) && !bases.contains(name.chopped(kFactsSuffix.size())))
            bases[name.chopped(kFactsSuffix.size())] = false;
    }

    QList<LeftOver> leftOvers;
    for (auto it = bases.cbegin(); it != bases.cend(); ++it) {
        LeftOver copy{filesNamed(folder, it.key()), ReadFacts(filesNamed(folder, it.key()).facts)};
        const ProcessIdentity run =
            copy.facts ? copy.facts->process : ProcessIdentity{pidInName(it.key()), QString()};
        // The copy of a run that is still alive is left where it is.
        if (isRunning(run))
            continue;
        if (!it.value()) {
            // A side file alone means its copy was already removed. Once its run has ended,
            // nothing would ever use it.
            QFile::remove(copy.files.facts); // its copy was removed, its run is gone
            continue;
        }
        leftOvers << copy;
    }
    // Sorted by the copy's modification time, newest first. Copies with equal times keep name
    // order.
    std::stable_sort(leftOvers.begin(), leftOvers.end(), [](const LeftOver& a, const LeftOver& b) {
        return lastModified(a.files.copy) > lastModified(b.files.copy);
    });
    return leftOvers;
}

bool ReadsBack(const QString& copyPath, basVariables& vars)
{
    SilentMessages silent;
    MemoryArticleFields fields;
    // vars is overwritten. intSaveDocument is reset to 0 so that only a read which sets it back to
    // 1, meaning the article was read, counts as whole.
    vars.strProjectFile = copyPath;
    vars.document.intSaveDocument = 0;
    return QFileInfo(copyPath).isFile() &&
           basIOPoject::ReadProjectFile(vars, fields, silent) == 0 &&
           vars.document.intSaveDocument == 1;
}

bool SetAside(const LeftOver& copy, const QDateTime& now)
{
    // The date falls back to now when the side file is unreadable.
    const QDateTime date = copy.facts ? copy.facts->written : now;
    const QString folder = QFileInfo(copy.files.copy).path();
    const QString base =
        kAsidePrefix + date.toString(kDateFormat) + QLatin1Char('-') + asideStem(copy.facts);
    CopyFiles aside = filesNamed(folder, base);
    // If the name is taken by either file, "-2", "-3" and so on are tried until both names are
    // free.
    for (int n = 2; QFileInfo::exists(aside.copy) || QFileInfo::exists(aside.facts); ++n)
        aside = filesNamed(folder, base + QLatin1Char('-') + QString::number(n));
    bool ok = true;
    if (QFileInfo::exists(copy.files.copy))
        ok = QFile::rename(copy.files.copy, aside.copy);
    if (QFileInfo::exists(copy.files.facts))
        ok = QFile::rename(copy.files.facts, aside.facts) && ok;
    return ok;
}

void RemoveOldAside(const QString& folder, const QDateTime& now)
{
    const QDir dir(folder);
    // Names whose date does not parse are kept. The copy and the side file are each removed by
    // their own name.
    const QDateTime oldest = now.addDays(-kAsideDays);
    for (const QString& name : dir.entryList({kAsidePrefix + QLatin1Char('*')}, QDir::Files)) {
        const QDateTime date =
            QDateTime::fromString(name.mid(kAsidePrefix.size(), kAsideDateLength), kDateFormat);
        if (date.isValid() && date < oldest)
            QFile::remove(dir.filePath(name));
    }
}

bool Adopt(const LeftOver& copy, const CopyFiles& own, const CopyFacts& ownFacts)
{
    if (!WriteFacts(own.facts, ownFacts))
        return false;
    // QFile::rename does not replace an existing file, so any old copy of this run is removed
    // first.
    QFile::remove(own.copy);
    if (!QFile::rename(copy.files.copy, own.copy)) {
        // When the rename fails, the new side file is removed so it does not stand alone without a
        // copy.
        QFile::remove(own.facts);
        return false;
    }
    // The left-over's side file goes last, after its copy has become this run's copy.
    QFile::remove(copy.files.facts);
    return true;
}

} // namespace RecoveryCopies
