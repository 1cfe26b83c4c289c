// End to end: the information viewer with yilan-station and the headless client. Every item of
// 公告信息 opens its category with the 41-byte request; a click on a link navigates, Escape
// ("返回") walks the back list, and the long finance document arrives whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "e2e_harness.h"
#include "protocol/info_packets.h"

namespace {

using namespace yilan::shell::testing;

std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string out;
  char two[3];
  for (uint8_t b : bytes) {
    std::snprintf(two, sizeof two, "%02x", b);
    out += two;
  }
  return out;
}

// The hex of every logged request of `type`, with its sequence.
std::vector<std::pair<int, std::string>> Logged(const Station& station, const char* type) {
  std::vector<std::pair<int, std::string>> out;
  static const std::regex kLine(
      "\"type\":\"(0x[0-9A-F]{4})\",\"sequence\":([0-9]+),\"length\":[0-9]+,\"hex\":\"([0-9a-f]*)"
      "\"");
  for (const std::string& line : station.Requests()) {
    std::smatch m;
    if (std::regex_search(line, m, kLine) && m[1] == type) {
      out.emplace_back(std::stoi(m[2]), m[3]);
    }
  }
  return out;
}

// The viewer object of the active page in a dump (up to the end of its object).
std::string Viewer(const std::string& dump) {
  const size_t at = dump.find("{\"class\":\"CHtmlView\"");
  return at == std::string::npos ? std::string() : dump.substr(at);
}

// The centre of the link rectangle of `target` in the viewer's layout (page coordinates: the
// view fills the page and these dumps are taken at the top).
std::string LinkPoint(const std::string& viewer, const std::string& target) {
  const std::regex link("\\{\"target\":\"" + target +
                        "\",\"rect\":\\[([0-9]+),([0-9]+),([0-9]+),([0-9]+)\\]");
  std::smatch m;
  if (!std::regex_search(viewer, m, link)) return "0 0";
  const int x = (std::stoi(m[1]) + std::stoi(m[3])) / 2;
  const int y = (std::stoi(m[2]) + std::stoi(m[4])) / 2;
  return std::to_string(x) + " " + std::to_string(y);
}

TEST(InfoE2E, CategoriesLinksBackAndTheLongDocument) {
  Station station({"--quiet", "--clock", "15:10", "--shares", "61"});
  ASSERT_TRUE(station.started());
  struct Item {
    int command;
    int category;
  };
  const Item items[] = {{32795, 1}, {32796, 2}, {32797, 4}, {32894, 3},
                        {32798, 6}, {33103, 8}, {32907, 7}};
  std::string script = "wait-reply 0x0CC0 20000\n";
  for (const Item& item : items) {
    char type[8];
    std::snprintf(type, sizeof type, "0x0B%02X", item.category);
    script += "command " + std::to_string(item.command) + "\nwait-reply " + type +
              " 20000\nwait 200\ndump c" + std::to_string(item.category) + ".json\n";
  }
  script += "quit\n";
  const ClientRun first = RunClient(station.port(), script, "info-categories");
  ASSERT_EQ(first.status, 0) << first.err;
  for (const Item& item : items) {
    char type[8];
    std::snprintf(type, sizeof type, "0x0B%02X", item.category);
    const auto logged = Logged(station, type);
    ASSERT_EQ(logged.size(), 1u) << type;
    EXPECT_EQ(logged[0].second,
              Hex(yilan::protocol::BuildInfoRequest(
                  item.category, static_cast<uint8_t>(logged[0].first), {}, "HOME")))
        << type;
    const std::string viewer =
        Viewer(first.files.at("c" + std::to_string(item.category) + ".json"));
    EXPECT_TRUE(Has(viewer, "\"category\":" + std::to_string(item.category))) << type;
    EXPECT_TRUE(Has(viewer, "\"address\":\"HOME\"")) << type;
    EXPECT_TRUE(Has(viewer, "\"complete\":true")) << type;
    EXPECT_FALSE(Has(viewer, "\"document_title\":\"\"")) << type;
  }

  const std::string notice = LinkPoint(Viewer(first.files.at("c1.json")), "sh1.htm");
  const std::string long_link = LinkPoint(Viewer(first.files.at("c6.json")), "long.htm");
  const std::string second_script =
      "wait-reply 0x0CC0 20000\n"
      "command 32795\nwait-reply 0x0B01 20000\n"
      "click " +
      notice +
      "\nwait-reply 0x0B01 20000\nwait 200\ndump notice.json\n"
      "key Escape\nwait-reply 0x0B01 20000\nwait 200\ndump back.json\n"
      "command 32798\nwait-reply 0x0B06 20000\n"
      "click " +
      long_link +
      "\nwait-reply 0x0B06 30000\nwait 300\ndump long.json\n"
      "key End\nwait 200\ndump end.json\nquit\n";
  const ClientRun second = RunClient(station.port(), second_script, "info-links");
  ASSERT_EQ(second.status, 0) << second.err;

  const std::string at_notice = Viewer(second.files.at("notice.json"));
  EXPECT_TRUE(Has(at_notice, "\"address\":\"sh1.htm\",\"history\":[\"HOME\"]")) << at_notice;
  const std::string back = Viewer(second.files.at("back.json"));
  EXPECT_TRUE(Has(back, "\"address\":\"HOME\",\"history\":[]")) << back;
  const auto shanghai = Logged(station, "0x0B01");
  ASSERT_EQ(shanghai.size(), 4u);  // the first run's, then HOME, sh1.htm, HOME again
  EXPECT_EQ(shanghai[2].second, Hex(yilan::protocol::BuildInfoRequest(
                                    1, static_cast<uint8_t>(shanghai[2].first), {}, "sh1.htm")));
  EXPECT_EQ(shanghai[3].second, Hex(yilan::protocol::BuildInfoRequest(
                                    1, static_cast<uint8_t>(shanghai[3].first), {}, "HOME")));

  const std::string whole = Viewer(second.files.at("long.json"));
  EXPECT_TRUE(Has(whole, "\"address\":\"long.htm\"")) << whole.substr(0, 400);
  EXPECT_TRUE(Has(whole, "\"complete\":true"));
  std::smatch bytes;
  ASSERT_TRUE(std::regex_search(whole, bytes, std::regex("\"text_bytes\":([0-9]+)")));
  EXPECT_GT(std::stoi(bytes[1]), 150000);
  // End shows the end of the document.
  const std::string end = Viewer(second.files.at("end.json"));
  std::smatch scroll;
  ASSERT_TRUE(
      std::regex_search(end, scroll, std::regex("\"scroll\":([0-9]+),\"max_scroll\":([0-9]+)")));
  EXPECT_EQ(scroll[1], scroll[2]);
  EXPECT_GT(std::stoi(scroll[1]), 10000);
}

}  // namespace
