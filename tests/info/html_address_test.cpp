/*
 * Tests ResolveInfoAddress, which resolves a link against the current page into a backslash path
 * or gives nullopt, and HtmlHistory, a back stack with a size limit.
 */
#include "info/html_address.h"

#include <gtest/gtest.h>

namespace yilan::info {
namespace {

TEST(HtmlAddress, Resolution) {
  struct Case {
    const char* current;
    const char* address;
    std::optional<std::string> resolved;
  };
  const Case cases[] = {
      {"HOME", "n.htm", "n.htm"},
      {"HOME", "HOME", "HOME"},
      {"news\\a.htm", "b.htm", "news\\b.htm"},
      {"news\\a.htm", "sub/c.htm", "news\\sub\\c.htm"},
      {"news\\a.htm", "/top.htm", "\\top.htm"},
      {"news\\a.htm", "c|/x.htm", "c:\\x.htm"},
      {"news\\a.htm", "FILE://d.htm", "news\\d.htm"},
      {"news\\a.htm", "http://example.com/x", std::nullopt},
      {"HOME", "", std::nullopt},
      {"HOME", "file://", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResolveInfoAddress(c.current, c.address), c.resolved) << c.address;
  }
}

TEST(HtmlAddress, HistoryIsBounded) {
  HtmlHistory history;
  EXPECT_FALSE(history.Pop());
  history.Push("a");
  // Pushing the entry already on top does not add it again.
  history.Push("a");
  EXPECT_EQ(history.entries().size(), 1u);
  // After max + 10 more pushes, only the newest max entries remain: "a" and "0" to "9" are
  // dropped, so the oldest left is "10" and Pop gives the newest.
  for (size_t i = 0; i < kHtmlHistoryMax + 10; ++i) history.Push(std::to_string(i));
  EXPECT_EQ(history.entries().size(), kHtmlHistoryMax);
  EXPECT_EQ(history.Pop(), std::to_string(kHtmlHistoryMax + 9));
  EXPECT_EQ(history.entries().front(), "10");
}

}  // namespace
}  // namespace yilan::info
