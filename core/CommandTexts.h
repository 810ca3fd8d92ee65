#pragma once

#include <QString>

// Messages and status texts that more than one command shows, each with the
// same meaning wherever it appears.
namespace CommandTexts {

inline const QString kStatusReadError = QStringLiteral("読み込みエラー");
inline const QString kStatusWriteError = QStringLiteral("書き出しエラー");
inline const QString kWriteFailed = QStringLiteral("書き出し中にエラーが発生しました。");
inline const QString kNoTemplate = QStringLiteral("テンプレートが選択されていません。");

} // namespace CommandTexts
