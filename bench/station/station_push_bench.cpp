// Pushed update records per second that one station thread delivers to 200 loopback clients,
// and the station's resident memory while it does. The station runs as its own process (the
// real program); this process is the 200 clients.
#include <benchmark/benchmark.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "kernel/framing.h"
#include "protocol/quote_records.h"
#include "protocol/request_header.h"
#include "protocol/request_type.h"
#include "station_harness.h"

namespace {

using yilan::station::test::StationProcess;
using yilan::station::test::TestClient;

// 200 clients with 100 codes each make 20 000 subscriptions over at most 1000 distinct codes.
constexpr int kClients = 200;
constexpr int kCodesPerClient = 100;

// Counts the records of every complete update message.
class CountingSink : public yilan::kernel::FrameSink {
 public:
  int64_t records = 0;
  bool OnFrameBegun(const yilan::kernel::FrameDecoder&) override { return true; }
  // A frame is counted only if its payload is at least 30 bytes and its first 16-bit word is
  // kQuoteUpdate. The record count is the 16-bit value at byte 28, read as signed. Other frames
  // are ignored and decoding continues.
  bool OnFrameComplete(const yilan::kernel::FrameDecoder& d) override {
    const auto p = d.PayloadSpan();
    if (p.size() >= 30 &&
        yilan::protocol::LoadU16(p.data()) == yilan::protocol::request_type::kQuoteUpdate) {
      records += static_cast<int16_t>(yilan::protocol::LoadU16(p.data() + 28));
    }
    return true;
  }
  bool OnFrameAbandoned(const yilan::kernel::FrameDecoder&) override { return true; }
  void OnFrameError(const yilan::kernel::FrameDecoder&) override {}
};

// Returns the number after "VmRSS:" in the process's status file. stoll skips the leading spaces
// and stops at the unit. Returns -1 if the line is absent.
int64_t ResidentKilobytes(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.starts_with("VmRSS:")) return std::stoll(line.substr(6));
  return -1;
}

void BM_StationPushTo200Clients(benchmark::State& state) {
  StationProcess station({"--quiet", "--clock", "10:00", "--speed", "60", "--update-interval", "1",
                          "--push-interval", "50", "--keepalive", "3600"});
  if (!station.started()) {
    state.SkipWithError("station did not start");
    return;
  }
  // This reading is taken before any client connects.
  const int64_t rss_idle = ResidentKilobytes(station.pid());
  // Each client watches 100 Shanghai A shares, the windows overlapping.
  std::vector<std::unique_ptr<TestClient>> clients;
  std::vector<int> fds;
  for (int i = 0; i < kClients; ++i) {
    auto c = std::make_unique<TestClient>();
    if (!c->Connect(station.port()) || !c->Login("guest", "vorpa")) {
      state.SkipWithError("login failed");
      return;
    }
    yilan::protocol::RequestBuilder request(yilan::protocol::request_type::kReport, 1);
    for (int k = 0; k < kCodesPerClient; ++k) {
      request.AddCode(
          yilan::protocol::SecurityCode::Make(0x11, std::to_string(600000 + (i * 7 + k) % 1000)));
    }
    c->SendMessage(std::move(request).Build());
    clients.push_back(std::move(c));
  }
  // From here on the sockets are read directly, without the blocking helper.
  const int ep = epoll_create1(0);
  // Each socket has its own decoder, because one frame can span several reads.
  std::vector<yilan::kernel::FrameDecoder> decoders(kClients);
  for (int i = 0; i < kClients; ++i) {
    const int fd = clients[static_cast<size_t>(i)]->fd_for_bench();
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u32 = static_cast<uint32_t>(i);
    epoll_ctl(ep, EPOLL_CTL_ADD, fd, &ev);
    fds.push_back(fd);
  }
  CountingSink sink;
  std::vector<uint8_t> buffer(1 << 16);
  std::vector<epoll_event> events(kClients);
  // epoll_wait blocks at most 20 ms, so the loop checks the deadline often. Each ready socket gets
  // one read of up to 64 KiB per wakeup. Level-triggered epoll reports any remaining data again.
  // Reads of 0 or less are ignored.
  auto pump = [&](std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
      const int n = epoll_wait(ep, events.data(), kClients, 20);
      for (int e = 0; e < n; ++e) {
        const uint32_t i = events[static_cast<size_t>(e)].data.u32;
        const ssize_t got = read(fds[i], buffer.data(), buffer.size());
        if (got > 0) decoders[i].Feed(buffer.data(), static_cast<size_t>(got), sink);
      }
    }
  };
  // Frames decoded in this warm-up add to sink.records, but each iteration counts only its own
  // difference.
  pump(std::chrono::milliseconds(1000));  // snapshots and the first rounds
  int64_t rss_busy = 0;
  for (auto _ : state) {
    const int64_t before = sink.records;
    pump(std::chrono::milliseconds(2000));
    // Each pump runs for about 2 s and can overrun by one wait, so 2.0 s is recorded as the
    // iteration time.
    state.SetIterationTime(2.0);
    // The counter accumulates over all three iterations. kIsRate then divides that total by the
    // run's time, giving records_per_s.
    state.counters["records"] += static_cast<double>(sink.records - before);
    // The station's memory is sampled after each iteration, and the highest reading is kept.
    rss_busy = std::max(rss_busy, ResidentKilobytes(station.pid()));
  }
  state.counters["records_per_s"] =
      benchmark::Counter(state.counters["records"], benchmark::Counter::kIsRate);
  state.counters["station_rss_kB_idle"] = static_cast<double>(rss_idle);
  state.counters["station_rss_kB_200_clients"] = static_cast<double>(rss_busy);
  close(ep);
}
BENCHMARK(BM_StationPushTo200Clients)->UseManualTime()->Iterations(3)->Unit(benchmark::kSecond);

}  // namespace
