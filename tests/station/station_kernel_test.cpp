// The client's connection kernel against the real station: login, initialization, quotes,
// refusals, a redirect to another station and a connection cut by the fault mode.
#include <gtest/gtest.h>

#include "base/gbk_codec.h"
#include "kernel/kernel.h"
#include "kernel_harness.h"
#include "protocol/code_table.h"
#include "protocol/init_request.h"
#include "protocol/quote_records.h"
#include "protocol/request_header.h"
#include "protocol/request_type.h"
#include "station_harness.h"

namespace yilan::kernel::testing {
namespace {

using station::test::StationProcess;
using station::test::TypeOf;
namespace rt = protocol::request_type;

// Each test launches its own station process and hands its port to TempSettings. It then drives a
// Kernel with RunUntil, while a RecordingWindow collects what the kernel reports.
class StationKernelTest : public ::testing::Test {
 protected:
  void SetUp() override { App(); }

  // Opens the quote channel as `user` and waits until it is logged in or has failed.
  ChannelHandle Open(Kernel& kernel, RecordingWindow& window, const std::string& user,
                     const std::string& password) {
    // Starts at 0 and is returned as the channel handle after Request and OpenChannel have had it.
    ChannelHandle slot = 0;
    EXPECT_TRUE(kernel.KernelStartup(&window));
    ConnectRequest r = Request(window, slot);
    r.user = user;
    r.password = password;
    EXPECT_TRUE(kernel.OpenChannel(r));
    // Waits for either outcome so refusal tests return as well; callers then check which one
    // arrived. A RunUntil timeout only records a failure and the slot is still returned.
    EXPECT_TRUE(RunUntil([&] { return window.Has(kClxLoggedIn) || window.Has(kClxOpenFailed); }));
    return slot;
  }

  // Keeps only the completed payloads whose first two bytes match `type`, in the order the window
  // recorded them.
  static std::vector<Bytes> CompletedOfType(const RecordingWindow& w, uint16_t type) {
    std::vector<Bytes> out;
    for (const Bytes& b : w.Completed())
      if (station::test::TypeOf(b) == type) out.push_back(b);
    return out;
  }
};

TEST_F(StationKernelTest, LoginInitializationAndQuotes) {
  // The date passed here must come back as the Shanghai date in the code table.
  StationProcess station(
      {"--quiet", "--date", "20240315", "--speed", "30", "--push-interval", "50"});
  ASSERT_TRUE(station.started());
  TempSettings settings(static_cast<uint16_t>(station.port()), "PLAINTEXT");
  RecordingWindow window;
  Kernel kernel(settings.store());
  const ChannelHandle ch = Open(kernel, window, "guest", "vorpa");
  ASSERT_TRUE(window.Has(kClxLoggedIn));

  const Bytes init = protocol::BuildInitializationRequest(0, 0);
  ASSERT_TRUE(kernel.ChannelSend(ch, init.data(), init.size()));
  // Stops once station info arrives; by then exactly one code table must already have completed.
  ASSERT_TRUE(RunUntil([&] { return !CompletedOfType(window, rt::kStationInfo).empty(); }));
  const auto tables = CompletedOfType(window, rt::kCodeTable);
  ASSERT_EQ(tables.size(), 1u);
  protocol::CodeTable table;
  ASSERT_EQ(table.Load(tables[0]), protocol::CodeTableLoadStatus::kLoaded);
  EXPECT_EQ(table.Shanghai().date, 20240315u);

  // Sequence 77 tags the request, and both the snapshot reply and the later quote update must echo
  // it in bytes 2 and 3.
  const Bytes quotes =
      protocol::BuildCodeRequest(rt::kReport, 77, protocol::SecurityCode::Make(0x11, "600000"));
  ASSERT_TRUE(kernel.ChannelSend(ch, quotes.data(), quotes.size()));
  ASSERT_TRUE(RunUntil([&] { return !CompletedOfType(window, rt::kQuoteUpdate).empty(); }));
  const auto snapshots = CompletedOfType(window, rt::kReport);
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(station::test::SequenceOf(snapshots[0]), 77);
  const auto update = CompletedOfType(window, rt::kQuoteUpdate)[0];
  EXPECT_EQ(station::test::SequenceOf(update), 77);
  const auto records = protocol::ParseQuoteUpdateReply(update);
  ASSERT_TRUE(records.has_value());
  ASSERT_FALSE(records->empty());
  // The first update record refers to position 0 and carries a positive last value.
  EXPECT_EQ((*records)[0].position, 0);
  EXPECT_GT((*records)[0].quote.last, 0);
}

TEST_F(StationKernelTest, WrongPasswordIsRefusedWithTheStationsText) {
  StationProcess station({"--quiet"});
  ASSERT_TRUE(station.started());
  TempSettings settings(static_cast<uint16_t>(station.port()), "PLAINTEXT");
  RecordingWindow window;
  Kernel kernel(settings.store());
  Open(kernel, window, "guest", "nope");
  ASSERT_TRUE(window.Has(kClxOpenFailed));
  EXPECT_FALSE(window.Has(kClxLoggedIn));
  // The refusal text must reach the window exactly as the station sent it.
  EXPECT_EQ(window.Last(kClxOpenFailed)->text, "用户名或密码错误");
}

TEST_F(StationKernelTest, TryAnotherAddressLeadsToTheSecondStation) {
  // The second station starts first so that its port is known and can be passed to the first one
  // through --dynamic-addresses.
  StationProcess second({"--quiet"});
  ASSERT_TRUE(second.started());
  StationProcess first({"--quiet", "--try-another", "--dynamic-addresses",
                        "127.0.0.1:" + std::to_string(second.port())});
  ASSERT_TRUE(first.started());
  TempSettings settings(static_cast<uint16_t>(first.port()), "PLAINTEXT");
  RecordingWindow window;
  Kernel kernel(settings.store());
  Open(kernel, window, "guest", "vorpa");
  // The settings name only the first station's port, so a login here means the kernel followed the
  // address it was given.
  EXPECT_TRUE(window.Has(kClxLoggedIn));
  EXPECT_FALSE(window.Has(kClxOpenFailed));
}

TEST_F(StationKernelTest, CutInTheMiddleOfTheCodeTableClosesTheChannel) {
  // cut:2 makes the station drop the connection, and the test expects that to happen before any
  // code table completes.
  StationProcess station({"--quiet", "--fault", "cut:2"});
  ASSERT_TRUE(station.started());
  TempSettings settings(static_cast<uint16_t>(station.port()), "PLAINTEXT");
  RecordingWindow window;
  Kernel kernel(settings.store());
  const ChannelHandle ch = Open(kernel, window, "guest", "vorpa");
  ASSERT_TRUE(window.Has(kClxLoggedIn));
  const Bytes init = protocol::BuildInitializationRequest(0, 0);
  ASSERT_TRUE(kernel.ChannelSend(ch, init.data(), init.size()));
  ASSERT_TRUE(RunUntil([&] { return window.Has(kClxClosed); }));
  // A truncated code table must never surface as a completed message, and the handle must be
  // closed once kClxClosed arrives.
  EXPECT_TRUE(CompletedOfType(window, rt::kCodeTable).empty());
  EXPECT_FALSE(kernel.IsOpen(ch));
}

}  // namespace
}  // namespace yilan::kernel::testing
