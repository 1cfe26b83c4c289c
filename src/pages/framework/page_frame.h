// What pages need from the main frame. The shell's main frame implements it; tests use a fake.
// Pages and display objects never see the main frame's class.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "host/color.h"
#include "host/font.h"
#include "pages/framework/page_descriptor.h"
#include "protocol/code_record.h"
#include "protocol/request_sequence.h"

namespace yilan::protocol {
class CodeTable;
struct MarketInfo;
}  // namespace yilan::protocol

namespace yilan::pages {

// Colour lookups answer this when no entry has the number.
inline constexpr host::ColorRef kNoDisplayColor = 0xFFFFFFFF;

class PageFrame {
 public:
  virtual ~PageFrame() = default;

  // --- requests: hands the packet to the quote channel; dropped silently without one.
  virtual void SendRequest(std::span<const uint8_t> packet) = 0;
  // The program's one request counter: a page takes Next() for each request it builds, and its
  // replies are accepted against Current().
  virtual protocol::RequestSequence& Sequence() = 0;

  // --- navigation
  // Shows the page of `descriptor` (creating, reusing or replacing pages as the frame's rules
  // say); false when nothing was shown.
  virtual bool ShowPage(const PageDescriptor& descriptor) = 0;
  // The next / previous security for browsing, asking the active page first (NextStock).
  virtual std::optional<protocol::CodeRecord> NextSecurity(const protocol::CodeRecord& from) = 0;
  virtual std::optional<protocol::CodeRecord> PrevSecurity(const protocol::CodeRecord& from) = 0;
  virtual void GoBack() = 0;
  virtual void GoToMenu() = 0;
  // Posts a command (WM_COMMAND id) to the main frame.
  virtual void PostCommand(unsigned id) = 0;
  // Key-down and character messages a page did not handle (flags as given, 0xFFFF0000 for keys
  // passed on by pages).
  virtual void ForwardKeyDown(unsigned vk, unsigned repeat, unsigned flags) = 0;
  virtual void ForwardChar(unsigned ch, unsigned repeat, unsigned flags) = 0;
  // The text typed into the main frame's code box (GBK); pages act on Enter only when it is empty.
  virtual std::string_view CodeBoxText() const = 0;
  // Whether the quote report asks for whole lists (the frame's hidden full-count mode).
  virtual bool FullListRequests() const { return false; }
  // The page a list chooser leads to once its subject is chosen (the frame's navigation target
  // when the chooser is created).
  virtual PageDescriptor NavigationTarget() const { return {}; }
  // The number (1..20) of a technical indicator by its key, -1 for an unknown key.
  virtual int IndicatorIndexOf(std::string_view) const { return -1; }

  // --- market data owned by the main frame; null before the code table has arrived.
  virtual const protocol::CodeTable* Codes() const = 0;
  // 0 Shanghai, 1 Shenzhen.
  virtual const protocol::MarketInfo* Market(int index) const = 0;

  // --- the title bar above the page area
  virtual void ShowTitleBar(bool show) = 0;
  virtual void SetTitleBar(std::string_view gbk, host::ColorRef color, const host::Font& font) = 0;

  // --- display settings (the numbered colours and fonts of the run)
  virtual host::ColorRef GetColor(int number) const = 0;  // kNoDisplayColor when unknown
  virtual host::Font GetFont(int number) const = 0;       // a null font when unknown
};

}  // namespace yilan::pages
