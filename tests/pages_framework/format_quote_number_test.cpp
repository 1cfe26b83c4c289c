#include "pages/framework/format_quote_number.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace yilan::pages {
namespace {

struct Case {
  int32_t value, reference, divisor;
  int decimals;
  const char* expected;
};

class FormatQuoteNumberTest : public ::testing::TestWithParam<Case> {};

TEST_P(FormatQuoteNumberTest, MarkerThenMagnitude) {
  const Case& c = GetParam();
  EXPECT_EQ(FormatQuoteNumber(c.value, c.reference, c.divisor, c.decimals), c.expected);
  char buffer[20];
  std::memset(buffer, 'x', sizeof buffer);
  const int n = FormatQuoteNumber(c.value, c.reference, c.divisor, c.decimals, buffer);
  EXPECT_EQ(std::string(buffer, n), c.expected);
  EXPECT_EQ(buffer[n], '\0');
}

INSTANTIATE_TEST_SUITE_P(
    Table, FormatQuoteNumberTest,
    ::testing::Values(
        // The trend marker compares value and reference.
        Case{1234, 1200, 100, 2, "+12.34"}, Case{1234, 1234, 100, 2, " 12.34"},
        Case{1234, 2000, 100, 2, "-12.34"},
        // Empty fields: a zero value, or a divisor that is not positive, whatever else is given.
        Case{0, 5, 100, 2, " \xA3\xAD"}, Case{0, -5, 1, -3, " \xA3\xAD"},
        Case{1234, 0, 0, 2, " \xA3\xAD"}, Case{1234, 0, -100, 2, " \xA3\xAD"},
        // Negative values show their direction in the marker only.
        Case{-5, 0, 1, 0, "-5"}, Case{-5, 0, 1, -3, "-005"}, Case{-1234, 0, 100, 2, "-12.34"},
        // decimals 0: integer quotient; decimals < 0: zero padded integer quotient.
        Case{123456, 0, 100, 0, "+1234"}, Case{123456, 0, 100, -6, "+001234"},
        Case{199, 0, 100, 0, "+1"},
        // decimals > 0: double precision quotient, rounded by the printing.
        Case{15000, 10000, 1000, 3, "+15.000"}, Case{1, 0, 3, 2, "+0.33"},
        Case{2, 0, 3, 2, "+0.67"},
        // Extremes stay inside 20 bytes.
        Case{INT_MIN, 0, 1, 0, "-2147483648"}, Case{INT_MAX, 0, 1, 30, "+2147483647.000000"},
        Case{7, 0, 1, -40, "+000000000007"}));

// Every field agrees with what printf makes of the same quotient, whichever way it is built:
// divisors that are powers of ten and others, each count of decimals, values across the range.
TEST(FormatQuoteNumber, AgreesWithPrintfEverywhere) {
  const int32_t divisors[] = {1, 3, 7, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 250};
  std::vector<int32_t> values = {
      1,   5,     9,     10,    49,     50,      51,         99,
      100, 101,   12345, 99999, 100000, 1000001, 2147483647, -2147483647 - 1,
      -1,  -12345};
  uint32_t x = 12345;
  for (int i = 0; i < 2000; ++i) {
    x = x * 1664525u + 1013904223u;
    values.push_back(static_cast<int32_t>(x >> (i % 24)));
  }
  for (int32_t divisor : divisors) {
    for (int decimals = -14; decimals <= 8; ++decimals) {
      for (int32_t v : values) {
        if (v == 0) continue;
        const long long m = std::llabs(static_cast<long long>(v));
        char want[64];
        if (decimals < 0)
          std::snprintf(want, sizeof want, "%0*lld", std::min(-decimals, 12), m / divisor);
        else if (decimals == 0)
          std::snprintf(want, sizeof want, "%lld", m / divisor);
        else
          std::snprintf(want, sizeof want, "%.*f", std::min(decimals, 6),
                        static_cast<double>(m) / static_cast<double>(divisor));
        const std::string got = FormatQuoteNumber(v, 0, divisor, decimals);
        ASSERT_EQ(got.substr(1), std::string(want).substr(0, 19))
            << v << " / " << divisor << " with " << decimals;
      }
    }
  }
}

}  // namespace
}  // namespace yilan::pages
