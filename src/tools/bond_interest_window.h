// The modeless window "国债利息表" (template 225): today's accrued interest of every treasury
// bond as the server reports it, one row per bond in a list view of three columns. The main
// frame keeps one for the whole run; closing it only puts it away, with its last reply.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/dialog.h"
#include "protocol/bond_interest.h"

namespace yilan::tools {

class CBondInterestWindow : public host::Dialog {
 public:
  explicit CBondInterestWindow(host::Window* parent = nullptr);

  // Shows the window, building it again (with the rows of the last reply) after a close.
  void Show();
  // A complete reply 0x1400: replaces every row. A reply that does not hold what it announces
  // is ignored and the rows stay.
  void OnReply(std::span<const uint8_t> payload);

  const std::vector<uint8_t>& saved_reply() const { return saved_; }
  const std::vector<protocol::BondInterestRow>& rows() const { return rows_; }

  // The texts of a row's three columns (UTF-8): name, code, interest in "%10.3f".
  static std::vector<std::string> RowTexts(const protocol::BondInterestRow& row);

 protected:
  bool OnInitDialog() override;
  void OnOK() override {}
  // The close box puts the window away; nothing is sent.
  void OnCancel() override;

 private:
  void FillList();

  std::vector<uint8_t> saved_;
  std::vector<protocol::BondInterestRow> rows_;
};

}  // namespace yilan::tools
