// What recording costs and how fast a recorded day replays.
//
// BM_ReportPush/recording:0 and /recording:1: one pushed update of 20 rows handed to a shown
// report page, without and with the recorder writing the notification to a file first, as the
// frame does with --record. Same run, same page, same replies: the difference is the recorder's
// share of the push path.
//
// BM_ReplayFullDay: a trading day of pushes (09:30-11:30 and 13:00-15:00, one a second, 14 400 in
// all) replayed by the client at --replay-speed 0, from starting the program to the end of the
// recording. The day is made from a real session: the client records its login, a report page
// and a few dozen pushes against yilan-station, and the pushes are repeated through the
// recording writer over the day. BM_ReplaySessionOnly replays the same file without the day's
// pushes: the start-up and login every replay pays.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "base/settings_store.h"
#include "host/window_messages.h"
#include "kernel/clx_notification.h"
#include "pages/framework/page_doc.h"
#include "pages/quotes/report_page_view.h"
#include "pages/quotes/report_table.h"
#include "pages_framework/fake_page_frame.h"
#include "pages_quotes/quote_replies.h"
#include "protocol/reply_header.h"
#include "protocol/session_recording.h"
#include "shell/session_recorder.h"
#include "station_launcher.h"
#include "tools/code_table_fixture.h"

namespace {

using namespace yilan;
namespace fs = std::filesystem;

// --- the push path of a report page

class TableFrame : public pages::testing::FakePageFrame {
 public:
  const protocol::CodeTable* Codes() const override { return &table; }
  protocol::CodeTable table = yilan::testing::MakeCodeTable();
};

struct ReportPage {
  ReportPage() {
    base::OpenGlobalSettings((fs::temp_directory_path() / "yilan-recording-bench").string());
    page = static_cast<pages::CReportPageView*>(doc.AddView(pages::CreateReportPage()));
    pages::PageDescriptor d;
    d.kind = pages::kReportPageKind;
    d.param = 0x100;
    d.code = protocol::SecurityCode::Make(0x11, "");
    page->SetDescriptor(d);
    page->Create(nullptr, {0, 0, 640, 480}, host::WindowKind::kTopLevel);
    page->InitialUpdate();
    page->SetActive(true);
    const uint8_t seq = frame.sequence.Current();
    std::vector<protocol::QuoteRow> rows;
    for (int i = 0; i < 20; ++i)
      rows.push_back({100, yilan::testing::Quote(10000 + 100 * i, 10000)});
    Deliver(yilan::testing::SnapshotReply(seq, rows), nullptr);
    // Two update replies that alternate the last price of every row.
    for (int k = 0; k < 2; ++k) {
      std::vector<protocol::QuoteUpdate> updates;
      for (int i = 0; i < 20; ++i) {
        protocol::QuoteUpdate u;
        u.position = static_cast<uint16_t>(i);
        u.last_volume = 100 + k;
        u.quote = yilan::testing::Quote(10000 + 100 * i + 10 * (k + 1), 10000);
        updates.push_back(u);
      }
      replies[k] = yilan::testing::UpdateReply(seq, updates);
    }
  }
  // As the frame hands a complete reply on: to the recorder when there is one, then to the page.
  void Deliver(const std::vector<uint8_t>& reply, shell::SessionRecorder* recorder) {
    if (recorder != nullptr) {
      shell::KernelEvent event;
      event.channel = 1;
      event.event = shell::kEventData;
      event.status = shell::kDataComplete;
      event.total = event.received = static_cast<uint32_t>(reply.size());
      event.data = reply;
      recorder->Notification(event);
    }
    kernel::ClxNotification n;
    n.event = kernel::kClxReceive;
    n.word12 = kernel::kRecvComplete;
    n.total = n.received = static_cast<int32_t>(reply.size());
    n.buffer = reply.data();
    page->SendMessage(message, 0, reinterpret_cast<host::LParam>(&n));
  }

  TableFrame frame;
  pages::CPageDoc doc{&frame};
  pages::CReportPageView* page = nullptr;
  std::vector<uint8_t> replies[2];
  unsigned message = base::RegisterWindowMessage("Clx Notify");
};

ReportPage& Page() {
  static ReportPage* page = new ReportPage;
  return *page;
}

void BM_ReportPush(benchmark::State& state) {
  ReportPage& p = Page();
  const bool recording = state.range(0) != 0;
  const fs::path file = fs::temp_directory_path() / ("yilan-push-" + std::to_string(getpid()));
  std::optional<shell::SessionRecorder> recorder;
  auto open = [&] {
    recorder.emplace();
    std::string error;
    if (!recorder->Open(file.string(), error)) state.SkipWithError(error.c_str());
  };
  if (recording) open();
  size_t k = 0;
  int64_t written = 0;
  for (auto _ : state) {
    p.Deliver(p.replies[k++ & 1], recording ? &*recorder : nullptr);
    // The file is started again now and then, so that a long run does not fill the disk.
    if (recording && (k & 0x3FFF) == 0) {
      state.PauseTiming();
      recorder.reset();
      written += static_cast<int64_t>(fs::file_size(file));
      open();
      state.ResumeTiming();
    }
  }
  recorder.reset();
  if (recording) {
    written += static_cast<int64_t>(fs::file_size(file));
    state.counters["file_bytes_per_push"] =
        static_cast<double>(written) / static_cast<double>(state.iterations());
  }
  fs::remove(file);
}
BENCHMARK(BM_ReportPush)->ArgName("recording")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The recorder's part alone: the difference of the two above without the page's noise.
void BM_RecordPushOnly(benchmark::State& state) {
  ReportPage& p = Page();
  const fs::path file = fs::temp_directory_path() / ("yilan-push-" + std::to_string(getpid()));
  std::optional<shell::SessionRecorder> recorder;
  std::string error;
  shell::KernelEvent event;
  event.channel = 1;
  event.event = shell::kEventData;
  event.status = shell::kDataComplete;
  size_t k = 0;
  for (auto _ : state) {
    if ((k & 0x3FFF) == 0) {
      state.PauseTiming();
      recorder.emplace();
      if (!recorder->Open(file.string(), error)) state.SkipWithError(error.c_str());
      state.ResumeTiming();
    }
    const std::vector<uint8_t>& reply = p.replies[k++ & 1];
    event.total = event.received = static_cast<uint32_t>(reply.size());
    event.data = reply;
    recorder->Notification(event);
  }
  recorder.reset();
  fs::remove(file);
}
BENCHMARK(BM_RecordPushOnly)->Unit(benchmark::kMicrosecond);

// --- a recorded day replayed

int Run(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool IsPush(const protocol::RecordedMessage& m) {
  return m.kind == protocol::RecordedMessage::kNotification && m.event == shell::kEventData &&
         m.status == shell::kDataComplete && m.data.size() >= 2 && m.data[0] == 0x00 &&
         m.data[1] == 0x05;
}

struct RecordedDay {
  RecordedDay() = default;
  RecordedDay(const RecordedDay&) = delete;
  RecordedDay& operator=(const RecordedDay&) = delete;
  ~RecordedDay() {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }
  fs::path dir;
  fs::path day;       // the session with a day of pushes
  fs::path session;   // the same without them
  fs::path script;    // what the replaying client does
  size_t pushes = 0;  // in the day
  std::string error;
};

void Write(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

void MakeDay(RecordedDay& d) {
  d.dir = fs::temp_directory_path() / ("yilan-replay-bench-" + std::to_string(getpid()));
  fs::create_directories(d.dir);
  const fs::path recorded = d.dir / "recorded.rec";
  {
    // A quick market, so that each of the few dozen pushes carries other prices.
    support::StationLauncher station({"--quiet", "--clock", "10:00", "--speed", "20"});
    if (!station.started()) {
      d.error = "the station did not start";
      return;
    }
    std::string script = "wait-reply 0x0CC0 60000\ntype 1\nkey Enter\nwait-reply 0x0300 60000\n";
    for (int i = 0; i < 40; ++i) script += "wait-next-reply 0x0500 60000\n";
    script += "quit\n";
    std::ofstream(d.dir / "record.txt") << script;
    const std::string command =
        "QT_QPA_PLATFORM=offscreen " + std::string(YILAN_BIN_DIR) + "/yilan --headless --config " +
        (d.dir / "config").string() +
        " --set StartInfo/IP=127.0.0.1 --set StartInfo/PORT=" + std::to_string(station.port()) +
        " --record " + recorded.string() + " --script " + (d.dir / "record.txt").string() +
        " start >" + (d.dir / "record.log").string() + " 2>&1";
    if (Run(command) != 0) {
      d.error = "recording failed, see " + (d.dir / "record.log").string();
      return;
    }
  }
  std::ifstream in(recorded, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
  const protocol::RecordingContents contents = protocol::ReadRecording(bytes);
  if (!contents.error.empty()) {
    d.error = protocol::RecordingErrorText(contents);
    return;
  }
  // The session up to its first push; the pushes themselves, each with the notices of its
  // arrival (data begun and more) that came since the message before it.
  std::vector<protocol::RecordedMessage> opening;
  std::vector<std::vector<protocol::RecordedMessage>> pushes;
  std::vector<protocol::RecordedMessage> pending;
  for (const protocol::RecordedMessage& m : contents.messages) {
    if (m.kind == protocol::RecordedMessage::kNotification && m.event == shell::kEventData &&
        m.status != shell::kDataComplete) {
      pending.push_back(m);
      continue;
    }
    if (IsPush(m)) {
      pending.push_back(m);
      pushes.push_back(std::move(pending));
    } else if (pushes.empty()) {
      opening.insert(opening.end(), pending.begin(), pending.end());
      opening.push_back(m);
    }
    pending.clear();
  }
  if (pushes.empty()) {
    d.error = "the recording holds no push";
    return;
  }
  const uint32_t start = opening.empty() ? 0 : opening.back().time_ms + 1000;
  protocol::RecordedMessage closed;
  closed.event = shell::kEventClosed;
  closed.channel = opening.empty() ? 1 : opening.back().channel;

  std::vector<uint8_t> session = protocol::RecordingHeader();
  for (const auto& m : opening) protocol::AppendRecordedMessage(session, m);
  closed.time_ms = start;
  protocol::AppendRecordedMessage(session, closed);
  Write(d.session = d.dir / "session.rec", session);

  std::vector<uint8_t> day = protocol::RecordingHeader();
  for (const auto& m : opening) protocol::AppendRecordedMessage(day, m);
  // Two sessions of 7200 seconds with the lunch break between them.
  constexpr uint32_t kSecondsPerSession = 7200;
  constexpr uint32_t kLunchMs = 90 * 60 * 1000;
  for (uint32_t s = 0; s < 2 * kSecondsPerSession; ++s) {
    const uint32_t at = start + s * 1000 + (s >= kSecondsPerSession ? kLunchMs : 0);
    for (protocol::RecordedMessage m : pushes[s % pushes.size()]) {
      m.time_ms = at;
      protocol::AppendRecordedMessage(day, m);
    }
    ++d.pushes;
  }
  closed.time_ms = start + 2 * kSecondsPerSession * 1000 + kLunchMs;
  protocol::AppendRecordedMessage(day, closed);
  Write(d.day = d.dir / "day.rec", day);

  // The replaying client asks for the same page, then waits for the recording's end.
  d.script = d.dir / "replay.txt";
  std::ofstream(d.script) << "wait-reply 0x0CC0 60000\ntype 1\nkey Enter\n"
                             "wait-reply 0x0300 60000\nwait-close 600000\nquit\n";
}

const RecordedDay& Day() {
  static RecordedDay day;
  static const bool made = (MakeDay(day), true);
  (void)made;
  return day;
}

void Replay(benchmark::State& state, const fs::path& file, size_t pushes) {
  const RecordedDay& d = Day();
  if (!d.error.empty()) {
    state.SkipWithError(d.error.c_str());
    return;
  }
  const std::string command = "QT_QPA_PLATFORM=offscreen " + std::string(YILAN_BIN_DIR) +
                              "/yilan --headless --config " + (d.dir / "replay-config").string() +
                              " --replay " + file.string() + " --replay-speed 0 --script " +
                              d.script.string() +
                              " --set StartInfo/IP=127.0.0.1 --set StartInfo/PORT=1 start >" +
                              (d.dir / "replay.log").string() + " 2>&1";
  for (auto _ : state) {
    if (Run(command) != 0) {
      state.SkipWithError(("the replay failed, see " + (d.dir / "replay.log").string()).c_str());
      return;
    }
  }
  state.counters["pushes"] = static_cast<double>(pushes);
  state.counters["file_bytes"] = static_cast<double>(fs::file_size(file));
}

void BM_ReplayFullDay(benchmark::State& state) {
  Replay(state, Day().day, Day().pushes);
}
BENCHMARK(BM_ReplayFullDay)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

void BM_ReplaySessionOnly(benchmark::State& state) {
  Replay(state, Day().session, 0);
}
BENCHMARK(BM_ReplaySessionOnly)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

}  // namespace
