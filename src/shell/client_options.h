// The quote client's command line: the options, their checks and the help text. Kept apart from
// main() so the rules are tested without starting the program.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace yilan::shell {

struct ClientOptions {
  bool headless = false;
  int width = 800;
  int height = 600;
  std::string config;
  std::vector<std::string> sets;  // SECTION/NAME=VALUE, as given
  std::string script;
  // The edition name a build of the original carried; "MORVEN" turns on the visitor counts and
  // the operator notice. Empty by default.
  std::string edition;
  // Write the session to this file as it runs; or show the one recorded in this file instead
  // of connecting, at replay_speed times its pace (0: as fast as the client takes it).
  std::string record;
  std::string replay;
  double replay_speed = 1.0;
  // Any argument that is not an option is a start command line, which makes the one-shot
  // StartInfo account the current one.
  bool command_line = false;
};

enum class ClientAction { kRun, kHelp, kVersion, kError };

struct ParsedClientOptions {
  ClientAction action = ClientAction::kRun;
  ClientOptions options;
  std::string error;  // for kError: what was wrong, naming the option
};

// `args` are the arguments after the program name.
ParsedClientOptions ParseClientOptions(std::span<const std::string> args);

// The usage line and the options, for --help.
std::string ClientHelpText();
// "yilan <version>".
std::string ClientVersionText();

// One --set assignment. A plain decimal number written the way the store writes integers (no
// sign but '-', no leading zeros, within 32 bits) is an integer; a value in double quotes is the
// text inside them; anything else is text as given.
struct SettingAssignment {
  std::string section;
  std::string name;
  std::string text;
  std::optional<int> number;  // set when the value is an integer
};
std::optional<SettingAssignment> ParseSettingAssignment(std::string_view set);

}  // namespace yilan::shell
