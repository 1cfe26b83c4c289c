// yilan-station: wires the options, the simulated market and the network loop together.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "station/account_book.h"
#include "station/history_export.h"
#include "station/server.h"
#include "station/station_options.h"
#include "station/station_service.h"

namespace {

// Set only while Server::Run is active so the signal handler has a server to stop; while null the
// handler does nothing.
yilan::station::Server* g_server = nullptr;

void OnSignal(int) {
  if (g_server) g_server->Stop();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace yilan::station;
  const ParsedOptions parsed = ParseStationOptions(std::vector<std::string>(argv + 1, argv + argc));
  // --version and --help are answered before any parse error is reported, so they work even beside
  // a bad option.
  if (parsed.version) {
    std::printf("yilan-station %s\n", YILAN_VERSION);
    return 0;
  }
  if (parsed.help) {
    std::fputs(StationHelpText().c_str(), stdout);
    return 0;
  }
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "yilan-station: %s (see --help)\n", parsed.error.c_str());
    // Exit code 2 marks an option, accounts or export error; 1 marks a failure to listen.
    return 2;
  }
  const StationOptions& options = parsed.options;

  // Without an accounts file only the guest book is used.
  AccountBook accounts = AccountBook::Guest();
  if (!options.accounts_file.empty()) {
    std::string error;
    auto loaded = AccountBook::Load(options.accounts_file, error);
    if (!loaded) {
      std::fprintf(stderr, "yilan-station: %s\n", error.c_str());
      return 2;
    }
    accounts = std::move(*loaded);
  }

  StationService service(options, std::move(accounts));
  // The day's trades up to the starting time are run before the first client arrives.
  service.AdvanceTo(options.clock_seconds);
  // Export mode prints the CSV for one code and exits without opening any socket.
  if (!options.export_code.empty()) {
    std::string error;
    const std::string csv =
        ExportHistory(service, options.export_code, options.export_period, error);
    if (!error.empty()) {
      std::fprintf(stderr, "yilan-station: %s\n", error.c_str());
      return 2;
    }
    std::fputs(csv.c_str(), stdout);
    return 0;
  }

  Server server(options, service);
  if (const std::string error = server.Listen(); !error.empty()) {
    std::fprintf(stderr, "yilan-station: %s\n", error.c_str());
    return 1;
  }
  std::printf("listening on %s\n", server.BoundAddress().c_str());
  if (!options.tls_only && !server.TlsBoundAddress().empty())
    std::printf("tls listening on %s\n", server.TlsBoundAddress().c_str());
  // Flushed so a process reading stdout through a pipe sees the bound addresses before Run blocks.
  std::fflush(stdout);

  g_server = &server;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  // Ignoring SIGPIPE makes a write to a closed peer fail with an error instead of ending the
  // process.
  std::signal(SIGPIPE, SIG_IGN);
  const int rc = server.Run();
  g_server = nullptr;
  return rc;
}
