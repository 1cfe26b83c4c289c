/*
 * Checks wrappers over the operating system: loading a shared library and resolving symbols,
 * starting, waiting for and ending child processes, attached or detached, and reading the local
 * time. Each result is compared with a known outcome: cos(0) from the C math library, a shell's
 * exit code, or localtime_r for the same moment.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "host/local_time.h"
#include "host/module.h"
#include "host/process.h"
#include "host_test_app.h"

namespace yilan::host {
namespace {

TEST(Module, LoadsResolvesAndFrees) {
  Module m;
  // A failed load leaves error text and no module, and Resolve on an unloaded module returns null.
  EXPECT_FALSE(m.Load("/nonexistent/libnothing.so"));
  EXPECT_FALSE(m.ErrorText().empty());
  EXPECT_FALSE(m.IsLoaded());
  EXPECT_EQ(m.Resolve("cos"), nullptr);
  ASSERT_TRUE(m.Load("libm.so.6")) << m.ErrorText();
  auto cosine = m.ResolveAs<double (*)(double)>("cos");
  ASSERT_NE(cosine, nullptr);
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(m.Resolve("NoSuchExport"), nullptr);
  m.Free();
  EXPECT_FALSE(m.IsLoaded());
}

TEST(Process, StartsKeptProgramsAndTerminatesThem) {
  testing::EnsureApplication();
  Process p;
  EXPECT_FALSE(p.Start("/nonexistent/program"));
  EXPECT_FALSE(p.ErrorText().empty());
  ASSERT_TRUE(p.Start("/bin/sleep", {"30"})) << p.ErrorText();
  EXPECT_TRUE(p.IsRunning());
  EXPECT_GT(p.ProcessId(), 0);
  // A Process holding a running program refuses a second Start.
  EXPECT_FALSE(p.Start("/bin/sleep", {"1"})) << "one program per object";
  p.Terminate();
  EXPECT_FALSE(p.IsRunning());

  Process quick;
  ASSERT_TRUE(quick.Start("/bin/sh", {"-c", "exit 3"}));
  EXPECT_TRUE(quick.WaitForExit(5000));
  EXPECT_EQ(quick.ExitCode(), 3);
}

TEST(Process, DetachedProgramsCanBeEnded) {
  testing::EnsureApplication();
  Process p;
  ASSERT_TRUE(p.Start("/bin/sleep", {"30"}, ProcessMode::kDetached));
  EXPECT_TRUE(p.IsRunning());
  p.Terminate();
  // Polls up to 100 times at 10 ms, about one second, for the detached program to end.
  for (int i = 0; i < 100 && p.IsRunning(); ++i) {
    struct timespec ts {
      0, 10'000'000
    };
    nanosleep(&ts, nullptr);
  }
  EXPECT_FALSE(p.IsRunning());
}

TEST(LocalTime, MatchesTheSystemClock) {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  const LocalTimeValue t = LocalTime();
  EXPECT_EQ(t.year, tm.tm_year + 1900);
  EXPECT_EQ(t.month, tm.tm_mon + 1);
  EXPECT_EQ(t.day, tm.tm_mday);
  EXPECT_EQ(t.weekday, tm.tm_wday);
  // Hour and second are only range-checked, since they may change between the two readings.
  EXPECT_GE(t.hour, 0);
  EXPECT_LE(t.hour, 23);
  EXPECT_LE(t.second, 60);
}

}  // namespace
}  // namespace yilan::host
