// The bond interest window on the offscreen platform: its columns, a reply filling the rows, a
// later reply replacing them, a bad reply leaving them, and closing and showing again.
#include <gtest/gtest.h>

#include "host/dialog.h"
#include "protocol/bond_interest.h"
#include "resources/tools_resource_ids.h"
#include "support/test_application.h"
#include "tools/bond_interest_window.h"

namespace yilan::tools {
namespace {

using namespace resources;

std::vector<uint8_t> Reply(std::vector<protocol::BondInterestRow> rows) {
  return protocol::BuildBondInterestReply({}, rows, 24);
}

std::vector<std::vector<std::string>> Shown(const host::Dialog& d) {
  std::vector<std::vector<std::string>> rows;
  for (int r = 0; r < d.RowCount(IDC_BOND_INTEREST_LIST); ++r) {
    rows.push_back({});
    for (int c = 0; c < d.ColumnCount(IDC_BOND_INTEREST_LIST); ++c)
      rows.back().push_back(d.GetRowText(IDC_BOND_INTEREST_LIST, r, c));
  }
  return rows;
}

TEST(BondInterestWindow, RepliesFillRowsAndClosingKeepsTheWindow) {
  support::EnsureApplication();
  CBondInterestWindow window;
  // A reply before the window is shown is kept for it.
  window.OnReply(Reply({{protocol::SecurityCode::Make(0x13, "010101"),
                         "\xB9\xFA\xD5\xAE"
                         "0101",
                         1234}}));
  window.Show();
  ASSERT_TRUE(window.IsOpen());
  EXPECT_EQ(window.Caption(), "国债利息表");
  EXPECT_EQ(window.ColumnCount(IDC_BOND_INTEREST_LIST), 3);
  const std::vector<std::vector<std::string>> first = {{"国债0101", "010101", "     1.234"}};
  EXPECT_EQ(Shown(window), first);

  // The next reply replaces every row.
  const auto second = Reply({{protocol::SecurityCode::Make(0x13, "010104"), "B", -5},
                             {protocol::SecurityCode::Make(0x13, "010105"), "", 1234567}});
  window.OnReply(second);
  const std::vector<std::vector<std::string>> want = {{"B", "010104", "    -0.005"},
                                                      {"", "010105", "  1234.567"}};
  EXPECT_EQ(Shown(window), want);
  // A reply that claims more records than it holds is ignored; so is an empty one.
  std::vector<uint8_t> bad = second;
  bad[30] = 9;
  window.OnReply(bad);
  window.OnReply({});
  EXPECT_EQ(Shown(window), want);
  EXPECT_EQ(window.saved_reply(), second);

  // The close box puts the window away; shown again it has its columns and its rows.
  window.HandleCommand(host::IDCANCEL, host::BN_CLICKED);
  EXPECT_FALSE(window.IsOpen());
  window.Show();
  ASSERT_TRUE(window.IsOpen());
  EXPECT_EQ(window.ColumnCount(IDC_BOND_INTEREST_LIST), 3);
  EXPECT_EQ(Shown(window), want);
  window.DestroyModeless();
}

}  // namespace
}  // namespace yilan::tools
