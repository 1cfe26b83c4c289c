// The property sheet "属性" of a line drawing: CLineStylePage ("线条风格": width, colour, style,
// and for the trend line the open ends) and, for the kinds with levels, CLineStatPage ("直线状态":
// twelve levels, each with its check box). OK hands the values back and stores them as the
// kind's defaults, which new drawings of the kind start with.
#pragma once

#include "host/property_sheet.h"
#include "tools/line_geometry.h"

namespace yilan::base {
class SettingsStore;
}

namespace yilan::pages {

class CLineStylePage : public host::PropertyPage {
 public:
  // `extend`: the group "延伸" with the open ends is shown (the trend line only).
  CLineStylePage(const tools::DrawingProperties& properties, bool extend);
  // The pen and open ends as last taken by OK.
  const tools::DrawingProperties& values() const { return values_; }

 protected:
  bool OnInitDialog() override;
  bool OnApply() override;
  void OnDrawItem(int id, host::Surface& surface, const host::DrawItemInfo& item) override;

 private:
  tools::DrawingProperties values_;
  bool extend_;
};

class CLineStatPage : public host::PropertyPage {
 public:
  explicit CLineStatPage(const std::array<double, tools::kDrawingLevels>& levels);
  // The levels above 0 packed to the front, as last taken by OK.
  const std::array<double, tools::kDrawingLevels>& levels() const { return levels_; }

 protected:
  bool OnInitDialog() override;
  bool OnCommand(int id, int code) override;
  bool OnApply() override;

 private:
  std::array<double, tools::kDrawingLevels> levels_;
};

// Runs the sheet for a drawing of `kind`. On OK `properties` takes the pen, the open ends (trend
// line) and the levels (kinds with levels), and they are written to the kind's section of
// `store`; true. Cancel changes nothing; false.
bool EditLineProperties(tools::DrawingKind kind, tools::DrawingProperties& properties,
                        base::SettingsStore& store, host::Window* parent = nullptr);

}  // namespace yilan::pages
