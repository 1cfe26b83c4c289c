// The client's command line: each option's effect, the checks that refuse bad values, --help and
// --version, and how a --set value is typed.
#include "shell/client_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace yilan::shell {
namespace {

// Splits on single spaces and drops empty pieces, so "a  b" gives {"a","b"} and "" gives an empty
// list. It does no quoting, so quote characters stay inside the tokens.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos < line.size()) {
    size_t space = line.find(' ', pos);
    if (space == std::string::npos) space = line.size();
    if (space > pos) out.push_back(line.substr(pos, space - pos));
    pos = space + 1;
  }
  return out;
}

ParsedClientOptions Parse(const std::string& line) {
  const std::vector<std::string> args = Split(line);
  return ParseClientOptions(args);
}

// An empty line runs with the defaults: not headless, 800x600, command_line false and no edition.
// The full line sets each option.
TEST(ClientOptions, AcceptedCommandLines) {
  const ParsedClientOptions none = Parse("");
  EXPECT_EQ(none.action, ClientAction::kRun);
  EXPECT_FALSE(none.options.headless);
  EXPECT_EQ(none.options.width, 800);
  EXPECT_EQ(none.options.height, 600);
  EXPECT_FALSE(none.options.command_line);
  EXPECT_EQ(none.options.edition, "");

  // The quotes around 6 reach the parser as part of the token, and the --set text keeps them
  // verbatim.
  const ParsedClientOptions all = Parse(
      "--headless --size 1024x768 --config cfg --set A/b=1 --set 自选股/甲=\"6\" "
      "--script s.txt --edition MORVEN start");
  ASSERT_EQ(all.action, ClientAction::kRun) << all.error;
  EXPECT_TRUE(all.options.headless);
  EXPECT_EQ(all.options.width, 1024);
  EXPECT_EQ(all.options.height, 768);
  EXPECT_EQ(all.options.config, "cfg");
  EXPECT_EQ(all.options.sets, (std::vector<std::string>{"A/b=1", "自选股/甲=\"6\""}));
  EXPECT_EQ(all.options.script, "s.txt");
  EXPECT_EQ(all.options.edition, "MORVEN");
  EXPECT_TRUE(all.options.command_line);
  EXPECT_EQ(none.options.replay_speed, 1.0);

  const ParsedClientOptions record = Parse("--record day.rec");
  ASSERT_EQ(record.action, ClientAction::kRun) << record.error;
  EXPECT_EQ(record.options.record, "day.rec");
  // A replay speed of 0 is accepted and kept as 0.0, the low end of the allowed range.
  const ParsedClientOptions replay = Parse("--replay day.rec --replay-speed 0.5");
  ASSERT_EQ(replay.action, ClientAction::kRun) << replay.error;
  EXPECT_EQ(replay.options.replay, "day.rec");
  EXPECT_EQ(replay.options.replay_speed, 0.5);
  EXPECT_EQ(Parse("--replay day.rec --replay-speed 0").options.replay_speed, 0.0);
}

// --help or -h, and --version, decide the action wherever they stand. They win even over an
// unknown option or a later, bad --size.
TEST(ClientOptions, HelpAndVersionAnswerWhateverElseIsGiven) {
  struct Case {
    const char* line;
    ClientAction action;
  };
  const Case cases[] = {
      {"--help", ClientAction::kHelp},
      {"-h", ClientAction::kHelp},
      {"--headless --help --bogus", ClientAction::kHelp},
      {"--version", ClientAction::kVersion},
      {"--size 300x300 --version --size 1x1", ClientAction::kVersion},
  };
  for (const Case& c : cases) EXPECT_EQ(Parse(c.line).action, c.action) << c.line;
  EXPECT_NE(ClientHelpText().find("Usage: yilan"), std::string::npos);
  // The help text has to name every option the parser accepts.
  for (const char* option : {"--headless", "--size", "--config", "--set", "--script", "--edition",
                             "--record", "--replay", "--replay-speed", "--version", "--help"}) {
    EXPECT_NE(ClientHelpText().find(option), std::string::npos) << option;
  }
  // The version text is "yilan ", the build's YILAN_VERSION, and a newline.
  EXPECT_EQ(ClientVersionText(), std::string("yilan ") + YILAN_VERSION + "\n");
}

// Every refused line gives kError and a message that starts with the offending option. Sizes must
// be two numbers from 100 to 10000 with nothing after them. --set needs a non-empty section and
// name before the "=". The replay speed must be a plain number from 0 to 1000000, so "nan" fails.
// --record and --replay exclude each other.
TEST(ClientOptions, RefusedCommandLinesNameTheOption) {
  struct Case {
    const char* line;
    const char* error;
  };
  const Case cases[] = {
      {"--bogus", "unknown option --bogus"},
      {"--headless --verbose start", "unknown option --verbose"},
      {"--size", "--size wants a value"},
      {"--size 800", "--size wants WxH, each 100 to 10000"},
      {"--size 99x600", "--size wants WxH, each 100 to 10000"},
      {"--size 800x10001", "--size wants WxH, each 100 to 10000"},
      {"--size 800x600junk", "--size wants WxH, each 100 to 10000"},
      {"--config", "--config wants a value"},
      {"--script", "--script wants a value"},
      {"--set", "--set wants a value"},
      {"--set novalue", "--set wants SECTION/NAME=VALUE"},
      {"--set a=b/c", "--set wants SECTION/NAME=VALUE"},
      {"--set /name=1", "--set wants SECTION/NAME=VALUE"},
      {"--set section/=1", "--set wants SECTION/NAME=VALUE"},
      {"--record", "--record wants a value"},
      {"--replay-speed", "--replay-speed wants a value"},
      {"--replay-speed -1", "--replay-speed wants a number from 0 to 1000000"},
      {"--replay-speed fast", "--replay-speed wants a number from 0 to 1000000"},
      {"--replay-speed 2x", "--replay-speed wants a number from 0 to 1000000"},
      {"--replay-speed nan", "--replay-speed wants a number from 0 to 1000000"},
      {"--record a.rec --replay b.rec", "--record and --replay cannot be used together"},
  };
  for (const Case& c : cases) {
    const ParsedClientOptions p = Parse(c.line);
    EXPECT_EQ(p.action, ClientAction::kError) << c.line;
    EXPECT_EQ(p.error, c.error) << c.line;
  }
}

// The section ends at the first slash and the name at the first "=". So "A/b/c=1" names "b/c" and
// "x=y" stays whole as the text. A number is given only for plain decimals with an optional minus
// sign. Quoted text, a leading "+", leading zeros, a value beyond int such as 4294967296, and an
// empty value stay text only.
TEST(ClientOptions, SettingValuesAreTypedAsTheStoreWritesThem) {
  struct Case {
    const char* set;
    const char* section;
    const char* name;
    const char* text;
    std::optional<int> number;
  };
  const Case cases[] = {
      {"System/Port=7709", "System", "Port", "7709", 7709},
      {"System/Shift=-3", "System", "Shift", "-3", -3},
      {"自选股/丙=00000133", "自选股", "丙", "00000133", std::nullopt},
      {"自选股/甲=\"60000017\"", "自选股", "甲", "60000017", std::nullopt},
      {"A/b=+5", "A", "b", "+5", std::nullopt},
      {"A/b=4294967296", "A", "b", "4294967296", std::nullopt},
      {"A/b=", "A", "b", "", std::nullopt},
      {"A/b=x=y", "A", "b", "x=y", std::nullopt},
      {"A/b/c=1", "A", "b/c", "1", 1},
  };
  for (const Case& c : cases) {
    // Each case must parse. The failures are covered with the command-line errors above.
    const std::optional<SettingAssignment> a = ParseSettingAssignment(c.set);
    ASSERT_TRUE(a) << c.set;
    EXPECT_EQ(a->section, c.section) << c.set;
    EXPECT_EQ(a->name, c.name) << c.set;
    EXPECT_EQ(a->text, c.text) << c.set;
    EXPECT_EQ(a->number, c.number) << c.set;
  }
}

}  // namespace
}  // namespace yilan::shell
