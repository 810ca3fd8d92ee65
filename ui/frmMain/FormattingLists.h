#pragma once

#include <array>

// The entries of the font-size list, list index 0 to 6; the index is the
// size handed to the editor.
inline constexpr std::array<const char*, 7> kFontSizeEntries = {"-3", "-2", "-1", "標準",
                                                                "+1", "+2", "+3"};
inline constexpr const char* kFontSizeStandard = "標準";

// One item of the colour list: the key of its swatch picture, its caption and
// the colour code handed to the editor.
struct ForeColorEntry {
    const char* key;
    const char* caption;
    const char* code;
};

// Items 1 to 16 in order. Black's code carries no "#".
inline constexpr std::array<ForeColorEntry, 16> kForeColors = {{
    {"Black", "黒", "000000"},
    {"Brown", "茶色", "#990000"},
    {"Green", "緑", "#009900"},
    {"Olive", "オリーブ", "#999900"},
    {"DrakBlue", "紺", "#000099"},
    {"Purple", "紫", "#990099"},
    {"GreenBlue", "青緑", "#009999"},
    {"Gray", "灰色", "#999999"},
    {"Silver", "銀色", "#CCCCCC"},
    {"Red", "赤", "#FF0000"},
    {"LightGreen", "黄緑", "#00FF00"},
    {"Yellow", "黄", "#FFFF00"},
    {"Blue", "青", "#0000FF"},
    {"Violet", "赤紫", "#FF00FF"},
    {"SkyBlue", "水色", "#00FFFF"},
    {"White", "白", "#FFFFFF"},
}};
