/*
 * Keeps the last accepted bond interest reply and its parsed rows, and rebuilds the three-column
 * list from rows_ whenever the window is open. OnReply refills the list when a reply arrives.
 * OnInitDialog fills it again each time Show rebuilds the window after a close.
 */
#include "tools/bond_interest_window.h"

#include <cstdio>

#include "base/gbk_codec.h"
#include "resources/tools_resource_ids.h"

namespace yilan::tools {

namespace {

using namespace resources;

constexpr int kColumnWidth = 100;

// Each byte of the code widened to one character, as the list shows it.
std::string Widened(std::span<const char> bytes) {
  std::u16string wide;
  // Each byte passes through uint8_t first, so bytes above 0x7F become U+0080 to U+00FF rather
  // than sign-extended values.
  for (char c : bytes) wide.push_back(static_cast<char16_t>(static_cast<uint8_t>(c)));
  return base::Utf16ToUtf8(wide);
}

}  // namespace

CBondInterestWindow::CBondInterestWindow(host::Window* parent)
    : host::Dialog(kBondInterestDialog, parent) {}

std::vector<std::string> CBondInterestWindow::RowTexts(const protocol::BondInterestRow& row) {
  char interest[32];
  // The interest is held in thousandths: 12345 prints as "    12.345", padded to ten characters.
  std::snprintf(interest, sizeof interest, "%10.3f", row.interest * 0.001);
  return {base::GbkToUtf8(row.name), Widened(row.code.chars), interest};
}

void CBondInterestWindow::Show() {
  if (!IsOpen()) CreateModeless();
}

bool CBondInterestWindow::OnInitDialog() {
  InsertColumn(IDC_BOND_INTEREST_LIST, 0, "国债名称", kColumnWidth);
  InsertColumn(IDC_BOND_INTEREST_LIST, 1, "国债代码", kColumnWidth);
  InsertColumn(IDC_BOND_INTEREST_LIST, 2, "今日利息", kColumnWidth);
  FillList();
  return true;
}

void CBondInterestWindow::OnCancel() {
  DestroyModeless();
}

void CBondInterestWindow::OnReply(std::span<const uint8_t> payload) {
  if (payload.empty()) return;
  std::optional<std::vector<protocol::BondInterestRow>> rows =
      protocol::ParseBondInterestReply(payload);
  if (!rows) return;
  // saved_ and rows_ change only after a successful parse, so a bad reply leaves both as they
  // were.
  saved_.assign(payload.begin(), payload.end());
  rows_ = std::move(*rows);
  FillList();
}

void CBondInterestWindow::FillList() {
  // While the window is closed only the data is kept; OnInitDialog fills the list from it when the
  // window is built again.
  if (!IsOpen()) return;
  DeleteAllRows(IDC_BOND_INTEREST_LIST);
  for (const protocol::BondInterestRow& r : rows_) {
    const std::vector<std::string> texts = RowTexts(r);
    const int at = InsertRow(IDC_BOND_INTEREST_LIST, -1, texts[0]);
    SetRowText(IDC_BOND_INTEREST_LIST, at, 1, texts[1]);
    SetRowText(IDC_BOND_INTEREST_LIST, at, 2, texts[2]);
  }
}

}  // namespace yilan::tools
