// The station's information documents: every category and address is answered with a document
// the viewer reads without a stray tag, whose links lead to documents the station has.
#include "station/info_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "base/gbk_codec.h"
#include "info/html_parser.h"
#include "protocol/info_packets.h"
#include "station/station_service.h"

namespace yilan::station {
namespace {

class ByteMeasure : public info::HtmlMeasure {
 public:
  int LineHeight(const info::HtmlStyle& style) override { return style.height + 2; }
  int AverageCharWidth(const info::HtmlStyle& style) override { return style.height / 2; }
  int TextWidth(const info::HtmlStyle& style, std::string_view text) override {
    return static_cast<int>(text.size()) * (style.height / 2);
  }
};

// A small market of 120 A shares, with the clock at 37800 seconds (10:30), so each service built
// from these options starts at the same moment.
StationOptions SmallMarket() {
  StationOptions o;
  o.a_shares = 120;
  o.trading_date = 20240315;
  o.clock_seconds = 10 * 3600 + 30 * 60;
  return o;
}

// The reply header and the reply text, copied byte for byte and still GBK-encoded as sent.
struct Answer {
  protocol::ReplyHeader header;
  std::string text;
};

// Sends one info request with sequence 9 through a fresh ClientSession and expects no error and
// exactly one reply. On a missing or unreadable reply it returns an empty Answer, so the caller's
// checks fail without indexing past the end.
Answer Ask(StationService& service, int category, std::string_view address,
           const protocol::SecurityCode& code = {}) {
  ClientSession session;
  std::vector<Payload> replies;
  const std::string error =
      service.Handle(session, protocol::BuildInfoRequest(category, 9, code, address), replies);
  EXPECT_EQ(error, "");
  EXPECT_EQ(replies.size(), 1u);
  // EXPECT does not leave the function, so this guard is what keeps replies[0] from being read on
  // an empty vector.
  if (replies.empty()) return {};
  const std::optional<protocol::InfoReplyText> reply = protocol::ReadInfoReply(replies[0]);
  EXPECT_TRUE(reply);
  if (!reply) return {};
  return {reply->header, std::string(reply->text.begin(), reply->text.end())};
}

// Parses a document and checks it is clean; returns its link targets.
std::vector<std::string> CheckDocument(const std::string& gbk, const std::string& name) {
  ByteMeasure measure;
  info::HtmlParser parser(measure, 0);
  info::HtmlDocument document = parser.Parse(gbk);
  // Every document must carry a title; name labels the failure with the category and address.
  EXPECT_FALSE(document.title.empty()) << name;
  // A tag written with a blank or an unknown word would show as text in angle brackets (an
  // entity's "<" is followed by no letter).
  for (size_t at = document.text.find('<'); at != std::string::npos;
       at = document.text.find('<', at + 1)) {
    // When '<' is the last byte, a blank stands in for the next byte, so a trailing '<' passes.
    const char next = at + 1 < document.text.size() ? document.text[at + 1] : ' ';
    // A letter, '/' or '!' after '<' is what an unparsed start tag, end tag or declaration would
    // leave. So "a < b" passes, but a literal "<b>" in the text fails.
    EXPECT_FALSE(std::isalpha(static_cast<unsigned char>(next)) || next == '/' || next == '!')
        << name << ": " << base::GbkToUtf8(document.text.substr(at, 40));
  }
  std::vector<std::string> targets;
  for (const info::HtmlLink& link : document.links) targets.push_back(link.target);
  // Form actions are gathered with the links, so a form must also lead to a document the station
  // has.
  for (const info::HtmlForm& form : document.forms) targets.push_back(form.action);
  return targets;
}

// Category 5 is skipped here and asked with a security code in the next test.
TEST(InfoService, EveryCategoryAndAddressIsAnsweredWithACleanDocument) {
  StationService service(SmallMarket(), AccountBook::Guest());
  const std::string not_found = base::Utf8ToGbk("未找到");
  for (int category = 1; category <= 8; ++category) {
    if (category == 5) continue;
    std::vector<std::string> addresses = InfoAddresses(category);
    // HOME is put in front of the listed addresses, so each category's entry document is checked
    // too.
    addresses.insert(addresses.begin(), "HOME");
    for (const std::string& address : addresses) {
      const std::string name = std::to_string(category) + " " + address;
      Answer answer = Ask(service, category, address);
      // The reply type is 0x0B00 plus the category, for example 0x0B03 for category 3.
      EXPECT_EQ(answer.header.type, 0x0B00 + category) << name;
      EXPECT_EQ(answer.header.sequence, 9) << name;
      EXPECT_EQ(answer.text.find(not_found), std::string::npos) << name;
      for (const std::string& target : CheckDocument(answer.text, name)) {
        // A target must be HOME or appear exactly once in the same category's list, so a link into
        // another category's list fails.
        const std::vector<std::string> known = InfoAddresses(category);
        EXPECT_TRUE(target == "HOME" || std::count(known.begin(), known.end(), target) == 1)
            << name << " links to " << target;
      }
    }
  }
}

TEST(InfoService, ASecurityProfileWithItsShareTable) {
  StationService service(SmallMarket(), AccountBook::Guest());
  // Takes the first security of Shanghai's category range 1.
  const Security& s =
      service.market().security(service.market().categories(kShanghaiMarket)[1].start);
  Answer answer = Ask(service, 5, "HOME", protocol::SecurityCode::Make(s.type, s.code_text()));
  EXPECT_EQ(answer.header.type, 0x0B05);
  // s.name is GBK, the same encoding as the reply text, so a plain byte search finds it.
  EXPECT_NE(answer.text.find(s.name), std::string::npos);
  EXPECT_NE(answer.text.find(std::string(s.code_text())), std::string::npos);
  CheckDocument(answer.text, "profile");
  ByteMeasure measure;
  info::HtmlParser parser(measure, 0);
  info::HtmlDocument document = parser.Parse(answer.text);
  // ASSERT rather than EXPECT, because tables[0] is read next.
  ASSERT_EQ(document.tables.size(), 1u);
  const info::HtmlTable& table = document.tables[0];
  EXPECT_FALSE(table.caption.empty());
  // The share table must have at least one cell spanning two rows and one spanning two columns, so
  // both kinds of span reach the parser.
  EXPECT_TRUE(std::any_of(table.cells.begin(), table.cells.end(),
                          [](const info::HtmlCell& c) { return c.row_span == 2; }));
  EXPECT_TRUE(std::any_of(table.cells.begin(), table.cells.end(),
                          [](const info::HtmlCell& c) { return c.column_span == 2; }));
}

TEST(InfoService, TheLongDocumentAndTheUnknown) {
  StationService service(SmallMarket(), AccountBook::Guest());
  Answer long_answer = Ask(service, 6, "long.htm");
  // More than 204800 bytes (200 × 1024).
  EXPECT_GT(long_answer.text.size(), 200u * 1024);
  CheckDocument(long_answer.text, "long");

  const std::string not_found = base::Utf8ToGbk("未找到");
  // The unknown address holds "<b>". If a not-found page echoed it unescaped, CheckDocument would
  // find "<b" in the text and fail.
  for (int category : {1, 5, 7}) {
    Answer answer = Ask(service, category, "nothing<b>.htm");
    EXPECT_NE(answer.text.find(not_found), std::string::npos) << category;
    CheckDocument(answer.text, "not found");
  }
  // The resolved forms of an address the client may send.
  EXPECT_EQ(Ask(service, 1, "\\SH1.HTM").text, Ask(service, 1, "sh1.htm").text);

  ClientSession session;
  std::vector<Payload> replies;
  std::vector<uint8_t> bad = protocol::BuildInfoRequest(1, 1, {}, "HOME");
  // Overwrites the first byte of an otherwise valid request. The service must return a non-empty
  // error and add no reply.
  bad[0] = 0x0F;
  EXPECT_NE(service.Handle(session, bad, replies), "");
  EXPECT_TRUE(replies.empty());
}

}  // namespace
}  // namespace yilan::station
