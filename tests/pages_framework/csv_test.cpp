// CSV fields as spreadsheets read them back.
#include "pages/framework/csv.h"

#include <gtest/gtest.h>

namespace {

TEST(Csv, FieldsAreQuotedOnlyWhenTheyMustBe) {
  struct Case {
    const char* text;
    const char* field;
  };
  const Case cases[] = {
      {"", ""},
      {"浦发银行", "浦发银行"},
      {"+1.25", "+1.25"},
      {"1,234", "\"1,234\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {" －", "\" －\""},
      {"12 ", "\"12 \""},
      {"a b", "a b"},
  };
  for (const Case& c : cases) EXPECT_EQ(yilan::pages::CsvField(c.text), c.field) << c.text;
}

TEST(Csv, RowsEndInCrLf) {
  EXPECT_EQ(yilan::pages::ToCsv({{"代码", "名称"}, {"600000", "a,b"}, {}}),
            "代码,名称\r\n600000,\"a,b\"\r\n\r\n");
}

}  // namespace
