/*
 * Holds the fixed tables that start-up writes into the settings store, and the rules for the store
 * values that start-up reads. The stock category, index and indicator tables are written whole on
 * each call to WriteFixedSections, inside one store batch. The server table is parsed from
 * name:address:port texts into numbered HQ_Server values, but only when InitAddrCount disagrees
 * with its count. ApplyStartInfo copies a command-line account and server into HQ_Server under
 * server number 10000, and the flag functions turn System values and the edition name into frame
 * flag bits.
 */
#include "shell/startup_settings.h"

#include <array>
#include <charconv>
#include <string>

#include "kernel/server_settings.h"
#include "shell/frame_flags.h"
#include "shell/shell_strings.h"

namespace yilan::shell {

namespace {

constexpr std::string_view kQuote = "HQ_Server";

// Category name to market type number, written under Stock.
constexpr std::array kStock = {
    NamedInt{"上证Ａ股", 17}, NamedInt{"上证Ｂ股", 18}, NamedInt{"深证Ａ股", 33},
    NamedInt{"深证Ｂ股", 34}, NamedInt{"上证债券", 19}, NamedInt{"深证债券", 35},
};
// Kept out of kStock because UpdateGrowthBoardEntry adds or removes it, and WriteFixedSections
// never writes it.
constexpr std::string_view kGrowthBoardName = "创 业 板";
constexpr int kGrowthBoardType = 36;

// Index name to security code, written under Index.
constexpr std::array kIndex = {
    NamedText{"上证180", "1B0007"},  NamedText{"上证指数", "1A0001"},
    NamedText{"上证Ａ股", "1A0002"}, NamedText{"上证Ｂ股", "1A0003"},
    NamedText{"深证综指", "399106"}, NamedText{"深证成指", "399001"},
    NamedText{"成分Ａ指", "399002"}, NamedText{"成分Ｂ指", "399003"},
};

constexpr std::array kIndicators = {
    NamedText{"　１．ＭＡＣＤ趋向指标", "MACD"}, NamedText{"　２．ＤＭＩ趋向指标", "DMI"},
    NamedText{"　３．ＤＭＡ趋向指标", "DMA"},    NamedText{"　４．ＥＸＰＭＡ趋向指标", "EXPMA"},
    NamedText{"　５．ＴＲＩＸ趋向指标", "TRIX"}, NamedText{"　６．ＢＲＡＲ能量指标", "BRAR"},
    NamedText{"　７．ＣＲ能量指标", "CR"},       NamedText{"　８．ＶＲ能量指标", "VR"},
    NamedText{"　９．ＯＢＶ量价指标", "OBV"},    NamedText{"１０．ＡＳＩ量价指标", "ASI"},
    NamedText{"１１．ＥＭＶ量价指标", "EMV"},    NamedText{"１２．ＷＶＡＤ量价指标", "WVAD"},
    NamedText{"１３．ＲＳＩ强弱指标", "RSI"},    NamedText{"１４．Ｗ％Ｒ强弱指标", "W%R"},
    NamedText{"１５．ＳＡＲ停顿指标", "SAR"},    NamedText{"１６．ＫＤＪ超买超卖", "KDJ"},
    NamedText{"１７．ＣＣＩ超买超卖", "CCI"},    NamedText{"１８．ＲＯＣ超买超卖", "ROC"},
    NamedText{"１９．ＭＩＫＥ压力支撑", "MIKE"}, NamedText{"２０．布林线压力支撑", "BOLL"},
};

// Strings 61250 (the count) and 61251..61269. The first entry is the local simulated station;
// the others are placeholders a deployment replaces with its brokers' quote servers.
constexpr std::string_view kServerCount = "19";
constexpr std::array<std::string_view, 19> kServers = {
    "本地模拟主站:127.0.0.1:8001",      "示例主站02:hq02.example.com:8001",
    "示例主站03:hq03.example.com:8001", "示例主站04:hq04.example.com:8001",
    "示例主站05:hq05.example.com:8001", "示例主站06:hq06.example.com:8001",
    "示例主站07:hq07.example.com:8001", "示例主站08:hq08.example.com:8001",
    "示例主站09:hq09.example.com:8001", "示例主站10:hq10.example.com:8001",
    "示例主站11:hq11.example.com:8001", "示例主站12:hq12.example.com:8001",
    "示例主站13:hq13.example.com:8001", "示例主站14:hq14.example.com:8001",
    "示例主站15:hq15.example.com:8001", "示例主站16:hq16.example.com:8001",
    "示例主站17:hq17.example.com:8001", "示例主站18:hq18.example.com:8001",
    "示例主站19:hq19.example.com:8001",
};

// Accepts only a whole number text: "8001" gives 8001, while "", "80x" or an out-of-range number
// give fallback.
int ParseInt(std::string_view text, int fallback) {
  int value = fallback;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && ptr == text.data() + text.size() ? value : fallback;
}

}  // namespace

std::span<const NamedInt> StockSection() {
  return kStock;
}
std::span<const NamedText> IndexSection() {
  return kIndex;
}
std::span<const NamedText> IndicatorSection() {
  return kIndicators;
}

void WriteFixedSections(base::SettingsStore& store) {
  // All three sections are written within one Batch scope.
  base::SettingsStore::Batch batch(store);
  for (const NamedInt& e : kStock) store.WriteInt("Stock", e.name, e.value);
  for (const NamedText& e : kIndex) store.WriteText("Index", e.name, e.value);
  for (const NamedText& e : kIndicators) store.WriteText("技术指标", e.name, e.value);
}

void UpdateGrowthBoardEntry(base::SettingsStore& store, bool growth_board) {
  if (growth_board) {
    store.WriteInt("Stock", kGrowthBoardName, kGrowthBoardType);
  } else if (store.HasValue("Stock", kGrowthBoardName)) {
    store.RemoveValue("Stock", kGrowthBoardName);
  }
}

std::string_view DefaultServerCountString() {
  return kServerCount;
}
std::span<const std::string_view> DefaultServerEntries() {
  return kServers;
}

bool WriteDefaultServerList(base::SettingsStore& store) {
  // The count comes from the count string, falling back to the table size when it does not parse;
  // "19" gives 19.
  const int count = ParseInt(kServerCount, static_cast<int>(kServers.size()));
  const int stored = store.ReadInt(kQuote, "InitAddrCount", 0);
  // A stored count equal to the table's leaves the stored list, including any changes made to it,
  // as it is; 0 or any other count rewrites every entry.
  if (stored >= 1 && stored == count) return false;
  base::SettingsStore::Batch batch(store);
  // Bounded by both the count and the table, so a larger count string cannot index past kServers.
  for (int n = 0; n < count && n < static_cast<int>(kServers.size()); ++n) {
    // name:address:port; the address itself has no ':' in these entries.
    const std::string_view entry = kServers[static_cast<size_t>(n)];
    // The first and last colons split the entry: "A:b.c:8001" gives name A, address b.c and port
    // 8001.
    const size_t first = entry.find(':');
    const size_t last = entry.rfind(':');
    const std::string_view name = entry.substr(0, first);
    const std::string_view address = entry.substr(first + 1, last - first - 1);
    // A port that does not parse falls back to kernel::kDefaultServerPort.
    const int port = ParseInt(entry.substr(last + 1), kernel::kDefaultServerPort);
    store.WriteText(kQuote, kernel::ValueName("%s_Name%d", n), name);
    store.WriteText(kQuote, kernel::ValueName("%s_Address%d", n), address);
    store.WriteInt(kQuote, kernel::ValueName("%s_Port%d", n), port);
  }
  // Records the count that the check above compares against, so the next start skips the rewrite.
  store.WriteInt(kQuote, "InitAddrCount", count);
  store.WriteInt(kQuote, kernel::ValueName("%s_Server_Num"), count);
  // A rewrite also makes server 0, the first entry, current and switches the proxy off.
  store.WriteInt(kQuote, kernel::ValueName("%s_Cur_Server"), 0);
  store.WriteInt(kQuote, kernel::ValueName("%s_UseProxy"), 0);
  return true;
}

void ApplyStartInfo(base::SettingsStore& store) {
  base::SettingsStore::Batch batch(store);
  // The password is always saved (SavePwd 1), in encoded form.
  store.WriteText(kQuote, "UID", store.ReadText("StartInfo", "UID", strings::kGuestUser));
  store.WriteInt(kQuote, "SavePwd", 1);
  store.WriteText(
      kQuote, "PWD",
      kernel::EncodePassword(store.ReadText("StartInfo", "PWD", strings::kGuestPassword)));
  store.WriteText("System", "CurProtocol", "TCP/IP");
  // 10000 lies outside the default list's numbers 0..18, so the one-shot server never overwrites
  // one of them.
  store.WriteInt(kQuote, kernel::ValueName("%s_Cur_Server"), 10000);
  store.WriteText(kQuote, kernel::ValueName("%s_Name%d", 10000),
                  store.ReadText("StartInfo", "NAME"));
  store.WriteText(kQuote, kernel::ValueName("%s_Address%d", 10000),
                  store.ReadText("StartInfo", "IP"));
  // PORT is a text; a port stored as an integer is taken as well.
  const int port = ParseInt(store.ReadText("StartInfo", "PORT"),
                            store.ReadInt("StartInfo", "PORT", kernel::kDefaultServerPort));
  store.WriteInt(kQuote, kernel::ValueName("%s_Port%d", 10000), port);
}

std::string FontCheckMessage(std::string_view missing) {
  return "缺少显示所需的中文字体，部分文字将无法正确显示。\n请安装下列软件包后重新启动：\n" +
         std::string(missing);
}

uint32_t EditionFlags(std::string_view edition) {
  return edition == "MORVEN" ? ShowVisitors : 0u;
}

uint32_t FlagsFromSettings(const base::SettingsStore& store, std::string_view edition) {
  uint32_t flags = EditionFlags(edition);
  // When a System value is absent, ShowCodeList defaults to on and the other three to off.
  if (store.ReadInt("System", "ShowCodeList", 1) != 0) flags |= ShowCodeList;
  if (store.ReadInt("System", "AutoScrollUp", 0) != 0) flags |= AutoScrollUp;
  if (store.ReadInt("System", "LocalUser", 0) != 0) flags |= LocalUser;
  if (store.ReadInt("System", "NO_WT_PROMPT", 0) != 0) flags |= NO_WT_PROMPT;
  return flags;
}

}  // namespace yilan::shell
