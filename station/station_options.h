// Command-line options of yilan-station.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "station/fault_plan.h"

namespace yilan::station {

struct StationOptions {
  std::string listen_host = "127.0.0.1";
  int listen_port = 8001;  // 0: any free port (printed on start)
  uint64_t seed = 1;
  int clock_seconds = 10 * 3600;  // simulated time of day at start
  double speed = 1.0;             // simulated seconds per real second
  bool frozen = false;            // the clock stays at clock_seconds
  uint32_t trading_date = 0;      // 0: today's local date
  std::string accounts_file;      // empty: the guest account only
  std::string config_dir;
  std::string request_log;  // --log-requests: one JSON line per request received
  int a_shares = 1000;
  bool growth_board = true;
  int update_interval = 3;  // simulated seconds between two updates of one security
  int push_interval_ms = 100;
  int keepalive_seconds = 30;
  int idle_timeout_seconds = 600;
  int login_timeout_seconds = 30;
  int stall_timeout_seconds = 30;
  size_t max_queue_bytes = size_t{4} << 20;
  int max_connections = 4096;
  // Login answers.
  bool try_another_address = false;
  std::string refusal_text;  // UTF-8
  std::string dynamic_addresses;
  std::string branches;
  // After the station information.
  std::string server_message;  // 0x0C00, UTF-8
  std::string status_message;  // 0x0C01, UTF-8
  std::string station_name = "弈澜模拟主站";
  std::string web_text = "y.cn;m.cn";
  bool emergency_notice = false;
  int visitors_base = 10000;
  FaultPlan faults;
  bool quiet = false;  // no per-connection log lines
  // TLS: a second listening address speaking the same protocol inside TLS.
  std::string tls_listen_host;
  int tls_listen_port = -1;  // -1: no TLS listener
  std::string tls_cert;      // PEM certificate chain
  std::string tls_key;
  std::string tls_client_ca;  // not empty: clients must show a certificate from this CA
  std::string tls_crl;        // revoked client certificates
  bool tls_only = false;      // no plain listener
  // Trading days of minute bars before the trading date.
  int minute_history_days = 20;
  // --export-history: write the bars of one security as CSV instead of serving.
  std::string export_code;  // 6 digits, optionally after "SH" or "SZ"
  int export_period = 5;
};

struct ParsedOptions {
  StationOptions options;
  bool help = false;
  bool version = false;
  std::string error;  // not empty: the command line was not understood
};

ParsedOptions ParseStationOptions(const std::vector<std::string>& args);
std::string StationHelpText();

}  // namespace yilan::station
