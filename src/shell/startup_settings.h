// The settings that start-up writes and reads: the fixed category, index and indicator lists,
// the default server list, the one-shot StartInfo account, and the frame's flags from the
// System section.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/settings_store.h"

namespace yilan::shell {

struct NamedInt {
  std::string_view name;
  int value;
};
struct NamedText {
  std::string_view name;
  std::string_view value;
};

std::span<const NamedInt> StockSection();
std::span<const NamedText> IndexSection();
std::span<const NamedText> IndicatorSection();  // "技术指标": menu text -> indicator key

// Rewrites Stock, Index and 技术指标 (every start, so edits do not survive a restart).
void WriteFixedSections(base::SettingsStore& store);
// Adds Stock\创 业 板 = 36 when the growth board exists, removes it otherwise.
void UpdateGrowthBoardEntry(base::SettingsStore& store, bool growth_board);

// The default server list: the count string and the entries "name:address:port".
std::string_view DefaultServerCountString();
std::span<const std::string_view> DefaultServerEntries();
// Writes the default list when HQ_Server\InitAddrCount is below 1 or differs from the count;
// returns true when it wrote.
bool WriteDefaultServerList(base::SettingsStore& store);

// The StartInfo rule for a program started with a command line: the one-shot account and
// server become HQ_Server's current ones (server number 10000).
void ApplyStartInfo(base::SettingsStore& store);

// The start-up message for missing display fonts: what it means for the user, then the host's
// lines naming each missing family and the package that installs it.
std::string FontCheckMessage(std::string_view missing);

// The frame flags read from the System section (ShowCodeList, AutoScrollUp, LocalUser,
// NO_WT_PROMPT) and the edition switch.
uint32_t FlagsFromSettings(const base::SettingsStore& store, std::string_view edition);
// The edition switch alone: "MORVEN" gives ShowVisitors (visitor counts after login and the
// operator notice command); any other name gives nothing.
uint32_t EditionFlags(std::string_view edition);

}  // namespace yilan::shell
