// The period report's rows and its last bar: the row colour against the bar before, the change,
// the 5-bar averages, the fill-ins, and the pushed quote updating or opening the last bar for
// every period.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "pages/quotes/period_report_model.h"
#include "tools/code_table_fixture.h"

namespace yilan::pages {
namespace {

using protocol::KLineBar;

std::vector<std::string> Row(const PeriodReportModel& m, int bar) {
  std::vector<std::string> cells;
  for (int c = 0; c < kPeriodReportColumns; ++c) cells.push_back(m.Cell(c, bar).text);
  return cells;
}

TEST(PeriodReportModel, RowsAreColouredAgainstTheBarBefore) {
  PeriodReportModel m;
  m.Reset(5, 1000, 2);
  const std::vector<KLineBar> bars = {
      {20240311, 10000, 10500, 9900, 10200, 100, 0},   // bar 0: its own close before it
      {20240312, 10200, 10600, 10100, 10400, 300, 0},  // rise
      {20240313, 10400, 10500, 10000, 10100, 200, 0},  // fall
      {20240314, 0, 0, 0, 0, -5, 0},                   // filled from 10100, no volume
      {20240315, 10100, 10300, 10000, 10250, 400, 0},  // rise; first 5-bar average
  };
  m.SetBars(bars);
  ASSERT_EQ(m.size(), 5);
  const std::vector<std::vector<std::string>> want = {
      {"20240311", " \xA3\xAD", " 10.00", " 10.50", " 9.90", " 10.20", "+100", "+10.20", "+100"},
      {"20240312", "+0.20", "+10.20", "+10.60", "+10.10", "+10.40", "+300", "+10.40", "+300"},
      {"20240313", "-0.30", "-10.40", "-10.50", "-10.00", "-10.10", "+200", "+10.10", "+200"},
      {"20240314", " \xA3\xAD", " 10.10", " 10.10", " 10.10", " 10.10", " \xA3\xAD", "+10.10",
       " \xA3\xAD"},
      // (10200 + 10400 + 10100 + 10100 + 10250) / 5 = 10210; (100 + 300 + 200 + 0 + 400) / 5.
      {"20240315", "+0.15", "+10.10", "+10.30", "+10.00", "+10.25", "+400", "+10.21", "+200"},
  };
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Row(m, i), want[static_cast<size_t>(i)]) << i;
}

struct UpdateCase {
  const char* name;
  int period;
  int32_t last_date;
  int minute;  // of the update
  bool same;
  int32_t stamp;  // the bar's time afterwards
};

TEST(PeriodReportModel, UpdateMovesOrOpensTheLastBar) {
  const protocol::CodeTable table = testing::MakeCodeTable();  // trading date 2024-03-15, Friday
  const UpdateCase cases[] = {
      {"5m same slot", 1, 3151100, 89, true, 3151059},
      {"5m slot end", 1, 3151100, 90, true, 3151100},
      {"5m next slot", 1, 3151100, 91, false, 3151101},
      {"60m morning", 4, 3151130, 100, true, 3151110},
      {"60m after the break", 4, 3151130, 121, false, 3151301},
      {"5m yesterday", 1, 3141500, 1, false, 3150931},
      {"day", 5, 20240315, 30, true, 20240315},
      {"day before", 5, 20240314, 30, false, 20240315},
      {"week", 6, 20240311, 30, true, 20240315},
      {"week before", 6, 20240308, 30, false, 20240315},
      {"month", 7, 20240301, 30, true, 20240315},
      {"month before", 7, 20240229, 30, false, 20240315},
  };
  for (const UpdateCase& c : cases) {
    SCOPED_TRACE(c.name);
    PeriodReportModel m;
    m.Reset(c.period, 1000, 2);
    m.SetBars(std::vector<KLineBar>{{c.last_date, 10000, 10100, 9900, 10050, 50, 0}});
    protocol::QuoteUpdate u;
    u.minute = static_cast<uint16_t>(c.minute);
    u.quote.last = 10200;
    u.quote.volume = 100000;
    u.quote.volume_unit = 100;
    EXPECT_EQ(m.ApplyUpdate(u, table, 0x11), c.same ? 0 : 1);
    u.quote.last = 9800;
    u.quote.volume = 130000;
    EXPECT_EQ(m.ApplyUpdate(u, table, 0x11), c.same ? 0 : 1);
    ASSERT_EQ(m.size(), c.same ? 1 : 2);
    const KLineBar& b = m.bars().back();
    EXPECT_EQ(b.date, c.stamp);
    EXPECT_EQ(b.close, 9800);
    EXPECT_EQ(b.low, 9800);
    EXPECT_EQ(b.high, c.same ? 10200 : 10200);
    EXPECT_EQ(b.open, c.same ? 10000 : 10200);
    // The first update has nothing remembered: a new bar takes the day's volume so far.
    EXPECT_EQ(b.volume, c.same ? 50 + 300 : 1000 + 300);
  }
}

TEST(PeriodReportModel, UpdateVolumeRules) {
  const protocol::CodeTable table = testing::MakeCodeTable();
  auto fresh = [] {
    PeriodReportModel m;
    m.Reset(5, 1000, 2);
    m.SetBars(std::vector<KLineBar>{{20240315, 100, 100, 100, 100, 10, 0}});
    return m;
  };
  protocol::QuoteUpdate u;
  u.minute = 10;
  u.quote.last = 200;
  {
    // Lot 0 is read as 100; an index counts hands.
    PeriodReportModel m = fresh();
    u.quote.volume_unit = 0;
    u.quote.volume = 1000;
    m.ApplyUpdate(u, table, 0x11);
    u.quote.volume = 1500;
    m.ApplyUpdate(u, table, 0x11);
    EXPECT_EQ(m.bars()[0].volume, 15);
    PeriodReportModel index = fresh();
    index.ApplyUpdate(u, table, 0x10);
    u.quote.volume = 1700;
    index.ApplyUpdate(u, table, 0x10);
    EXPECT_EQ(index.bars()[0].volume, 210);
  }
  {
    // A cumulative volume going backwards restarted: nothing is taken off.
    PeriodReportModel m = fresh();
    u.quote.volume_unit = 100;
    u.quote.volume = 90000;
    m.ApplyUpdate(u, table, 0x11);
    u.quote.volume = 300;
    m.ApplyUpdate(u, table, 0x11);
    EXPECT_EQ(m.bars()[0].volume, 13);
    EXPECT_EQ(m.remembered_volume(), 300);
  }
  {
    // No trade yet, another position, or a security without a market: nothing changes.
    PeriodReportModel m = fresh();
    u.quote.last = 0;
    EXPECT_EQ(m.ApplyUpdate(u, table, 0x11), -1);
    u.quote.last = 200;
    u.position = 1;
    EXPECT_EQ(m.ApplyUpdate(u, table, 0x11), -1);
    u.position = 0;
    EXPECT_EQ(m.ApplyUpdate(u, table, 0x31), -1);
    EXPECT_EQ(m.bars()[0].close, 100);
  }
  {
    // Volumes stop at the int32 limit.
    PeriodReportModel m;
    m.Reset(5, 1000, 2);
    m.SetBars(std::vector<KLineBar>{
        {20240315, 100, 100, 100, 100, std::numeric_limits<int32_t>::max() - 1, 0}});
    u.quote.volume_unit = 1;
    u.quote.volume = 1;
    m.ApplyUpdate(u, table, 0x11);
    u.quote.volume = 2000000000;
    m.ApplyUpdate(u, table, 0x11);
    EXPECT_EQ(m.bars()[0].volume, std::numeric_limits<int32_t>::max());
  }
}

}  // namespace
}  // namespace yilan::pages
