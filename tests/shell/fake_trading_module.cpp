// A stand-in trading module for tests: exports the five entry points and records the calls.
#include <cstring>
#include <string>

namespace {
// Call records shared by the entry points and read back through the Fake functions; nothing here
// resets them, so counts add up across calls.
int g_version_calls = 0;
// -1 until the version entry point is first called.
int g_version_count = -1;
std::string g_create_text;
int g_create_answer = 0;
int g_filter_calls = 0;
unsigned g_last_filtered = 0;
unsigned g_consumed_message = 0;  // message number the filter consumes; 0 = none
int g_idle_calls = 0;

// The layout of the message the program offers.
struct Message {
  void* window;
  unsigned message;
  unsigned long wparam;
  long lparam;
  unsigned time;
  int x;
  int y;
};
}  // namespace

extern "C" {

// Counts each call, keeps the count argument and always answers 320.
__attribute__((visibility("default"))) int GetZuvUvuDllVersion(const void*, int count) {
  ++g_version_calls;
  g_version_count = count;
  return 320;
}
__attribute__((visibility("default"))) int CreateZuvUvuWnd(void*, const char* text) {
  // A null text is kept as an empty string; the answer is 0 until FakeSetCreateAnswer changes it.
  g_create_text = text ? text : "";
  return g_create_answer;
}
__attribute__((visibility("default"))) int GetZuvUvuWndNumber() {
  return 0;
}
__attribute__((visibility("default"))) int FilterZuvUvuDllMsg(void* message) {
  const auto* m = static_cast<const Message*>(message);
  ++g_filter_calls;
  g_last_filtered = m->message;
  // Returns 1 only when a nonzero consumed number is set and matches: after
  // FakeSetConsumedMessage(0x100), message 0x100 gives 1 and 0x101 gives 0.
  return g_consumed_message != 0 && m->message == g_consumed_message ? 1 : 0;
}
__attribute__((visibility("default"))) int ProcessZuvUvuDllIdle() {
  ++g_idle_calls;
  return 0;
}

// Test controls.
__attribute__((visibility("default"))) void FakeSetCreateAnswer(int answer) {
  g_create_answer = answer;
}
__attribute__((visibility("default"))) int FakeVersionCalls() {
  return g_version_calls;
}
__attribute__((visibility("default"))) int FakeVersionCount() {
  return g_version_count;
}
__attribute__((visibility("default"))) void FakeSetConsumedMessage(unsigned message) {
  g_consumed_message = message;
}
__attribute__((visibility("default"))) int FakeFilterCalls() {
  return g_filter_calls;
}
__attribute__((visibility("default"))) unsigned FakeLastFiltered() {
  return g_last_filtered;
}
__attribute__((visibility("default"))) int FakeIdleCalls() {
  return g_idle_calls;
}
// The pointer refers to the stored text, so it may change when the next create call replaces that
// text.
__attribute__((visibility("default"))) const char* FakeCreateText() {
  return g_create_text.c_str();
}
}
