// The external trading parts: the trading module (a shared library with five optional entry
// points, loaded on first use) and the trading program started by the 下单 command.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/settings_store.h"
#include "host/message_hook.h"
#include "host/module.h"
#include "host/process.h"

namespace yilan::shell {

// A message as the module's filter sees it: window, message number, its two parameters, the
// time and the pointer position (the last two are 0 here).
struct TradeModuleMessage {
  void* window;
  uint32_t message;
  uintptr_t wparam;
  intptr_t lparam;
  uint32_t time;
  int32_t x;
  int32_t y;
};

// Entry points of the trading module (C linkage, as the module exports them).
extern "C" {
using CreateZuvUvuWndFn = int (*)(void* main_window, const char* text_gbk);
using GetZuvUvuWndNumberFn = int (*)();
using FilterZuvUvuDllMsgFn = int (*)(void* message);
using ProcessZuvUvuDllIdleFn = int (*)();
using GetZuvUvuDllVersionFn = int (*)(const void* code_table, int record_count);
}

// The folder of the running program.
std::string ProgramFolder();
// Settings System\TradeModule and System\TradeProgram, defaulting to the program's folder plus
// "ZUVUVU.DLL" and "ZuvUvu.exe".
std::string TradeModulePath(const base::SettingsStore& store);
std::string TradeProgramPath(const base::SettingsStore& store);

class CTradingLink {
 public:
  explicit CTradingLink(const base::SettingsStore& store) : store_(store) {}
  ~CTradingLink();

  // Loads the module on first use; later calls answer from the first attempt. A missing module
  // leaves every entry point null and is not reported.
  bool EnsureModule();
  bool module_loaded() const { return module_.IsLoaded(); }
  bool module_tried() const { return tried_; }

  // Asks the module to show its own trading window: the version call with the code table
  // first, then CreateZuvUvuWnd with "@" + the application name in GBK. True when the module
  // shows the window itself; false when it declines or is missing.
  bool CreateTradingWindow(void* main_window, std::string_view app_name_utf8,
                           const void* code_table, int record_count);

  CreateZuvUvuWndFn create_wnd = nullptr;
  GetZuvUvuWndNumberFn wnd_number = nullptr;
  FilterZuvUvuDllMsgFn filter_msg = nullptr;
  ProcessZuvUvuDllIdleFn process_idle = nullptr;
  GetZuvUvuDllVersionFn dll_version = nullptr;

  // Offers a message of the loop to a loaded module (FilterZuvUvuDllMsg); true when the module
  // consumed it. Without the module or its entry point nothing is consumed.
  bool FilterMessage(const host::QueuedMessage& message) const;
  // The module's idle work (ProcessZuvUvuDllIdle), after the program's own; the result is not
  // used.
  void Idle() const;

  // The trading program: started by 下单 (a failed start is silent), ended at shutdown.
  bool StartProgram();
  bool ProgramRunning() const { return program_ && program_->IsRunning(); }
  void EndProgram();

 private:
  const base::SettingsStore& store_;
  host::Module module_;
  bool tried_ = false;
  std::unique_ptr<host::Process> program_;
};

}  // namespace yilan::shell
