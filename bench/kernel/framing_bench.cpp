// Encode and decode throughput of a 1 MiB payload with scattered 0xFD bytes, next to a plain
// memcpy of the same buffer for the ratio.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "kernel/framing.h"

namespace {

using yilan::kernel::FrameDecoder;

std::vector<uint8_t> Payload() {
  std::vector<uint8_t> p(1 << 20);
  uint32_t x = 1;
  for (size_t i = 0; i < p.size(); ++i) {
    x = x * 1664525 + 1013904223;
    p[i] = static_cast<uint8_t>(x >> 24);
    if (p[i] == 0xFD) p[i] = 0;
  }
  // Roughly one marker per 200 bytes, with some runs of three and six.
  for (size_t i = 0; i < p.size(); i += 199) p[i] = 0xFD;
  for (size_t i = 1000; i + 6 < p.size(); i += 5003)
    std::memset(&p[i], 0xFD, (i / 5003) % 2 ? 3 : 6);
  return p;
}

class Sink : public yilan::kernel::FrameSink {
 public:
  bool OnFrameBegun(const FrameDecoder&) override { return true; }
  bool OnFrameComplete(const FrameDecoder& d) override {
    benchmark::DoNotOptimize(d.Payload());
    ++completed;
    return true;
  }
  bool OnFrameAbandoned(const FrameDecoder&) override { return true; }
  void OnFrameError(const FrameDecoder&) override {}
  int completed = 0;
};

void BM_Memcpy1MiB(benchmark::State& state) {
  std::vector<uint8_t> src = Payload();
  std::vector<uint8_t> dst(src.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(src.size()));
}
BENCHMARK(BM_Memcpy1MiB);

void BM_Encode1MiB(benchmark::State& state) {
  std::vector<uint8_t> src = Payload();
  std::vector<uint8_t> out;
  out.reserve(yilan::kernel::EncodedFrameSize(src));
  for (auto _ : state) {
    out.clear();
    yilan::kernel::AppendFrame(out, src);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(src.size()));
}
BENCHMARK(BM_Encode1MiB);

// Decode fed in one piece and, as the kernel reads, in 1024-byte pieces.
void BM_Decode1MiB(benchmark::State& state) {
  std::vector<uint8_t> frame = yilan::kernel::EncodeFrame(Payload());
  size_t piece = static_cast<size_t>(state.range(0));
  FrameDecoder decoder;
  Sink sink;
  for (auto _ : state) {
    for (size_t pos = 0; pos < frame.size(); pos += piece) {
      decoder.Feed(frame.data() + pos, std::min(piece, frame.size() - pos), sink);
    }
  }
  if (sink.completed != static_cast<int>(state.iterations())) state.SkipWithError("lost frames");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(1 << 20));
}
BENCHMARK(BM_Decode1MiB)->Arg(1 << 21)->Arg(1024);

}  // namespace
