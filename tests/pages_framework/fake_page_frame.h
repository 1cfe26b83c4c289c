// A main frame for page tests: records what pages send and answers with the default display
// colours and fonts of the run.
#pragma once

#include <string>
#include <vector>

#include "../support/test_application.h"
#include "host/font.h"
#include "pages/framework/page_frame.h"
#include "shell/display_tables.h"

namespace yilan::pages::testing {

using support::EnsureApplication;

// One forwarded key or character call, compared field by field so tests can match whole recorded
// sequences.
struct KeyRecord {
  unsigned vk, repeat, flags;
  friend bool operator==(const KeyRecord&, const KeyRecord&) = default;
};

class FakePageFrame : public PageFrame {
 public:
  // The application must exist before fonts are made; one font is built for each entry of the
  // default display font table and kept with its number.
  FakePageFrame() {
    EnsureApplication();
    for (const auto& e : shell::DisplayFontFill()) {
      fonts.emplace_back(e.number,
                         host::Font::Create(shell::MakeDisplayFontDesc(e.face, e.height, e.flags)));
    }
  }

  // Each packet is copied into its own vector, so tests can read requests after the caller's
  // buffer is gone.
  void SendRequest(std::span<const uint8_t> packet) override {
    requests.emplace_back(packet.begin(), packet.end());
  }
  protocol::RequestSequence& Sequence() override { return sequence; }
  // Records every descriptor and always reports success.
  bool ShowPage(const PageDescriptor& d) override {
    shown.push_back(d);
    return true;
  }
  // The fake has no neighbouring securities, so next and previous both return nothing.
  std::optional<protocol::CodeRecord> NextSecurity(const protocol::CodeRecord&) override {
    return std::nullopt;
  }
  std::optional<protocol::CodeRecord> PrevSecurity(const protocol::CodeRecord&) override {
    return std::nullopt;
  }
  void GoBack() override { ++backs; }
  void GoToMenu() override { ++menus; }
  void PostCommand(unsigned id) override { commands.push_back(id); }
  void ForwardKeyDown(unsigned vk, unsigned repeat, unsigned flags) override {
    keys.push_back({vk, repeat, flags});
  }
  void ForwardChar(unsigned ch, unsigned repeat, unsigned flags) override {
    chars.push_back({ch, repeat, flags});
  }
  std::string_view CodeBoxText() const override { return code_box; }
  bool FullListRequests() const override { return full_list; }
  // Pages under test get null for both the code table and market data.
  const protocol::CodeTable* Codes() const override { return nullptr; }
  const protocol::MarketInfo* Market(int) const override { return nullptr; }
  void ShowTitleBar(bool show) override { title_shown = show; }
  void SetTitleBar(std::string_view gbk, host::ColorRef color, const host::Font&) override {
    title = std::string(gbk);
    title_color = color;
  }
  // Linear search of the default display colour table; an unknown number gives kNoDisplayColor.
  host::ColorRef GetColor(int number) const override {
    for (const auto& e : shell::DisplayColorFill()) {
      if (e.number == number) return e.color;
    }
    return kNoDisplayColor;
  }
  // An unknown font number gives a default-constructed font.
  host::Font GetFont(int number) const override {
    for (const auto& [n, f] : fonts) {
      if (n == number) return f;
    }
    return {};
  }

  std::vector<std::vector<uint8_t>> requests;
  protocol::RequestSequence sequence;
  std::vector<PageDescriptor> shown;
  std::vector<unsigned> commands;
  std::vector<KeyRecord> keys;
  std::vector<KeyRecord> chars;
  // Tests set these to steer what FullListRequests and CodeBoxText report.
  bool full_list = false;
  std::string code_box;
  std::string title;
  host::ColorRef title_color = 0;
  bool title_shown = false;
  int backs = 0;
  int menus = 0;
  // Pairs of font number and font, in the order of the display font table.
  std::vector<std::pair<int, host::Font>> fonts;
};

}  // namespace yilan::pages::testing
