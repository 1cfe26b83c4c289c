/*
 * Tests the JSON writer. Commas between members and elements come from the writer's own nesting
 * state, not from the caller. Strings are escaped, and GBK input is converted.
 */
#include "pages/framework/json_writer.h"

#include <gtest/gtest.h>

namespace yilan::pages {
namespace {

TEST(JsonWriterTest, CommasKeysAndNesting) {
  JsonWriter w;
  w.BeginObject();
  w.Key("a").Int(1);
  w.Key("b").BeginArray().Int(-2).Bool(true).Null().BeginObject().EndObject().EndArray();
  w.Key("c").RectArray(1, 2, 3, 4);
  w.Key("d").BeginArray().EndArray();
  w.EndObject();
  EXPECT_EQ(w.str(), R"({"a":1,"b":[-2,true,null,{}],"c":[1,2,3,4],"d":[]})");
}

TEST(JsonWriterTest, EscapesAndConvertsGbk) {
  JsonWriter w;
  w.BeginArray();
  w.String("q\"b\\n\n\x01");
  w.StringGbk("\xC3\xFB\xB3\xC6");  // 名称
  w.EndArray();
  EXPECT_EQ(w.str(), "[\"q\\\"b\\\\n\\n\\u0001\",\"名称\"]");
}

}  // namespace
}  // namespace yilan::pages
