/*
 * Finds and drives the external trading parts. The path helpers read where the parts are from the
 * settings store. CTradingLink loads the module once and resolves its entry points. The message
 * loop's FilterMessage and Idle calls do nothing until the module and the entry point they need
 * exist. The trading program runs as a child process held in program_, and the destructor ends it.
 */
#include "shell/trading_link.h"

#include <filesystem>
#include <system_error>

#include "base/gbk_codec.h"

namespace yilan::shell {

std::string ProgramFolder() {
  std::error_code ec;
  // /proc/self/exe links to the running executable on Linux; if it cannot be read, the current
  // folder "." is used.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return ".";
  return exe.parent_path().string();
}

std::string TradeModulePath(const base::SettingsStore& store) {
  return store.ReadText("System", "TradeModule", ProgramFolder() + "/ZUVUVU.DLL");
}

std::string TradeProgramPath(const base::SettingsStore& store) {
  return store.ReadText("System", "TradeProgram", ProgramFolder() + "/ZuvUvu.exe");
}

CTradingLink::~CTradingLink() {
  EndProgram();
}

bool CTradingLink::EnsureModule() {
  // tried_ is set before the load is attempted, so a failed load is never retried and later calls
  // simply return false.
  if (tried_) return module_.IsLoaded();
  tried_ = true;
  if (!module_.Load(TradeModulePath(store_))) return false;
  create_wnd = module_.ResolveAs<CreateZuvUvuWndFn>("CreateZuvUvuWnd");
  wnd_number = module_.ResolveAs<GetZuvUvuWndNumberFn>("GetZuvUvuWndNumber");
  filter_msg = module_.ResolveAs<FilterZuvUvuDllMsgFn>("FilterZuvUvuDllMsg");
  process_idle = module_.ResolveAs<ProcessZuvUvuDllIdleFn>("ProcessZuvUvuDllIdle");
  dll_version = module_.ResolveAs<GetZuvUvuDllVersionFn>("GetZuvUvuDllVersion");
  return true;
}

bool CTradingLink::CreateTradingWindow(void* main_window, std::string_view app_name_utf8,
                                       const void* code_table, int record_count) {
  if (!EnsureModule()) return false;
  if (dll_version) dll_version(code_table, record_count);
  if (!create_wnd) return false;
  const std::string text = "@" + base::Utf8ToGbk(app_name_utf8);
  return create_wnd(main_window, text.c_str()) != 0;
}

bool CTradingLink::FilterMessage(const host::QueuedMessage& m) const {
  if (filter_msg == nullptr) return false;
  TradeModuleMessage message{m.window, m.message, m.wparam, m.lparam, 0, 0, 0};
  return filter_msg(&message) != 0;
}

void CTradingLink::Idle() const {
  if (process_idle != nullptr) process_idle();
}

bool CTradingLink::StartProgram() {
  if (ProgramRunning()) return true;
  // A process object that has already stopped is replaced by a fresh one.
  program_ = std::make_unique<host::Process>();
  if (!program_->Start(TradeProgramPath(store_))) {
    program_.reset();
    return false;
  }
  return true;
}

void CTradingLink::EndProgram() {
  if (program_ && program_->IsRunning()) program_->Terminate();
  program_.reset();
}

}  // namespace yilan::shell
