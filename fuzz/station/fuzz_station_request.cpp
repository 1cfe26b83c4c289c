// Feeds untrusted client messages to the station: a login message, then requests, each followed
// by a few simulated seconds of trading so that pushed updates are built too. Every reply and
// every push is parsed back with the client's readers and checked against the request it
// answers. Each input starts from the same fresh station: nothing carries over between inputs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <span>
#include <vector>

#include "kernel/login_message.h"
#include "protocol/analysis_replies.h"
#include "protocol/bond_interest.h"
#include "protocol/byte_reader.h"
#include "protocol/byte_writer.h"
#include "protocol/code_table.h"
#include "protocol/info_packets.h"
#include "protocol/kline_packets.h"
#include "protocol/quote_records.h"
#include "protocol/ranking_packets.h"
#include "protocol/reply_header.h"
#include "protocol/request_type.h"
#include "protocol/station_info.h"
#include "protocol/text_reply.h"
#include "protocol/tick_detail.h"
#include "protocol/trend_replies.h"
#include "station/account_book.h"
#include "station/kline_service.h"
#include "station/request_log.h"
#include "station/station_service.h"

namespace {

namespace rt = yilan::protocol::request_type;
using yilan::station::StationService;

// Simulated seconds of trading after each message: the update interval, so that every security
// trades once between two messages.
constexpr int kSecondsPerMessage = 3;

const StationService& Pristine() {
  static const StationService service = [] {
    yilan::station::StationOptions options;
    options.a_shares = 40;  // a small market keeps each run fast
    options.trading_date = 20261211;
    StationService s(options, yilan::station::AccountBook::Guest());
    s.AdvanceTo(options.clock_seconds);
    return s;
  }();
  return service;
}

void Check(bool condition) {
  if (!condition) std::abort();
}

uint16_t Load16(std::span<const uint8_t> bytes, size_t offset) {
  return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

// The rows a quote request is answered with, worked out from its bytes alone.
size_t ExpectedRows(std::span<const uint8_t> request) {
  const size_t count = Load16(request, 4);
  const size_t present = (request.size() - 6) / 7;
  const size_t n = count == 0x7D00 ? present : count;
  return std::min<size_t>(n, std::numeric_limits<int16_t>::max());
}

void CheckReply(std::span<const uint8_t> request, const std::vector<uint8_t>& reply) {
  const auto header = yilan::protocol::ReplyHeader::Parse(reply);
  Check(header.has_value());
  Check(header->sequence == request[2]);  // every reply echoes the request's sequence byte
  const uint16_t request_type = Load16(request, 0);
  switch (header->type) {
    case rt::kCodeTable: {
      Check(request_type == rt::kInitialization);
      yilan::protocol::CodeTable table;
      Check(table.Load(reply) == yilan::protocol::CodeTableLoadStatus::kLoaded);
      break;
    }
    case rt::kStationInfo:
      Check(request_type == rt::kInitialization);
      Check(yilan::protocol::StationInfo::Parse(reply).has_value());
      break;
    case rt::kServerMessage:
    case rt::kStatusMessage:
      Check(request_type == rt::kInitialization);
      Check(yilan::protocol::ParseTextReply(reply).has_value());
      break;
    case rt::kReport: {
      Check(request_type == rt::kReport);
      const auto rows = yilan::protocol::ParseQuoteSnapshotReply(reply);
      Check(rows.has_value() && rows->size() == ExpectedRows(request));
      break;
    }
    case rt::kRanking1:
    case rt::kRanking2:
    case rt::kRanking3:
    case rt::kRanking4:
    case rt::kRanking8:
    case rt::kRanking9: {
      // One screen of places at most, each a security the market knows.
      Check(request_type == header->type);
      const auto view = yilan::protocol::RankingReplyView::Of(reply);
      Check(view.has_value() && view->size() <= Load16(request, 9));
      Check(reply.size() == yilan::protocol::kRankingRecordsOffset +
                                view->size() * yilan::protocol::RankingRecord::kSize);
      for (size_t i = 0; i < view->size(); ++i) {
        const auto code = (*view)[i].code;
        Check(Pristine().market().Find(code.type, code.Chars()) >= 0);
      }
      break;
    }
    case rt::kRankingCombined: {
      Check(request_type == rt::kRankingCombined);
      const auto view = yilan::protocol::BoxReplyView::Of(reply);
      Check(view.has_value() && view->size() <= std::min<size_t>(Load16(request, 8), 20));
      Check(view->box() != 0 && (view->box() & (view->box() - 1)) == 0 && view->box() <= 256);
      break;
    }
    case rt::kAnalysis1: {
      Check(request_type == rt::kAnalysis1);
      const auto trend = yilan::protocol::StockTrendReply::Parse(reply);
      Check(trend.has_value() && trend->points.size() <= 241);
      break;
    }
    case rt::kAnalysis3: {
      Check(request_type == rt::kAnalysis3);
      const auto trend = yilan::protocol::StockForceReply::Parse(reply);
      Check(trend.has_value() && trend->points.size() <= 241);
      break;
    }
    case rt::kAnalysis2:
      Check(request_type == rt::kAnalysis2);
      Check(yilan::protocol::ParseBuySellReply(reply).size() <= 241);
      break;
    case rt::kTickDetail:
      Check(request_type == rt::kTickDetail);
      Check(yilan::protocol::TickRecordList::Of(reply).size() <= reply.size());
      break;
    case rt::kIndexTrend: {
      Check(request_type == rt::kIndexTrend);
      const auto trend = yilan::protocol::IndexTrendReply::Parse(reply);
      Check(trend.has_value() && trend->points.size() <= 241);
      break;
    }
    case rt::kMultiQuote: {
      Check(request_type == rt::kMultiQuote);
      const auto trend = yilan::protocol::MultiTrendReply::Parse(reply);
      Check(trend.has_value() && trend->points.size() <= 241);
      break;
    }
    case rt::kBreadthLongShort:
    case rt::kBreadthAdl:
    case rt::kBreadthBuySellForce: {
      Check(request_type == header->type);
      const auto trend = yilan::protocol::BreadthTrendReply::Parse(reply);
      Check(trend.has_value() && trend->size() <= 241);
      break;
    }
    case rt::kBondInterest:
      Check(request_type == rt::kBondInterest);
      Check(yilan::protocol::ParseBondInterestReply(reply).has_value());
      break;
    case rt::kInfoShanghaiExchange:
    case rt::kInfoShenzhenExchange:
    case rt::kInfoBroker2:
    case rt::kInfoBroker1:
    case rt::kInfoSecurity:
    case rt::kInfoFinance:
    case rt::kInfoEmergencyNotice:
    case rt::kInfoGrowthBoard:
      Check(request_type == header->type);
      break;
    case rt::kBigTickDetail:
      Check(request_type == rt::kBigTickDetail);
      Check(yilan::protocol::MinuteRecordList::Of(reply).size() <= 241);
      break;
    case rt::kLeadIndicator: {
      Check(request_type == rt::kLeadIndicator);
      const auto lead = yilan::protocol::LeadTrendReply::Parse(reply);
      Check(lead.has_value() && lead->size() <= 241);
      break;
    }
    case yilan::protocol::kHistoryDayTrend: {
      Check(request_type == yilan::protocol::kHistoryDayTrend);
      const auto trend = yilan::protocol::HistoryDayTrend::Parse(reply);
      Check(trend.has_value() && trend->points.size() <= 241);
      break;
    }
    default: {
      // The station answers nothing else but the K-line requests, each with its own type.
      Check(yilan::protocol::KLineKindOf(header->type).has_value());
      Check(request_type == header->type);
      const auto kline =
          yilan::protocol::ParseKLineReply(reply, yilan::protocol::IsIndex(request[6]));
      const int16_t count = static_cast<int16_t>(Load16(request, 4));
      // A count of 0 asks for the station's screenful.
      const size_t allowed = count == 0 ? yilan::station::KLineService::kDefaultBars
                                        : static_cast<size_t>(std::abs(count));
      Check(kline.has_value() && kline->bars.size() <= allowed);
      Check(kline->bars.empty() || kline->has_amounts);
      for (size_t i = 1; i < kline->bars.size(); ++i) {
        Check(kline->bars[i - 1].high >= kline->bars[i - 1].low);
      }
      break;
    }
  }
}

void CheckPush(const yilan::station::ClientSession& session, const std::vector<uint8_t>& push) {
  const auto header = yilan::protocol::ReplyHeader::Parse(push);
  Check(header.has_value() && header->type == rt::kQuoteUpdate);
  Check(header->sequence == session.subscription_sequence);
  const auto updates = yilan::protocol::ParseQuoteUpdateReply(push);
  Check(updates.has_value() && !updates->empty());
  Check(updates->size() <= session.subscription.size());
  int previous = -1;
  for (const auto& u : *updates) {
    Check(u.position < session.subscription.size() && u.position > previous);
    Check(session.subscription[u.position] >= 0);  // unknown codes are never pushed
    previous = u.position;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StationService service = Pristine();
  int64_t second = service.market().current_second();
  yilan::station::ClientSession session;
  std::span<const uint8_t> input(data, size);
  // The first byte says whether to log in as guest first, so request handling is reached.
  if (!input.empty() && (input[0] & 1)) session.logged_in = true;
  if (!input.empty()) input = input.subspan(1);
  // Messages are separated by a 16-bit length prefix so one input holds several requests.
  while (input.size() >= 2) {
    size_t len = input[0] | (size_t{input[1]} << 8);
    input = input.subspan(2);
    if (len > input.size()) len = input.size();
    std::span<const uint8_t> message = input.first(len);
    input = input.subspan(len);

    const std::string line = yilan::station::RequestLog::Line(1, "127.0.0.1:1", message);
    Check(line.find('\n') == line.size() - 1);

    if (!session.logged_in) {
      const auto outcome = service.Login(session, message);
      const auto reply = yilan::kernel::ParseLoginReply(outcome.reply);
      Check(reply.has_value() && reply->Accepted() == outcome.accepted);
      continue;
    }
    std::vector<yilan::station::Payload> replies;
    std::string log_text;
    const std::string error = service.Handle(session, message, replies, &log_text);
    if (!error.empty()) break;  // the station closes the connection
    // Only a notice is logged, as one line.
    Check(log_text.empty() || (Load16(message, 0) == rt::kOperatorNotice &&
                               log_text.find_first_of("\r\n") == std::string::npos));
    for (const auto& reply : replies) CheckReply(message, reply);

    second += kSecondsPerMessage;
    service.AdvanceTo(second);
    yilan::protocol::ByteWriter push;
    if (service.BuildPush(session, push)) CheckPush(session, push.bytes());
  }
  return 0;
}
