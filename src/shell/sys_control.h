// CSysControl: owns the numbered display colours and display fonts for the whole run.
#pragma once

#include <utility>
#include <vector>

#include "base/settings_store.h"
#include "host/font.h"
#include "shell/display_tables.h"

namespace yilan::shell {

class CSysControl {
 public:
  // Fills both tables in their fixed order and reads System\BigFontSize (default 0).
  void Fill(const base::SettingsStore& store);

  // The colour of `number`, or kNoColor when no entry has it (the first entry wins).
  host::ColorRef GetColor(int number) const;
  // The font of `number`, or a null font when no entry has it.
  host::Font GetFont(int number) const;
  int big_font_size() const { return big_font_size_; }

  // The companion font: same face, two pixels smaller, underlined (see SmallFontDesc).
  static host::Font SmallFont(const host::Font& font);

  // The object of the run; filled by the main frame's creation.
  static CSysControl& Instance();

 private:
  std::vector<std::pair<int, host::ColorRef>> colors_;
  std::vector<std::pair<int, host::Font>> fonts_;
  int big_font_size_ = 0;
};

}  // namespace yilan::shell
