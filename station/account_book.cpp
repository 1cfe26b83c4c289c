/*
 * Builds the station's user table, either the single guest entry or one read from a UTF-8 text
 * file, and stores users and passwords in GBK so that Accepts compares them directly with the
 * bytes of a login message.
 */
#include "station/account_book.h"

#include <fstream>
#include <sstream>

#include "base/gbk_codec.h"

namespace yilan::station {

AccountBook AccountBook::Guest() {
  AccountBook book;
  book.passwords_.emplace("guest", "vorpa");
  return book;
}

std::optional<AccountBook> AccountBook::Load(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read accounts file " + path;
    return std::nullopt;
  }
  AccountBook book;
  std::string line;
  // Counts every line read, skipped ones included, so an error names its place in the file as
  // path:N.
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // Drops the carriage return of CRLF files, which would otherwise end up in the password.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream fields(line);
    std::string user, password;
    // A blank line has no first token; a first token starting with '#' marks a comment even after
    // leading blanks. Tokens after the password are ignored.
    if (!(fields >> user) || user.starts_with('#')) continue;
    if (!(fields >> password)) {
      error = path + ":" + std::to_string(number) + ": no password for user " + user;
      return std::nullopt;
    }
    // A user named twice keeps the later password.
    book.passwords_[base::Utf8ToGbk(user)] = base::Utf8ToGbk(password);
  }
  return book;
}

bool AccountBook::Accepts(std::string_view user_gbk, std::string_view password_gbk) const {
  auto it = passwords_.find(user_gbk);
  return it != passwords_.end() && it->second == password_gbk;
}

}  // namespace yilan::station
