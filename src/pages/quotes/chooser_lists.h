// What the list chooser lists and what choosing an entry means, without any window: the entries
// of each list kind, the chooser result of an entry, and the main frame's confirmation that
// turns a result into the next page.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pages/framework/page_descriptor.h"
#include "protocol/security_code.h"

namespace yilan::base {
class SettingsStore;
}
namespace yilan::protocol {
class CodeTable;
}

namespace yilan::pages {

inline constexpr int32_t kChooserPageKind = 288;
inline constexpr int32_t kChooserSecurityBit = 0x8000;

// The lists, by the parameter's bits 8..15.
enum ChooserList : int {
  kChooseCategorySecurities = 0x81,  // the market range of code byte 0
  kChooseBlockSecurities = 0x82,     // the stored list named by code bytes 1..6
  kChooseUserSecurities = 0x83,      // the stored list 自选股
  kChooseAllSecurities = 0x85,       // every record that is not an index
  kChooseCategory = 0x01,
  kChooseBlock = 0x02,
  kChooseIndex = 0x04,
  kChooseIndicator = 0x06,
};

constexpr bool IsSecurityChooser(int32_t param) {
  return (param & kChooserSecurityBit) != 0;
}
// The list: bits 8..15, so the security lists read 0x81..0x85.
constexpr int ChooserListOf(int32_t param) {
  return (param >> 8) & 0xFF;
}

// The title (GBK) of a chooser: "选择股票", "选择类型" or, for the indicators, "技术分析".
std::string ChooserTitle(int32_t param);

// The entries of the chooser of `descriptor` (GBK). Security entries are the record's name bytes
// up to the first NUL followed by one tag byte: the record's type (lists 0x81, 0x85) or the type
// written in the stored item, 0 when absent (0x82, 0x83). A tag of 0 stays a byte of the entry.
std::vector<std::string> ChooserEntries(const protocol::CodeTable* table,
                                        const base::SettingsStore& store,
                                        const PageDescriptor& descriptor);

// What Enter on an entry does.
struct ChoiceOutcome {
  // True: the key is consumed and nothing further happens.
  bool consumed = false;
  // The new chooser result when one was stored.
  std::optional<protocol::SecurityCode> result;
};

// The result of choosing entry `text` (GBK, without its tag) of the list of `param`.
// `indicator_index` maps an indicator key to its number (-1 unknown). An empty text chooses
// nothing and consumes the key, as does a name no longer found.
ChoiceOutcome ChooseEntry(int32_t param, std::string_view text, uint8_t tag,
                          const protocol::CodeTable* table, const base::SettingsStore& store,
                          const std::function<int(std::string_view)>& indicator_index);

// The main frame's confirmation of a chooser: the page it shows next and the navigation target
// that goes with it.
struct Confirmation {
  PageDescriptor page;    // the target, or the next chooser
  PageDescriptor target;  // the navigation target from now on
};

// `target` the chooser's navigation target, `chooser` its descriptor, `result` the chosen bytes.
// None for target kinds that take no choice.
std::optional<Confirmation> ConfirmChoice(const PageDescriptor& target,
                                          const PageDescriptor& chooser,
                                          const protocol::SecurityCode& result);

}  // namespace yilan::pages
