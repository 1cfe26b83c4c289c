// What the station answers, without sockets: the login, the requests of one client and the
// updates pushed to it. The server owns one service and one ClientSession per connection.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "kernel/login_message.h"
#include "protocol/byte_writer.h"
#include "protocol/code_record.h"
#include "protocol/market_info.h"
#include "protocol/quote_records.h"
#include "protocol/reply_header.h"
#include "station/account_book.h"
#include "station/kline_service.h"
#include "station/market.h"
#include "station/ranking_service.h"
#include "station/station_options.h"

namespace yilan::station {

using Payload = std::vector<uint8_t>;

// The protocol state of one connection.
struct ClientSession {
  int connection = 0;  // the connection's number, as the station's log names it
  bool logged_in = false;
  std::string user;  // GBK
  // The securities of the latest quote request (-1 for codes the market does not know) and its
  // sequence byte, which the pushed updates echo.
  std::vector<int> subscription;
  uint8_t subscription_sequence = 0;
  uint64_t pushed_generation = 0;
  KLineMarks kline_marks;  // where continuing K-line requests go on
};

struct LoginOutcome {
  bool accepted = false;
  Payload reply;
  std::string log_text;  // why it was refused
};

class StationService {
 public:
  StationService(const StationOptions& options, AccountBook accounts);

  Market& market() { return market_; }
  const Market& market() const { return market_; }
  KLineService& kline() { return kline_; }
  uint32_t trading_date() const { return trading_date_; }

  // Runs the market up to the simulated second of the day.
  void AdvanceTo(int64_t second) { market_.AdvanceTo(second); }

  LoginOutcome Login(ClientSession& session, std::span<const uint8_t> message);

  // Appends the replies to one request to `replies`. Returns an error text when the request is
  // malformed (the connection should be closed); unknown types are answered with nothing. An
  // operator notice is answered with nothing too: it sets `log_text`, when given, to one line
  // for the station's log that names the connection and holds the text in UTF-8.
  std::string Handle(ClientSession& session, std::span<const uint8_t> request,
                     std::vector<Payload>& replies, std::string* log_text = nullptr);

  // The update reply 0x0500 for the subscribed securities that changed since the last push,
  // written into `out` (cleared first); false when nothing changed. Outside trading hours
  // nothing changes, so nothing is pushed.
  bool BuildPush(ClientSession& session, protocol::ByteWriter& out);

  Payload KeepAlive() const;
  protocol::ReplyHeader Header(protocol::RequestType type, uint8_t sequence) const;

  // Visitor counters of the station information.
  void ConnectionOpened() { ++connections_; }
  void ConnectionClosed() { --connections_; }
  int connections() const { return connections_; }

  // The code table as the protocol records carry it (for tests).
  const std::vector<protocol::CodeRecord>& shanghai_records() const { return shanghai_records_; }
  const std::vector<protocol::CodeRecord>& shenzhen_records() const { return shenzhen_records_; }

 private:
  void HandleInitialization(std::span<const uint8_t> request, uint8_t sequence,
                            std::vector<Payload>& replies);
  std::string HandleQuotes(ClientSession& session, std::span<const uint8_t> request,
                           uint8_t sequence, std::vector<Payload>& replies);
  std::string HandleRanking(ClientSession& session, std::span<const uint8_t> request,
                            std::vector<Payload>& replies);
  std::string HandleRankingBoxes(std::span<const uint8_t> request, std::vector<Payload>& replies);
  void BuildCodeTable();
  // Reply 0x0201 for the request's security, which becomes the connection's subscription.
  std::string HandleTickDetail(ClientSession& session, std::span<const uint8_t> request,
                               uint8_t sequence, std::vector<Payload>& replies);
  // Reply 0x0202 likewise, one record per minute so far.
  std::string HandleMinuteDetail(ClientSession& session, std::span<const uint8_t> request,
                                 uint8_t sequence, std::vector<Payload>& replies);

  StationOptions options_;
  AccountBook accounts_;
  Market market_;
  uint32_t trading_date_ = 0;
  protocol::MarketInfo shanghai_info_;
  protocol::MarketInfo shenzhen_info_;
  std::vector<protocol::CodeRecord> shanghai_records_;
  std::vector<protocol::CodeRecord> shenzhen_records_;
  int connections_ = 0;
  int total_visitors_ = 0;
  int visitors_today_ = 0;
  KLineService kline_;
};

// Wire forms of a live quote.
protocol::QuoteBlock ToQuoteBlock(const Security& security);

}  // namespace yilan::station
