// yilan: the quote client. Options: --headless, --size WxH, --config DIR, --set SECTION/NAME=VALUE
// (repeatable; a plain decimal number is stored as an integer, anything else, or a value in
// double quotes, as text), --script FILE. Any other argument counts as a start command line,
// which makes the one-shot StartInfo account the current one.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "host/application.h"
#include "host/color.h"
#include "host/dialog.h"
#include "host/font_table.h"
#include "host/message_box.h"
#include "host/settings_store.h"
#include "shell/main_frame.h"
#include "shell/process_memory.h"
#include "shell/script_runner.h"
#include "shell/shell_strings.h"
#include "shell/splash_window.h"
#include "shell/startup_settings.h"

namespace {

struct Options {
  bool headless = false;
  int width = 800;
  int height = 600;
  std::string config;
  std::vector<std::string> sets;
  std::string script;
  bool command_line = false;
};

// A number written the way the store writes integers: no leading zeros (stored items such as
// "00000133" are texts), within 32 bits.
bool IsInteger(const std::string& v, int& out) {
  const char* first = v.data();
  const char* last = v.data() + v.size();
  const auto [end, ec] = std::from_chars(first, last, out);
  return ec == std::errc() && end == last && std::to_string(out) == v;
}

int Usage(const std::string& error) {
  std::fprintf(stderr,
               "yilan: %s\nusage: yilan [--headless] [--size WxH] [--config DIR] "
               "[--set SECTION/NAME=VALUE]... [--script FILE] [start-parameters]\n",
               error.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace yilan;
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--size") {
      if (!value(v) || std::sscanf(v.c_str(), "%dx%d", &o.width, &o.height) != 2 || o.width < 100 ||
          o.height < 100 || o.width > 10000 || o.height > 10000) {
        return Usage("--size wants WxH");
      }
    } else if (a == "--config") {
      if (!value(o.config)) return Usage("--config wants a directory");
    } else if (a == "--set") {
      if (!value(v) || v.find('/') == std::string::npos || v.find('=') == std::string::npos ||
          v.find('/') > v.find('=')) {
        return Usage("--set wants SECTION/NAME=VALUE");
      }
      o.sets.push_back(v);
    } else if (a == "--script") {
      if (!value(o.script)) return Usage("--script wants a file");
    } else if (a.starts_with("--")) {
      return Usage("unknown option " + a);
    } else {
      o.command_line = true;
    }
  }

  host::Application app(argc, argv, o.headless);
  host::OpenGlobalSettings(o.config);
  host::SettingsStore& store = host::Settings();
  if (!store.LoadMessage().empty())
    std::fprintf(stderr, "yilan: %s\n", store.LoadMessage().c_str());
  {
    host::SettingsStore::Batch batch(store);
    for (const std::string& s : o.sets) {
      const size_t slash = s.find('/');
      const size_t eq = s.find('=');
      const std::string section = s.substr(0, slash);
      const std::string name = s.substr(slash + 1, eq - slash - 1);
      const std::string val = s.substr(eq + 1);
      int number = 0;
      if (val.size() >= 2 && val.front() == '"' && val.back() == '"') {
        store.WriteText(section, name, val.substr(1, val.size() - 2));
      } else if (IsInteger(val, number)) {
        store.WriteInt(section, name, number);
      } else {
        store.WriteText(section, name, val);
      }
    }
  }
  // The scripted run records message boxes from the start, the font check's included.
  std::unique_ptr<host::ScriptedMessageBoxes> boxes;
  if (!o.script.empty()) boxes = std::make_unique<host::ScriptedMessageBoxes>();

  auto splash = std::make_unique<shell::CSplashWindow>();
  if (!splash->CreateSplash()) splash.reset();
  host::Dialog::SetDialogColors(host::RGB(192, 192, 192), host::RGB(0, 0, 0));

  if (const std::string missing = host::CheckFonts(); !missing.empty()) {
    std::fprintf(stderr, "yilan: %s", missing.c_str());
    host::MessageBox(shell::FontCheckMessage(missing), shell::strings::kAppTitle,
                     host::MB_OK | host::MB_ICONWARNING);
  }
  shell::WriteFixedSections(store);

  auto frame = std::make_unique<shell::CMainFrame>(store);
  if (!frame->CreateFrame({0, 0, o.width, o.height}, o.command_line
                                                         ? shell::StartMode::kStartInfo
                                                         : shell::StartMode::kWithLoginDialog)) {
    std::fprintf(stderr, "yilan: the main window could not be created\n");
    return 1;
  }
  frame->SetText(std::string(shell::strings::kAppTitle));
  frame->Show(true);
  frame->UpdateWindow();
  splash.reset();

  std::unique_ptr<shell::ScriptRunner> runner;
  if (!o.script.empty()) {
    runner = std::make_unique<shell::ScriptRunner>(*frame, std::move(boxes));
    std::string error;
    if (!runner->Load(o.script, error)) {
      std::fprintf(stderr, "yilan: %s\n", error.c_str());
      return 2;
    }
    runner->Start();
  }
  // Benchmarks: YILAN_EXIT_AFTER_FIRST_PAINT leaves once the frame has painted;
  // YILAN_REPORT_MEMORY prints the resident memory figures when the program ends.
  const bool report_memory = std::getenv("YILAN_REPORT_MEMORY") != nullptr;
  if (std::getenv("YILAN_EXIT_AFTER_FIRST_PAINT") != nullptr) {
    host::Application::ProcessEvents();
    if (report_memory) std::printf("%s\n", shell::ResidentMemoryReport().c_str());
    return 0;
  }
  const int code = app.Run();
  if (report_memory) std::printf("%s\n", shell::ResidentMemoryReport().c_str());
  runner.reset();
  frame.reset();
  return code;
}
