// Comma-separated values as spreadsheets read them: UTF-8, CRLF line ends, a field in double
// quotes when it holds a comma, a quote, a line break or spaces at either end.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace yilan::pages {

std::string CsvField(std::string_view text);
std::string ToCsv(const std::vector<std::vector<std::string>>& rows);

}  // namespace yilan::pages
