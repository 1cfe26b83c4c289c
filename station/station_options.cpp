/*
 * Parses the command line into StationOptions through two tables: options that take a value, whose
 * handler parses and stores it, and flags without one. It accepts both "--name value" and
 * "--name=value", lets a later occurrence overwrite an earlier one (faults accumulate), and stops
 * at the first error, leaving its text in parsed.error. After the loop it checks the TLS options
 * against each other. StationHelpText is the matching usage text.
 */
#include "station/station_options.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace yilan::station {
namespace {

// from_chars must consume the whole text in base 10, so a leading '+' or space, trailing
// characters ("8000x") and out-of-range values ("--shares 59") all fail. out changes only on
// success.
template <typename T>
bool ParseNumber(const std::string& text, T& out, T min, T max) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) {
    return false;
  }
  out = value;
  return true;
}

bool ParseSpeed(const std::string& text, double& out) {
  char* end = nullptr;
  // strtod accepts forms such as "inf", which isfinite then rejects. The explicit empty check
  // keeps "" from being read as a number.
  const double v = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !std::isfinite(v) || v <= 0 || v > 100000) return false;
  out = v;
  return true;
}

// "HH:MM" or "HH:MM:SS".
bool ParseClock(const std::string& text, int& seconds) {
  int h = 0, m = 0, s = 0;
  char extra = 0;
  // The %c catches trailing text: "10:30:15x" gives n = 4 and is rejected. "09:30" gives n = 2 and
  // 34200 seconds.
  const int n = std::sscanf(text.c_str(), "%d:%d:%d%c", &h, &m, &s, &extra);
  if ((n != 2 && n != 3) || h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return false;
  // "10:30:" also yields n = 2, and the second colon exposes it.
  if (n == 2 && text.find(':') != text.rfind(':')) return false;
  seconds = h * 3600 + m * 60 + s;
  return true;
}

bool ParseListen(const std::string& text, std::string& host, int& port) {
  // The last colon splits host from port, so "::1:8001" gives host "::1" and port 8001. A leading
  // colon (empty host) is rejected.
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  host = text.substr(0, colon);
  return ParseNumber(text.substr(colon + 1), port, 0, 65535);
}

bool ParseDate(const std::string& text, uint32_t& date) {
  // After the range check, month and day come from the lower digits: 20250115 gives month 1, day
  // 15.
  if (!ParseNumber<uint32_t>(text, date, 19900101, 21001231)) return false;
  const uint32_t month = date / 100 % 100, day = date % 100;
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

}  // namespace

ParsedOptions ParseStationOptions(const std::vector<std::string>& args) {
  ParsedOptions parsed;
  StationOptions& o = parsed.options;
  using Handler = std::function<bool(const std::string&)>;
  // Options that take a value.
  const std::map<std::string, Handler> valued = {
      {"--listen",
       [&](const std::string& v) { return ParseListen(v, o.listen_host, o.listen_port); }},
      {"--seed",
       [&](const std::string& v) { return ParseNumber<uint64_t>(v, o.seed, 0, UINT64_MAX); }},
      {"--clock", [&](const std::string& v) { return ParseClock(v, o.clock_seconds); }},
      {"--speed", [&](const std::string& v) { return ParseSpeed(v, o.speed); }},
      {"--date", [&](const std::string& v) { return ParseDate(v, o.trading_date); }},
      {"--accounts",
       [&](const std::string& v) {
         o.accounts_file = v;
         return !v.empty();
       }},
      {"--log-requests",
       [&](const std::string& v) {
         o.request_log = v;
         return !v.empty();
       }},
      {"--config",
       [&](const std::string& v) {
         o.config_dir = v;
         return true;
       }},
      {"--shares", [&](const std::string& v) { return ParseNumber(v, o.a_shares, 60, 8000); }},
      {"--update-interval",
       [&](const std::string& v) { return ParseNumber(v, o.update_interval, 1, 3600); }},
      {"--push-interval",
       [&](const std::string& v) { return ParseNumber(v, o.push_interval_ms, 10, 60000); }},
      {"--keepalive",
       [&](const std::string& v) { return ParseNumber(v, o.keepalive_seconds, 1, 86400); }},
      {"--idle-timeout",
       [&](const std::string& v) { return ParseNumber(v, o.idle_timeout_seconds, 1, 86400); }},
      {"--login-timeout",
       [&](const std::string& v) { return ParseNumber(v, o.login_timeout_seconds, 1, 3600); }},
      {"--stall-timeout",
       [&](const std::string& v) { return ParseNumber(v, o.stall_timeout_seconds, 1, 3600); }},
      {"--max-queue",
       [&](const std::string& v) {
         return ParseNumber<size_t>(v, o.max_queue_bytes, 65536, size_t{1} << 30);
       }},
      {"--max-connections",
       [&](const std::string& v) { return ParseNumber(v, o.max_connections, 1, 100000); }},
      {"--refuse",
       [&](const std::string& v) {
         o.refusal_text = v;
         return true;
       }},
      {"--dynamic-addresses",
       [&](const std::string& v) {
         o.dynamic_addresses = v;
         return true;
       }},
      {"--branches",
       [&](const std::string& v) {
         o.branches = v;
         return true;
       }},
      {"--message",
       [&](const std::string& v) {
         o.server_message = v;
         return true;
       }},
      {"--status-text",
       [&](const std::string& v) {
         o.status_message = v;
         return true;
       }},
      {"--station-name",
       [&](const std::string& v) {
         o.station_name = v;
         return true;
       }},
      {"--web",
       [&](const std::string& v) {
         o.web_text = v;
         return true;
       }},
      {"--minute-history-days",
       [&](const std::string& v) { return ParseNumber(v, o.minute_history_days, 0, 100000); }},
      {"--export-history",
       [&](const std::string& v) {
         o.export_code = v;
         return !v.empty();
       }},
      {"--period", [&](const std::string& v) { return ParseNumber(v, o.export_period, 1, 7); }},
      {"--visitors",
       [&](const std::string& v) { return ParseNumber(v, o.visitors_base, 0, 1000000000); }},
      {"--tls-listen",
       [&](const std::string& v) { return ParseListen(v, o.tls_listen_host, o.tls_listen_port); }},
      {"--tls-cert",
       [&](const std::string& v) {
         o.tls_cert = v;
         return !v.empty();
       }},
      {"--tls-key",
       [&](const std::string& v) {
         o.tls_key = v;
         return !v.empty();
       }},
      {"--tls-client-ca",
       [&](const std::string& v) {
         o.tls_client_ca = v;
         return !v.empty();
       }},
      {"--tls-crl",
       [&](const std::string& v) {
         o.tls_crl = v;
         return !v.empty();
       }},
      {"--fault",
       [&](const std::string& v) {
         // The fault parser's own error is kept, so the generic "bad value" message below does not
         // replace it.
         if (auto error = o.faults.Add(v)) {
           parsed.error = *error;
           return false;
         }
         return true;
       }},
  };
  // Flags take no value and are looked up first.
  const std::map<std::string, std::function<void()>> flags = {
      {"--help", [&] { parsed.help = true; }},
      {"-h", [&] { parsed.help = true; }},
      {"--version", [&] { parsed.version = true; }},
      {"--no-growth-board", [&] { o.growth_board = false; }},
      {"--try-another", [&] { o.try_another_address = true; }},
      {"--notice", [&] { o.emergency_notice = true; }},
      {"--quiet", [&] { o.quiet = true; }},
      {"--freeze", [&] { o.frozen = true; }},
      {"--tls-only", [&] { o.tls_only = true; }},
  };
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    // Only "--" names are split, at the first '=', so "--refuse=a=b" gives the value "a=b".
    if (const size_t eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    // A flag written with "=value" falls through to the valued table, where it is not found:
    // "--quiet=1" is an unknown option.
    if (auto f = flags.find(name); f != flags.end() && !value) {
      f->second();
      continue;
    }
    auto v = valued.find(name);
    if (v == valued.end()) {
      parsed.error = "unknown option: " + args[i];
      return parsed;
    }
    if (!value) {
      if (i + 1 >= args.size()) {
        parsed.error = "missing value for " + name;
        return parsed;
      }
      // The next argument is taken as the value even if it starts with "--": "--refuse --quiet"
      // sets the refusal text to "--quiet".
      value = args[++i];
    }
    if (!v->second(*value)) {
      if (parsed.error.empty()) parsed.error = "bad value for " + name + ": " + *value;
      return parsed;
    }
  }
  // Reached only when every argument parsed. A non-negative tls_listen_port means a TLS listener
  // was asked for, and only the first failing check is reported.
  if (o.tls_listen_port >= 0 && (o.tls_cert.empty() || o.tls_key.empty())) {
    parsed.error = "--tls-listen needs --tls-cert and --tls-key";
  } else if (o.tls_only && o.tls_listen_port < 0) {
    parsed.error = "--tls-only needs --tls-listen";
  } else if (!o.tls_crl.empty() && o.tls_client_ca.empty()) {
    parsed.error = "--tls-crl needs --tls-client-ca";
  }
  return parsed;
}

// ParseStationOptions sets no defaults, so the defaults named here must match StationOptions' own
// initial values.
std::string StationHelpText() {
  return R"(Usage: yilan-station [options]
A simulated quote server for the Shanghai and Shenzhen markets.

Network
  --listen ADDR:PORT       address to listen on (default 127.0.0.1:8001); port 0 takes a free
                           port. The bound address is printed as "listening on ADDR:PORT".
  --max-connections N      refuse connections beyond N (default 4096)
  --max-queue BYTES        unsent bytes a client may fall behind before it is dropped
                           (default 4194304)
  --idle-timeout SECONDS   close a connection on which nothing moved either way for this long:
                           requests, replies, pushed updates and keep-alives all count
                           (default 600)
  --login-timeout SECONDS  close a connection that has not logged in after this long (default 30)
  --stall-timeout SECONDS  drop a client that accepted none of its pending bytes for this long
                           (default 30)
  --keepalive SECONDS      real seconds between keep-alive replies 0xDFFF (default 30)

TLS
  --tls-listen ADDR:PORT   also serve the same protocol inside TLS (1.2 or later) here; printed
                           as "tls listening on ADDR:PORT" (as "listening on" with --tls-only)
  --tls-cert FILE          the station's certificate chain (PEM)
  --tls-key FILE           its private key (PEM)
  --tls-client-ca FILE     require a client certificate issued by this CA
  --tls-crl FILE           revoked client certificates (a revoked one fails with the alert
                           certificate_revoked)
  --tls-only               no plain listener
  Each TLS connection logs its version, cipher and client subject; the login timeout also
  bounds the handshake.

Market
  --seed N                 the simulated market is a function of the seed and of the
                           simulated clock (default 1)
  --clock HH:MM[:SS]       simulated time of day at start (default 10:00); sessions are
                           9:30-11:30 and 13:00-15:00, nothing trades outside them
  --speed X                simulated seconds per real second (default 1)
  --freeze                 the simulated clock stays at --clock: every reply shows the same
                           market and nothing is pushed (for tests that expect exact figures)
  --date YYYYMMDD          trading date of the simulated day (default: today)
  --shares N               A shares per market (default 1000); B shares, bonds and the growth
                           board are sized from it
  --no-growth-board        no growth-enterprise board: Shenzhen has 4 categories
  --update-interval S      simulated seconds between two trades of one security (default 3)
  --push-interval MS       real milliseconds between two rounds of pushed updates (default 100)
  --minute-history-days N  trading days of 5- to 60-minute bars before the trading date
                           (default 20)
  --export-history CODE    write the bars of CODE (6 digits, "SH" or "SZ" before them to
                           pick the market) as CSV to standard output and exit: date, open,
                           high, low, close, volume, amount, as yilan-calc --raw reads them;
                           today's bar is the quote at --clock
  --period P               the period of --export-history: 1..4 five to sixty minutes,
                           5 day (default), 6 week, 7 month

Login and station information
  --accounts FILE          accounts, one "user password" per line, '#' starts a comment
                           (UTF-8; default: the single account guest / vorpa)
  --refuse TEXT            refuse every login with TEXT
  --try-another            answer every login with status 2 (try another address)
  --dynamic-addresses LIST dynamic address text sent with the login answer ("host:port|...")
  --branches LIST          branch list sent (in GBK) with the login answer ("id:port|id:port")
  --station-name TEXT      station name (default 弈澜模拟主站)
  --web TEXT               two web addresses separated by ';' (9 bytes at most; default
                           y.cn;m.cn)
  --visitors N             visitor count before the first login (default 10000)
  --notice                 flag an emergency notice for today
  --message TEXT           server message (0x0C00) sent after the station information
  --status-text TEXT       status-line message (0x0C01) sent after the station information

Faults (for tests; may be repeated; messages count per connection from 1, the login reply first)
  --fault cut:N            send only the first half of the N-th message, then close
  --fault cut-once:N       the same, but only on the first connection that gets that far
  --fault garble:N         replace the N-th message by a frame with a broken length field
  --fault junk:N           send a frame of random bytes before the N-th message
  --fault delay:MS         hold every reply MS milliseconds before sending it
  --fault tls-status:1     the status of every client certificate cannot be checked: the TLS
                           handshake fails as if no status answer could be had

Other
  --log-requests FILE      append one JSON line per request received, flushed at once:
                           {"connection":N,"peer":"ADDR:PORT","type":"0x0300","sequence":S,
                           "length":L,"hex":"..."} (type and sequence null when the request
                           is too short to hold them; the login message is not a request)
  --config DIR             settings directory (accepted; the station keeps no settings)
  --quiet                  log only errors, not every connection
  --version                print the version
  --help                   this text
)";
}

}  // namespace yilan::station
