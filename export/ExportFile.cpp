#include "ExportFile.h"

#include "platform/TextFile.h"

int WriteExportFile(const QString& path, const QStringList& lines, ArticleFields& fields)
{
    fields.setStatusText(QStringLiteral("書き出し中..."));
    TextLineWriter writer(TextEncoding::Cp932, Unencodable::QuestionMark);
    bool ok = writer.open(path);
    for (const QString& line : lines) {
        if (!ok)
            break;
        ok = writer.writeLine(line);
    }
    ok = ok && writer.commit();
    fields.setStatusText(ok ? QStringLiteral("書き出し完了") : QStringLiteral("書き出しエラー"));
    return ok ? 0 : -1;
}
