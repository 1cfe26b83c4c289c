/*
 * Maps exactly one FrameFlag bit to its name for dumps; zero, a combination of bits or any
 * unlisted value gives nullptr, so callers must test the bits one at a time.
 */
#include "shell/frame_flags.h"

namespace yilan::shell {

const char* FrameFlagName(uint32_t bit) {
  switch (bit) {
    case SavePassword:
      return "SavePassword";
    case TradeDllDeclined:
      return "TradeDllDeclined";
    case ShowVisitors:
      return "ShowVisitors";
    case FullReload:
      return "FullReload";
    case ShowCodeList:
      return "ShowCodeList";
    case WindowStyle:
      return "WindowStyle";
    case LoggedIn:
      return "LoggedIn";
    case Silent:
      return "Silent";
    case AutoScrollUp:
      return "AutoScrollUp";
    case GuestLogin:
      return "GuestLogin";
    case FirstInit:
      return "FirstInit";
    case LocalUser:
      return "LocalUser";
    case NO_WT_PROMPT:
      return "NO_WT_PROMPT";
    default:
      return nullptr;
  }
}

}  // namespace yilan::shell
