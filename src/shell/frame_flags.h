// The main frame's state bits.
#pragma once

#include <cstdint>

namespace yilan::shell {

enum FrameFlag : uint32_t {
  SavePassword = 0x8,
  TradeDllDeclined = 0x10,
  ShowVisitors = 0x20,
  FullReload = 0x40,
  ShowCodeList = 0x80,
  WindowStyle = 0x100,
  LoggedIn = 0x400,
  Silent = 0x800,
  AutoScrollUp = 0x1000,
  GuestLogin = 0x4000,
  FirstInit = 0x8000,
  LocalUser = 0x10000,
  NO_WT_PROMPT = 0x20000,
};

// Names of the set bits, in bit order, for dumps ("FirstInit|LoggedIn").
const char* FrameFlagName(uint32_t bit);

}  // namespace yilan::shell
