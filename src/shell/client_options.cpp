/*
 * Turns the client's arguments into ClientOptions, checking each value as it is read.
 * ParseClientOptions walks the arguments once and looks each one up first among the bare flags,
 * then among the options that take the next argument as their value. Each handler writes into the
 * same ClientOptions and returns a complaint string; the first complaint ends the parse as kError.
 * ParseSettingAssignment splits a --set value and is used here only to check it, so the raw
 * argument is what gets kept.
 */
#include "shell/client_options.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>

namespace yilan::shell {

namespace {

// Accepts exactly two integers joined by 'x', each from 100 to 10000. The %c catches anything
// after the height, so "800x600" gives 2 conversions and passes, while "800x600px" gives 3 and
// fails. Width and height are written only on success, so a failure leaves the defaults.
bool ParseSize(const std::string& v, int& width, int& height) {
  int w = 0;
  int h = 0;
  char tail = 0;
  if (std::sscanf(v.c_str(), "%dx%d%c", &w, &h, &tail) != 2) return false;
  if (w < 100 || h < 100 || w > 10000 || h > 10000) return false;
  width = w;
  height = h;
  return true;
}

}  // namespace

// Splits at the first '/' and the first '='. The slash must come before the '=', and neither
// section nor name may be empty, so "/a=1", "a/=1" and "a=b/c" all give nullopt. Everything after
// the '=' is the value, including any further '=' or '/'.
std::optional<SettingAssignment> ParseSettingAssignment(std::string_view set) {
  const size_t slash = set.find('/');
  const size_t eq = set.find('=');
  if (slash == std::string_view::npos || eq == std::string_view::npos || slash > eq || slash == 0 ||
      eq == slash + 1) {
    return std::nullopt;
  }
  SettingAssignment a;
  a.section = std::string(set.substr(0, slash));
  a.name = std::string(set.substr(slash + 1, eq - slash - 1));
  const std::string_view value = set.substr(eq + 1);
  // Quotes are stripped only when the value both starts and ends with one, and the result never
  // gets a number: a quoted 12 stays text.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    a.text = std::string(value.substr(1, value.size() - 2));
    return a;
  }
  a.text = std::string(value);
  // Stored items such as "00000133" are texts: only the store's own way of writing a number
  // counts as one.
  int number = 0;
  // The value must parse completely and print back identically. "42" and "-7" become numbers.
  // "007", "+5", "-0" and anything beyond 32 bits (from_chars reports out of range) stay text
  // only. text holds the value in every case.
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (ec == std::errc() && end == value.data() + value.size() && std::to_string(number) == value)
    a.number = number;
  return a;
}

ParsedClientOptions ParseClientOptions(std::span<const std::string> args) {
  ParsedClientOptions parsed;
  ClientOptions& o = parsed.options;
  // Lookups use the exact argument text, so "--headless=1" is found in neither map and ends as an
  // unknown option.
  const std::map<std::string, std::function<void()>> flags = {
      {"--headless", [&] { o.headless = true; }},
      {"--help", [&] { parsed.action = ClientAction::kHelp; }},
      {"-h", [&] { parsed.action = ClientAction::kHelp; }},
      {"--version", [&] { parsed.action = ClientAction::kVersion; }},
  };
  // Each returns the complaint for a bad value, empty when the value is taken.
  const std::map<std::string, std::function<std::string(const std::string&)>> valued = {
      {"--size",
       [&](const std::string& v) {
         return ParseSize(v, o.width, o.height) ? "" : "--size wants WxH, each 100 to 10000";
       }},
      {"--config",
       [&](const std::string& v) {
         o.config = v;
         return "";
       }},
      {"--set",
       [&](const std::string& v) {
         // Only checked here; the raw argument, not the parsed parts, goes into sets.
         if (!ParseSettingAssignment(v)) return "--set wants SECTION/NAME=VALUE";
         o.sets.push_back(v);
         return "";
       }},
      {"--script",
       [&](const std::string& v) {
         o.script = v;
         return "";
       }},
      {"--record",
       [&](const std::string& v) {
         o.record = v;
         return "";
       }},
      {"--replay",
       [&](const std::string& v) {
         o.replay = v;
         return "";
       }},
      {"--replay-speed",
       [&](const std::string& v) {
         char* end = nullptr;
         const double speed = std::strtod(v.c_str(), &end);
         // Rejects an empty value, characters after the number, and anything outside 0..1e6. The
         // negated test also rejects NaN, because every comparison with NaN is false.
         if (v.empty() || *end != 0 || !(speed >= 0 && speed <= 1e6))
           return "--replay-speed wants a number from 0 to 1000000";
         o.replay_speed = speed;
         return "";
       }},
      {"--edition",
       [&](const std::string& v) {
         o.edition = v;
         return "";
       }},
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Flags are tried before valued options, and both before the double-dash check.
    if (auto f = flags.find(a); f != flags.end()) {
      f->second();
      // --help and --version answer at once, whatever follows.
      if (parsed.action != ClientAction::kRun) return parsed;
      continue;
    }
    if (auto v = valued.find(a); v != valued.end()) {
      if (i + 1 >= args.size()) {
        parsed.action = ClientAction::kError;
        parsed.error = a + " wants a value";
        return parsed;
      }
      // The next argument is consumed as the value whatever it looks like: "--config --headless"
      // sets config to "--headless" and leaves headless off.
      if (std::string complaint = v->second(args[++i]); !complaint.empty()) {
        parsed.action = ClientAction::kError;
        parsed.error = std::move(complaint);
        return parsed;
      }
      continue;
    }
    // Only a double dash marks an unknown option. A single-dash word other than -h, such as "-x",
    // counts as a start parameter like any other argument.
    if (a.starts_with("--")) {
      parsed.action = ClientAction::kError;
      parsed.error = "unknown option " + a;
      return parsed;
    }
    o.command_line = true;
  }
  // Checked after the loop, so it applies only when no earlier argument failed, and the order of
  // the two options does not matter.
  if (!o.record.empty() && !o.replay.empty()) {
    parsed.action = ClientAction::kError;
    parsed.error = "--record and --replay cannot be used together";
  }
  return parsed;
}

// Keep these lines in step with the two maps in ParseClientOptions; nothing ties them together.
std::string ClientHelpText() {
  return R"(Usage: yilan [options] [start-parameters]
The quote client for the Shanghai and Shenzhen markets.

  --headless               run without a screen (Qt's offscreen platform)
  --size WxH               the main window's size in pixels (default 800x600)
  --config DIR             settings directory (default: the user's configuration folder)
  --set SECTION/NAME=VALUE store a setting before start-up (repeatable); a plain decimal
                           number is stored as an integer, anything else, or a value in
                           double quotes, as text
  --script FILE            play a script of input and checks (with --headless)
  --edition NAME           run as the named edition; MORVEN shows the visitor counts after
                           login and offers the operator notice (command 32908)
  --record FILE            write everything the server sends, and what is asked of it, to
                           FILE while the client runs
  --replay FILE            show the session recorded in FILE again, without a server
  --replay-speed X         pace of --replay: X times as fast as recorded (default 1; 0 as
                           fast as the client takes it)
  --version                print the version
  --help                   this text

Any other argument is a start parameter: the client then logs in with the account stored
under StartInfo instead of showing the login dialog.
)";
}

std::string ClientVersionText() {
  return std::string("yilan ") + YILAN_VERSION + "\n";
}

}  // namespace yilan::shell
