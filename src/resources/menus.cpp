#include "resources/resource_data.h"

namespace yilan::resources {

using host::MenuItem;
using host::MenuTemplate;

const std::vector<MenuTemplate>& Menus() {
  static const std::vector<MenuTemplate> menus = {
      // The page's pop-up menu: one pop-up whose items every page handles.
      {120,
       {MenuItem{"页面",
                 0,
                 {
                     MenuItem{"返回[&B]", 32896, {}},
                     MenuItem{},
                     MenuItem{"分时/日线(F5)", 32910, {}},
                     MenuItem{"分析周期(F8)", 32911, {}},
                     MenuItem{"个股资料(F10)", 32912, {}},
                     MenuItem{},
                     MenuItem{"选择", 32916, {}},
                     MenuItem{"直线", 32915, {}},
                     MenuItem{"黄金分割线", 32917, {}},
                     MenuItem{"上下甘线", 32918, {}},
                     MenuItem{"平行线", 32919, {}},
                     MenuItem{"矩形", 32920, {}},
                 }}}},
  };
  return menus;
}

}  // namespace yilan::resources
