#pragma once

#include <QString>

// Captions every dialog uses for the same buttons and titles.
namespace CommonTexts {

inline const QString kCancel = QStringLiteral("キャンセル");
inline const QString kClose = QStringLiteral("閉じる");
inline const QString kErrorTitle = QStringLiteral("エラー");

} // namespace CommonTexts
