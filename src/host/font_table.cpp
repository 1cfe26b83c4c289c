/*
 * Maps the face names that display settings use to installed font families, each with the package
 * that provides it. FamilyForFace searches the table in order and falls back to the Ming family
 * for any face it does not hold. CheckFonts compares the table with Qt's font database and
 * describes every family that is missing.
 */
#include "host/font_table.h"

#include <QFontDatabase>
#include <QStringList>
#include <map>

namespace yilan::host {
namespace {

constexpr std::string_view kUming = "AR PL UMing CN";
constexpr std::string_view kUkai = "AR PL UKai CN";
constexpr std::string_view kZenHei = "WenQuanYi Zen Hei";
constexpr std::string_view kSans = "DejaVu Sans";
constexpr std::string_view kSerif = "DejaVu Serif";
constexpr std::string_view kMono = "DejaVu Sans Mono";

// Several faces share one family. The string_views point at literals, so callers may keep them
// indefinitely.
constexpr FaceMapping kFaces[] = {
    {"宋体", kUming, "fonts-arphic-uming"},
    {"新宋体", kUming, "fonts-arphic-uming"},
    {"System", kUming, "fonts-arphic-uming"},
    // No free FangSong face exists; the Ming (Song) design is the nearest.
    {"仿宋_GB2312", kUming, "fonts-arphic-uming"},
    {"仿宋", kUming, "fonts-arphic-uming"},
    {"楷体_GB2312", kUkai, "fonts-arphic-ukai"},
    {"楷体", kUkai, "fonts-arphic-ukai"},
    {"黑体", kZenHei, "fonts-wqy-zenhei"},
    {"Tahoma", kSans, "fonts-dejavu-core"},
    {"Arial", kSans, "fonts-dejavu-core"},
    {"MS Sans Serif", kSans, "fonts-dejavu-core"},
    {"Times New Roman", kSerif, "fonts-dejavu-core"},
    {"Courier New", kMono, "fonts-dejavu-core"},
    {"Courier", kMono, "fonts-dejavu-core"},
};

}  // namespace

std::span<const FaceMapping> FaceMappings() {
  return kFaces;
}

std::string_view FamilyForFace(std::string_view face) {
  for (const FaceMapping& m : kFaces) {
    if (m.face == face) return m.family;
  }
  // The fallback is the same family that 宋体 maps to.
  return kUming;
}

std::string CheckFonts() {
  const QStringList installed = QFontDatabase::families();
  // Keyed by family, so each missing family gives one line in sorted order listing all its faces.
  // For example, a missing Ming family gives one line naming 宋体, 新宋体, System, 仿宋_GB2312 and 仿宋.
  std::map<std::string_view, std::string> missing;  // family -> faces
  std::map<std::string_view, std::string_view> packages;
  for (const FaceMapping& m : kFaces) {
    const QString family =
        QString::fromUtf8(m.family.data(), static_cast<qsizetype>(m.family.size()));
    // Installed names are matched case-insensitively against Qt's list.
    if (installed.contains(family, Qt::CaseInsensitive)) continue;
    std::string& faces = missing[m.family];
    if (!faces.empty()) faces += ", ";
    faces += m.face;
    // Every face of one family carries the same package, so overwriting it here is harmless.
    packages[m.family] = m.package;
  }
  std::string text;
  for (const auto& [family, faces] : missing) {
    text += "Font family \"" + std::string(family) + "\" (for " + faces +
            ") is not installed: install the Debian package " + std::string(packages[family]) +
            "\n";
  }
  return text;
}

}  // namespace yilan::host
