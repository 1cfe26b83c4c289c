// yilan: the quote client (options in shell/client_options.h, or `yilan --help`).
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/settings_store.h"
#include "host/application.h"
#include "host/color.h"
#include "host/dialog.h"
#include "host/file_chooser.h"
#include "host/font_table.h"
#include "host/message_box.h"
#include "kernel/secure_proxy/secure_proxy.h"
#include "shell/client_options.h"
#include "shell/comm_settings_dialog.h"
#include "shell/main_frame.h"
#include "shell/process_memory.h"
#include "shell/script_runner.h"
#include "shell/shell_strings.h"
#include "shell/splash_window.h"
#include "shell/startup_settings.h"

// Runs the client. Help and version print and return 0, a bad option returns 2, and otherwise the
// function builds the application, settings, frame and optional script runner before entering the
// event loop.
int main(int argc, char** argv) {
  using namespace yilan;
  const std::vector<std::string> args(argv + 1, argv + argc);
  const shell::ParsedClientOptions parsed = shell::ParseClientOptions(args);
  switch (parsed.action) {
    case shell::ClientAction::kHelp:
      std::fputs(shell::ClientHelpText().c_str(), stdout);
      std::puts("\nScript lines (--script; '#' starts a comment; X and Y in page pixels):");
      for (const std::string& p : shell::ScriptRunner::CommandPatterns())
        std::printf("  %s\n", p.c_str());
      return 0;
    case shell::ClientAction::kVersion:
      std::fputs(shell::ClientVersionText().c_str(), stdout);
      return 0;
    case shell::ClientAction::kError:
      std::fprintf(stderr, "yilan: %s (see --help)\n", parsed.error.c_str());
      // Exit code 2 is used for option, recording, replay and script errors; 1 is used when the
      // main window cannot be created.
      return 2;
    case shell::ClientAction::kRun:
      break;
  }
  const shell::ClientOptions& o = parsed.options;
  host::Application app(argc, argv, o.headless);
  base::OpenGlobalSettings(o.config);
  base::SettingsStore& store = base::Settings();
  // A non-empty load message from the settings is reported and the run continues.
  if (!store.LoadMessage().empty())
    std::fprintf(stderr, "yilan: %s\n", store.LoadMessage().c_str());
  {
    // All the assignments given on the command line are written inside one batch on the store.
    base::SettingsStore::Batch batch(store);
    for (const std::string& s : o.sets) {
      const std::optional<shell::SettingAssignment> a = shell::ParseSettingAssignment(s);
      if (!a) continue;  // checked with the options
      if (a->number) {
        store.WriteInt(a->section, a->name, *a->number);
      } else {
        store.WriteText(a->section, a->name, a->text);
      }
    }
  }
  // The scripted run records message boxes from the start, the font check's included.
  std::unique_ptr<host::ScriptedMessageBoxes> boxes;
  // The recorder is created before the splash and the font check, so a font warning box is already
  // recorded.
  if (!o.script.empty()) boxes = std::make_unique<host::ScriptedMessageBoxes>();

  auto splash = std::make_unique<shell::CSplashWindow>();
  // A splash that cannot be created is dropped and the run continues without it.
  if (!splash->CreateSplash()) splash.reset();
  host::Dialog::SetDialogColors(host::RGB(192, 192, 192), host::RGB(0, 0, 0));

  // Missing fonts are reported on stderr and in a warning box; the run still continues.
  if (const std::string missing = host::CheckFonts(); !missing.empty()) {
    std::fprintf(stderr, "yilan: %s", missing.c_str());
    host::MessageBox(shell::FontCheckMessage(missing), shell::strings::kAppTitle,
                     host::MB_OK | host::MB_ICONWARNING);
  }
  shell::WriteFixedSections(store);
  {
    // The secure relay for servers marked "SSL"; its keys live beside the settings.
    kernel::SecureProxyOptions relay;
    relay.config_dir = base::SettingsDirectory(o.config);
    relay.choose_file = [](std::string_view title) { return host::ChooseFile(title); };
    // The setting is read each time the relay asks, not once at registration.
    relay.use_system_store = [&store] {
      return store.ReadInt("HQ_Server", shell::kSystemStoreValue, 0) == 1;
    };
    kernel::RegisterSecureProxy(std::move(relay));
  }

  auto frame = std::make_unique<shell::CMainFrame>(store);
  {
    std::string error;
    // Recording and replay are set up before the window exists. A failure in either ends the run
    // with 2.
    if ((!o.record.empty() && !frame->RecordTo(o.record, error)) ||
        (!o.replay.empty() && !frame->ReplayFrom(o.replay, o.replay_speed, error))) {
      std::fprintf(stderr, "yilan: %s\n", error.c_str());
      return 2;
    }
  }
  // An edition that maps to no flags (0) leaves the session's flags as read from the settings.
  if (const uint32_t edition = shell::EditionFlags(o.edition))
    frame->session().SetFlag(edition, true);
  // With command_line set, the frame starts from the stored start info and reconnects; otherwise
  // it begins with the login dialog.
  if (!frame->CreateFrame({0, 0, o.width, o.height}, o.command_line
                                                         ? shell::StartMode::kStartInfo
                                                         : shell::StartMode::kWithLoginDialog)) {
    std::fprintf(stderr, "yilan: the main window could not be created\n");
    return 1;
  }
  frame->SetText(std::string(shell::strings::kAppTitle));
  frame->Show(true);
  frame->UpdateWindow();
  // The splash stays up until the frame has been shown and updated.
  splash.reset();

  std::unique_ptr<shell::ScriptRunner> runner;
  if (!o.script.empty()) {
    // The runner takes over the recorded message boxes.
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
  // In the first-paint benchmark, pending events are processed once and the program returns 0
  // without entering app.Run.
  if (std::getenv("YILAN_EXIT_AFTER_FIRST_PAINT") != nullptr) {
    host::Application::ProcessEvents();
    if (report_memory) std::printf("%s\n", shell::ResidentMemoryReport().c_str());
    return 0;
  }
  const int code = app.Run();
  if (report_memory) std::printf("%s\n", shell::ResidentMemoryReport().c_str());
  // The runner, which was built on the frame, is destroyed before the frame.
  runner.reset();
  frame.reset();
  return code;
}
