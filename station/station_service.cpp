/*
 * Turns the simulated market and the station options into protocol replies, with no sockets
 * involved. The constructor fixes the trading date, builds the market and the K-line service, then
 * builds the code table once; later initialization requests resend that table unless the client
 * names the station's trading date. Handle parses the request header and dispatches on its type,
 * either to the handlers here or to the K-line, trend, ranking and info services; a non-empty
 * returned string marks a malformed request. Quote and ranking requests replace the session's
 * subscription and record the market generation, and BuildPush later sends only the subscribed
 * securities whose quote stamp is newer than that generation. Login and the connection counter
 * feed the visitor figures of the station information reply.
 */
#include "station/station_service.h"

#include <algorithm>
#include <ctime>
#include <limits>

#include "base/gbk_codec.h"
#include "protocol/init_request.h"
#include "protocol/kline_packets.h"
#include "protocol/operator_notice.h"
#include "protocol/panel_replies.h"
#include "protocol/quote_records.h"
#include "protocol/ranking_packets.h"
#include "protocol/reply_writer.h"
#include "protocol/report_request.h"
#include "protocol/request_header.h"
#include "protocol/request_type.h"
#include "protocol/station_info.h"
#include "station/bond_interest_service.h"
#include "station/info_service.h"
#include "station/ranking_service.h"
#include "station/trend_service.h"

namespace yilan::station {
namespace {

namespace rt = protocol::request_type;

// Builds the local calendar date as year*10000 + month*100 + day. tm_year counts from 1900 and
// tm_mon from 0, hence the +1900 and +1. Used only when the trading_date option is 0.
uint32_t TodayDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<uint32_t>((local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 +
                               local.tm_mday);
}

// Saturates into the non-negative int32 range: negative values become 0, and e.g. 3,000,000,000
// becomes 2,147,483,647.
int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, 0, std::numeric_limits<int32_t>::max()));
}

// The name is truncated to the record's width, or space-padded when shorter. At most 4 bytes of
// the abbreviation are copied, without padding. second_value carries the security's reference
// value.
protocol::CodeRecord ToCodeRecord(const Security& s) {
  protocol::CodeRecord r;
  r.code = protocol::SecurityCode::Make(s.type, s.code_text());
  // Pre-filling with spaces means a short name ends in blanks rather than in whatever the record
  // held before.
  std::fill(r.name.begin(), r.name.end(), ' ');
  std::copy_n(s.name.begin(), std::min(s.name.size(), r.name.size()), r.name.begin());
  std::copy_n(s.abbreviation.begin(), std::min<size_t>(s.abbreviation.size(), 4),
              r.abbreviation.begin());
  r.previous_close = s.prev_close;
  r.second_value = s.reference;
  return r;
}

// The operator's text on one log line: line breaks, other control characters and the
// backslash are written as escapes.
std::string OneLine(std::string_view utf8) {
  // Example: a tab becomes the two characters \t, byte 0x01 becomes \x01, and 0x7F is escaped too.
  // Bytes at or above 0x80, the parts of multi-byte UTF-8 characters, pass through unchanged, so
  // the text stays readable. The backslash itself is doubled so that an escape in the output
  // cannot be confused with a literal backslash.
  static constexpr char kHex[] = "0123456789abcdef";
  std::string line;
  line.reserve(utf8.size());
  for (char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      line += "\\\\";
    } else if (c == '\n') {
      line += "\\n";
    } else if (c == '\r') {
      line += "\\r";
    } else if (c == '\t') {
      line += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      line += "\\x";
      line += kHex[byte >> 4];
      line += kHex[byte & 0x0F];
    } else {
      line += c;
    }
  }
  return line;
}

}  // namespace

// Securities copy their prices, their volume (clamped to int32), their turnover (clamped to
// 0..UINT32_MAX) and three levels of bids and asks. Indices go on to be rebuilt as an index block.
protocol::QuoteBlock ToQuoteBlock(const Security& s) {
  const LiveQuote& q = s.quote;
  protocol::QuoteBlock b;
  b.open = q.open;
  b.high = q.high;
  b.low = q.low;
  b.last = q.last;
  b.volume = Clamp32(q.volume);
  // Yuan for securities; for indices, whose sums outgrow 32 bits, units of 100 yuan as in the
  // reply header's index figures, so that the main index's record and the header agree.
  b.turnover = s.is_index() ? static_cast<uint32_t>(SaturatedIndexFigure(q.turnover / 100))
                            : static_cast<uint32_t>(std::clamp<int64_t>(
                                  q.turnover, 0, std::numeric_limits<uint32_t>::max()));
  // Only the first three levels of each side of the book are carried on the wire.
  for (size_t k = 0; k < 3; ++k) {
    b.bid[k] = {q.bid[k].price, q.bid[k].volume};
    b.ask[k] = {q.ask[k].price, q.ask[k].volume};
  }
  b.volume_unit = s.volume_unit;
  // Non-index securities are finished here; everything below applies only to indices.
  if (!s.is_index()) return b;
  // An index has no order book: its block carries the breadth of its members there.
  const auto count16 = [](int64_t v) {
    return static_cast<int16_t>(std::clamp<int64_t>(v, 0, std::numeric_limits<int16_t>::max()));
  };
  const Breadth& breadth = q.breadth;
  protocol::IndexBlock index;
  index.open = b.open;
  index.high = b.high;
  index.low = b.low;
  index.last = b.last;
  index.volume = b.volume;
  index.turnover = static_cast<int32_t>(b.turnover);
  index.rising = count16(breadth.rising);
  index.falling = count16(breadth.falling);
  index.count = count16(breadth.members);
  index.buy_orders = Clamp32(breadth.buy_force);
  index.sell_orders = Clamp32(breadth.sell_force);
  // The second count field repeats the member count.
  index.count2 = index.count;
  // The advance-decline line can be negative, so it is clamped to the full int32 range; Clamp32
  // would have turned negatives into 0.
  const auto adl = static_cast<int32_t>(std::clamp<int64_t>(
      breadth.adl, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  return protocol::QuoteBlockOfIndex(index, adl, s.volume_unit);
}

// A trading_date option of 0 falls back to the local date. The total visitor count starts at
// visitors_base. kline_ receives trading_date_ already set only because members are initialized in
// declaration order and trading_date_ is declared before kline_; reordering the fields would hand
// it an unset value.
StationService::StationService(const StationOptions& options, AccountBook accounts)
    : options_(options),
      accounts_(std::move(accounts)),
      market_(MarketOptions{options.seed, options.a_shares, options.growth_board,
                            options.update_interval}),
      trading_date_(options.trading_date ? options.trading_date : TodayDate()),
      total_visitors_(options.visitors_base),
      kline_(options.seed, trading_date_, options.minute_history_days) {
  // Must run after market_ and trading_date_ exist, because the table copies the market's
  // securities and stamps the date.
  BuildCodeTable();
}

// For each of the two markets, fills the MarketInfo with the date, the category count, the
// per-category counts and starts, and the session times. It then appends the code records category
// by category. It reads ranges[0], so each market needs at least one category.
void StationService::BuildCodeTable() {
  for (uint8_t m : {kShanghaiMarket, kShenzhenMarket}) {
    const bool shanghai = m == kShanghaiMarket;
    protocol::MarketInfo& info = shanghai ? shanghai_info_ : shenzhen_info_;
    auto& records = shanghai ? shanghai_records_ : shenzhen_records_;
    const auto& ranges = market_.categories(m);
    info.date = trading_date_;
    info.category_count = static_cast<uint8_t>(ranges.size());
    const int market_start = ranges[0].start;
    for (size_t k = 0; k < ranges.size(); ++k) {
      protocol::CategoryInfo& c = info.categories[k];
      c.count = static_cast<int16_t>(ranges[k].count);
      // Starts are sent relative to the market's first category. For example, categories starting
      // at 1200 and 1800 go out as 0 and 600.
      c.start = static_cast<int16_t>(ranges[k].start - market_start);  // relative on the wire
      c.price_divisor = kPriceDivisor;
      c.trading_minutes = kTradingMinutes;
      // The session constants are divided by 60 for the wire, e.g. 34200 becomes 570.
      c.morning_open = kMorningOpen / 60;
      c.morning_close = kMorningClose / 60;
      c.afternoon_open = kAfternoonOpen / 60;
      c.afternoon_close = kAfternoonClose / 60;
      // Records are appended in range order, so a record's position matches the relative start
      // sent for its category.
      for (int i = ranges[k].start; i < ranges[k].start + ranges[k].count; ++i)
        records.push_back(ToCodeRecord(market_.security(i)));
    }
  }
}

// Every reply header carries the current main-index value, volume and turnover of both markets,
// read at the moment the reply is built.
protocol::ReplyHeader StationService::Header(protocol::RequestType type, uint8_t sequence) const {
  protocol::ReplyHeader h;
  h.type = type;
  h.sequence = sequence;
  const MainIndexFigures sz = market_.MainIndex(kShenzhenMarket);
  const MainIndexFigures sh = market_.MainIndex(kShanghaiMarket);
  h.snapshot.shenzhen = {sz.value, sz.volume, sz.turnover};
  h.snapshot.shanghai = {sh.value, sh.volume, sh.turnover};
  return h;
}

// A bare header with sequence 0, exactly ReplyHeader::kSize bytes long.
Payload StationService::KeepAlive() const {
  protocol::ByteWriter w(protocol::ReplyHeader::kSize);
  Header(rt::kKeepAlive, 0).Write(w);
  return w.Take();
}

// The checks run in a fixed order: malformed message, the try-another-address option, the refusal
// text, then the account book. The first one that matches decides the answer. Dynamic addresses
// and branches go into every reply, refusals included. Only acceptance marks the session logged in
// and raises both visitor counters.
LoginOutcome StationService::Login(ClientSession& session, std::span<const uint8_t> message) {
  LoginOutcome out;
  kernel::LoginReply reply;
  reply.dynamic_addresses = options_.dynamic_addresses;
  // Branch IDs are the user's texts: GBK on the wire, like every text of the login answer.
  reply.branch_list = base::Utf8ToGbk(options_.branches);
  const auto login = kernel::ParseLoginMessage(message);
  if (!login) {
    reply.status = 1;
    reply.error_text = base::Utf8ToGbk("登录信息有误");
    out.log_text = "malformed login message";
  } else if (options_.try_another_address) {
    reply.status = static_cast<uint8_t>(kernel::LoginStatus::kTryAnotherAddress);
    reply.error_text = base::Utf8ToGbk("本主站已满，请连接其他主站");
    out.log_text = "told to try another address";
  } else if (!options_.refusal_text.empty()) {
    reply.status = 1;
    reply.error_text = base::Utf8ToGbk(options_.refusal_text);
    out.log_text = "refused by option";
  } else if (!accounts_.Accepts(login->user, login->password)) {
    reply.status = 1;
    reply.error_text = base::Utf8ToGbk("用户名或密码错误");
    // The user name arrives in GBK; it is converted so the log line is UTF-8.
    out.log_text = "unknown user or wrong password: " + base::GbkToUtf8(login->user);
  } else {
    reply.status = 0;
    out.accepted = true;
    session.logged_in = true;
    // Stored as received, in GBK, as the ClientSession field expects.
    session.user = login->user;
    ++total_visitors_;
    ++visitors_today_;
  }
  out.reply = kernel::BuildLoginReply(reply);
  return out;
}

// K-line kinds are checked before the switch, so they are routed to the K-line service whatever
// the switch holds. Unknown types outside group 0x0B return an empty string and add no reply.
std::string StationService::Handle(ClientSession& session, std::span<const uint8_t> request,
                                   std::vector<Payload>& replies, std::string* log_text) {
  const auto header = protocol::RequestHeader::Parse(request);
  // An empty string is the success value, so every failure must return non-empty text.
  if (!header) return "request shorter than its header";
  if (protocol::KLineKindOf(header->type))
    return kline_.HandleKLine(session, *this, request, replies);
  switch (header->type) {
    case protocol::kHistoryDayTrend:
      return kline_.HandleHistoryDay(session, *this, request, replies);
    case rt::kInitialization:
      HandleInitialization(request, header->sequence, replies);
      return {};
    case rt::kReport:
      return HandleQuotes(session, request, header->sequence, replies);
    case rt::kBondInterest: {
      const std::optional<protocol::SecurityType> market =
          protocol::ParseBondInterestRequest(request);
      if (!market) return "bond interest request without its item";
      // The bond interest table is rebuilt on every request from the market, the requested type,
      // the trading date and the seed.
      replies.push_back(protocol::BuildBondInterestReply(
          Header(rt::kBondInterest, header->sequence),
          BondInterestTable(market_, *market, trading_date_, options_.seed),
          kBondInterestRecordLength));
      return {};
    }
    case rt::kIndexTrend:
      return HandleIndexTrend(*this, session, request, header->sequence, replies);
    case rt::kBreadthLongShort:
    case rt::kBreadthAdl:
    case rt::kBreadthBuySellForce:
      return HandleBreadthTrend(*this, session, request, header->type, header->sequence, replies);
    case rt::kMultiQuote:
      return HandleMultiTrend(*this, session, request, header->sequence, replies);
    case rt::kTickDetail:
      return HandleTickDetail(session, request, header->sequence, replies);
    case rt::kBigTickDetail:
      return HandleMinuteDetail(session, request, header->sequence, replies);
    case rt::kRanking1:
    case rt::kRanking2:
    case rt::kRanking3:
    case rt::kRanking4:
    case rt::kRanking8:
    case rt::kRanking9:
      return HandleRanking(session, request, replies);
    case rt::kRankingCombined:
      return HandleRankingBoxes(request, replies);
    case rt::kOperatorNotice: {
      // Recorded, never answered: the client expects no reply to a notice.
      const std::optional<std::string> text = protocol::ParseOperatorNotice(request);
      if (!text) return "operator notice whose length disagrees with its bytes";
      // The log line is produced only when the caller passes somewhere to put it; the notice is
      // accepted either way.
      if (log_text) {
        *log_text = "operator notice from connection " + std::to_string(session.connection) + ": " +
                    OneLine(base::GbkToUtf8(*text));
      }
      return {};
    }
    default:
      // All remaining types of group 0x0B go to the info service.
      if (protocol::GroupOf(header->type) == 0x0B)
        return HandleInfoRequest(*this, request, replies);
      return {};
  }
}

// Replies are appended in this order: the code table when needed, the station information, then
// the server and status messages when their options are non-empty. Each reply echoes the request's
// sequence.
void StationService::HandleInitialization(std::span<const uint8_t> request, uint8_t sequence,
                                          std::vector<Payload>& replies) {
  // The date item: the client already holds today's tables when it names our trading day.
  if (protocol::InitializationRequestDate(request) != trading_date_) {
    replies.push_back(protocol::BuildCodeTableReply(Header(rt::kCodeTable, sequence),
                                                    shanghai_info_, shanghai_records_,
                                                    shenzhen_info_, shenzhen_records_));
  }
  protocol::StationInfo info;
  info.name = base::Utf8ToGbk(options_.station_name);
  info.web_text = base::Utf8ToGbk(options_.web_text);
  info.total_visitors = total_visitors_;
  info.visitors_today = visitors_today_;
  info.connections = connections_;
  // The address flags come from web_text split at the first ';'. For "a;b" both flags are set; "a"
  // alone (npos, so substr keeps it whole) sets only the first; ";b" sets only the second.
  const std::string_view web = options_.web_text;
  const size_t semi = web.find(';');
  if (options_.emergency_notice) info.flags |= protocol::kStationEmergencyNotice;
  if (!web.substr(0, semi).empty()) info.flags |= protocol::kStationFirstAddress;
  if (semi != std::string_view::npos && semi + 1 < web.size())
    info.flags |= protocol::kStationSecondAddress;
  replies.push_back(protocol::BuildStationInfoReply(Header(rt::kStationInfo, sequence), info));
  if (!options_.server_message.empty()) {
    replies.push_back(protocol::BuildTextReply(Header(rt::kServerMessage, sequence),
                                               rt::kServerMessage,
                                               base::Utf8ToGbk(options_.server_message)));
  }
  if (!options_.status_message.empty()) {
    replies.push_back(protocol::BuildTextReply(Header(rt::kStatusMessage, sequence),
                                               rt::kStatusMessage,
                                               base::Utf8ToGbk(options_.status_message)));
  }
}

// The subscription is replaced by the requested codes, in request order. Unknown codes keep -1 and
// a default row, so row positions still match request positions.
std::string StationService::HandleQuotes(ClientSession& session, std::span<const uint8_t> request,
                                         uint8_t sequence, std::vector<Payload>& replies) {
  const std::optional<protocol::ReportRequest> parsed = protocol::ParseReportRequest(request);
  if (!parsed) return "quote request announces more codes than it holds";
  session.subscription.clear();
  std::vector<protocol::QuoteRow> rows;
  rows.reserve(parsed->codes.size());
  for (const protocol::SecurityCode& code : parsed->codes) {
    const int index = market_.Find(code.type, code.Chars());
    session.subscription.push_back(index);
    protocol::QuoteRow row;
    if (index >= 0) {
      const Security& s = market_.security(index);
      row.last_volume = s.quote.last_volume;
      row.quote = ToQuoteBlock(s);
    }
    rows.push_back(row);
  }
  session.subscription_sequence = sequence;
  // The snapshot already holds the current state, so the next push starts from later changes only.
  session.pushed_generation = market_.generation();
  replies.push_back(protocol::BuildQuoteSnapshotReply(Header(rt::kReport, sequence), rows));
  return {};
}

// Returns false with out untouched when there is no subscription or no new generation. Otherwise
// the session's generation advances before the scan. Example: pushed 7, market at 9: securities
// stamped 8 or 9 are sent, one stamped 7 is skipped. Each update's position is its index in the
// subscription.
bool StationService::BuildPush(ClientSession& session, protocol::ByteWriter& out) {
  if (session.subscription.empty() || session.pushed_generation >= market_.generation()) {
    return false;
  }
  const uint64_t since = session.pushed_generation;
  session.pushed_generation = market_.generation();
  // out is reset before any change is found. If no subscribed security carries a newer stamp, the
  // call still returns false, but out is empty and the generation has moved on.
  out = protocol::ByteWriter();
  bool any = false;
  for (size_t pos = 0; pos < session.subscription.size(); ++pos) {
    const int index = session.subscription[pos];
    if (index < 0) continue;
    const Security& s = market_.security(index);
    if (s.quote.stamp <= since) continue;
    // The reply header is written only once the first changed security turns up.
    if (!any) {
      protocol::BeginQuoteUpdateReply(out, Header(rt::kQuoteUpdate, session.subscription_sequence));
      any = true;
    }
    protocol::QuoteUpdate u;
    u.position = static_cast<uint16_t>(pos);
    u.minute = static_cast<uint16_t>(s.quote.minute);
    u.last_volume = s.quote.last_volume;
    u.outer_volume = Clamp32(s.quote.outer);
    u.inner_volume = Clamp32(s.quote.inner);
    u.quote = ToQuoteBlock(s);
    protocol::AppendQuoteUpdate(out, u);
  }
  return any;
}

// A ranking type without a known criterion gets no reply and no error. The ranked members become
// the subscription, so later pushes address them by row.
std::string StationService::HandleRanking(ClientSession& session, std::span<const uint8_t> request,
                                          std::vector<Payload>& replies) {
  const std::optional<protocol::RankingRequest> parsed = protocol::ParseRankingRequest(request);
  if (!parsed) return "ranking request shorter than 13 bytes";
  const std::optional<RankingCriterion> criterion = CriterionOf(parsed->type);
  if (!criterion) return {};
  // The rows answered become the subscription, in row order, so pushes address them by place.
  std::vector<int> members;
  const std::vector<protocol::RankingRecord> records =
      RankingPlaces(market_, parsed->category, *criterion, parsed->first, parsed->rows, &members);
  session.subscription = std::move(members);
  session.subscription_sequence = parsed->sequence;
  session.pushed_generation = market_.generation();
  const auto minute =
      static_cast<int16_t>(std::max(Market::MinuteIndexOf(market_.current_second()), 0));
  replies.push_back(
      protocol::BuildRankingReply(Header(parsed->type, parsed->sequence), minute, records));
  return {};
}

// Walks the bits from 1 up to kAllRankingBoxes, one reply per set bit, in ascending order. For
// example, boxes 0b101 yields the reply for bit 1, then the one for bit 4. The session's
// subscription is left alone.
std::string StationService::HandleRankingBoxes(std::span<const uint8_t> request,
                                               std::vector<Payload>& replies) {
  const std::optional<protocol::BoxRequest> parsed = protocol::ParseBoxRequest(request);
  if (!parsed) return "combined ranking request shorter than 16 bytes";
  // At most a screen of rows per box, whatever the request says.
  const int rows = std::min<int>(parsed->rows, 20);
  for (uint32_t bit = 1; bit <= protocol::kAllRankingBoxes; bit <<= 1) {
    if ((parsed->boxes & bit) == 0) continue;
    const std::vector<protocol::BoxRecord> records =
        RankingBox(market_, parsed->category, bit, rows);
    replies.push_back(protocol::BuildBoxReply(
        Header(protocol::request_type::kRankingCombined, parsed->sequence), bit, records));
  }
  return {};
}

}  // namespace yilan::station
