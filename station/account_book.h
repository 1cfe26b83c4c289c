// The users the station accepts and their passwords.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace yilan::station {

class AccountBook {
 public:
  // Only the guest account: user "guest", password "vorpa".
  static AccountBook Guest();
  // One "user password" per line (UTF-8), blank lines and lines starting with '#' skipped.
  // An error text when the file cannot be read or a line has no password.
  static std::optional<AccountBook> Load(const std::string& path, std::string& error);

  // GBK texts, as the login message carries them.
  bool Accepts(std::string_view user_gbk, std::string_view password_gbk) const;
  size_t size() const { return passwords_.size(); }

 private:
  std::map<std::string, std::string, std::less<>> passwords_;  // GBK user -> GBK password
};

}  // namespace yilan::station
