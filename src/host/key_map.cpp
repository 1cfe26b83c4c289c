/*
 * Translates Qt key codes into the host's virtual-key codes and back, and answers key-state
 * queries from the modifiers and buttons of the latest input event. NoteInputState must be called
 * with each event before IsKeyDown can see it, because the state lives in two globals that only
 * that call writes. Reverse lookups search the same tables, so a code that several Qt keys share
 * maps back to the first one listed.
 */
#include "host/key_map.h"

#include <QGuiApplication>
#include <utility>

#include "host/virtual_keys.h"

namespace yilan::host {
namespace {

// Shifted and unshifted punctuation share one virtual key. For example, both Key_Semicolon and
// Key_Colon give VK_OEM_1, and VK_OEM_1 maps back to Key_Semicolon.
constexpr std::pair<int, unsigned> kKeys[] = {
    {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Clear, VK_CLEAR},
    {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Alt, VK_MENU},
    {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Select, VK_SELECT},
    {Qt::Key_Print, VK_SNAPSHOT},
    {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Help, VK_HELP},
    {Qt::Key_Meta, VK_LWIN},
    {Qt::Key_Menu, VK_APPS},
    {Qt::Key_NumLock, VK_NUMLOCK},
    {Qt::Key_ScrollLock, VK_SCROLL},
    {Qt::Key_Semicolon, VK_OEM_1},
    {Qt::Key_Colon, VK_OEM_1},
    {Qt::Key_Equal, VK_OEM_PLUS},
    {Qt::Key_Plus, VK_OEM_PLUS},
    {Qt::Key_Comma, VK_OEM_COMMA},
    {Qt::Key_Less, VK_OEM_COMMA},
    {Qt::Key_Minus, VK_OEM_MINUS},
    {Qt::Key_Underscore, VK_OEM_MINUS},
    {Qt::Key_Period, VK_OEM_PERIOD},
    {Qt::Key_Greater, VK_OEM_PERIOD},
    {Qt::Key_Slash, VK_OEM_2},
    {Qt::Key_Question, VK_OEM_2},
    {Qt::Key_QuoteLeft, VK_OEM_3},
    {Qt::Key_AsciiTilde, VK_OEM_3},
    {Qt::Key_BracketLeft, VK_OEM_4},
    {Qt::Key_BraceLeft, VK_OEM_4},
    {Qt::Key_Backslash, VK_OEM_5},
    {Qt::Key_Bar, VK_OEM_5},
    {Qt::Key_BracketRight, VK_OEM_6},
    {Qt::Key_BraceRight, VK_OEM_6},
    {Qt::Key_Apostrophe, VK_OEM_7},
    {Qt::Key_QuoteDbl, VK_OEM_7},
};

// Shifted digits arrive as their symbols; the host reports the digit key.
constexpr std::pair<int, unsigned> kShiftedDigits[] = {
    {Qt::Key_ParenRight, '0'},  {Qt::Key_Exclam, '1'},    {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},  {Qt::Key_Dollar, '4'},    {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'}, {Qt::Key_Ampersand, '7'}, {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},
};

// Both start empty, so IsKeyDown reports false until the first NoteInputState call.
Qt::KeyboardModifiers g_modifiers;
Qt::MouseButtons g_buttons;

}  // namespace

unsigned VirtualKeyFromQt(int key, Qt::KeyboardModifiers modifiers) {
  // Keypad keys are told apart only by this flag. For example, keypad 7 gives VK_NUMPAD0 + 7,
  // while the main row's 7 gives '7'.
  const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
  if (keypad) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return VK_NUMPAD0 + (key - Qt::Key_0);
    switch (key) {
      case Qt::Key_Asterisk:
        return VK_MULTIPLY;
      case Qt::Key_Plus:
        return VK_ADD;
      case Qt::Key_Minus:
        return VK_SUBTRACT;
      case Qt::Key_Period:
        return VK_DECIMAL;
      case Qt::Key_Slash:
        return VK_DIVIDE;
      default:
        break;
    }
  }
  // Qt codes for digits and capital letters equal their ASCII values, as the virtual keys do. A
  // letter key arrives as Key_A to Key_Z whether or not Shift is held.
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<unsigned>(key);
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<unsigned>(key);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
    return VK_F1 + static_cast<unsigned>(key - Qt::Key_F1);
  for (const auto& [q, vk] : kKeys) {
    if (q == key) return vk;
  }
  // Searched after kKeys. Any key found in neither table gives 0.
  for (const auto& [q, vk] : kShiftedDigits) {
    if (q == key) return vk;
  }
  return 0;
}

int QtKeyFromVirtualKey(unsigned vk) {
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return static_cast<int>(vk);
  if (vk >= VK_F1 && vk <= VK_F24) return Qt::Key_F1 + static_cast<int>(vk - VK_F1);
  // The keypad digits map back to the main digit keys, so a round trip loses the keypad unless the
  // caller adds KeypadModifier.
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return Qt::Key_0 + static_cast<int>(vk - VK_NUMPAD0);
  // Keypad operators such as VK_MULTIPLY are not in kKeys, so they give 0. VK_TAB gives Key_Tab,
  // not Key_Backtab.
  for (const auto& [q, v] : kKeys) {
    if (v == vk) return q;
  }
  return 0;
}

bool IsExtendedKey(unsigned vk) {
  // Both Enter keys map to VK_RETURN, so neither one is marked extended.
  return (vk >= VK_PRIOR && vk <= VK_DOWN) || vk == VK_INSERT || vk == VK_DELETE ||
         vk == VK_DIVIDE || vk == VK_NUMLOCK || vk == VK_APPS || vk == VK_LWIN;
}

void NoteInputState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  g_modifiers = modifiers;
  g_buttons = buttons;
}

// Reads only the stored event state rather than the live keyboard. Any other code, including left-
// and right-side variants, gives false.
bool IsKeyDown(unsigned vk) {
  switch (vk) {
    case VK_SHIFT:
      return g_modifiers.testFlag(Qt::ShiftModifier);
    case VK_CONTROL:
      return g_modifiers.testFlag(Qt::ControlModifier);
    case VK_MENU:
      return g_modifiers.testFlag(Qt::AltModifier);
    case VK_LBUTTON:
      return g_buttons.testFlag(Qt::LeftButton);
    case VK_RBUTTON:
      return g_buttons.testFlag(Qt::RightButton);
    case VK_MBUTTON:
      return g_buttons.testFlag(Qt::MiddleButton);
    default:
      return false;
  }
}

}  // namespace yilan::host
