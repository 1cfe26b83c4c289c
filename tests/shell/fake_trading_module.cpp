// A stand-in trading module for tests: exports the five entry points and records the calls.
#include <cstring>
#include <string>

namespace {
int g_version_calls = 0;
int g_version_count = -1;
std::string g_create_text;
int g_create_answer = 0;
}  // namespace

extern "C" {

__attribute__((visibility("default"))) int GetZuvUvuDllVersion(const void*, int count) {
  ++g_version_calls;
  g_version_count = count;
  return 320;
}
__attribute__((visibility("default"))) int CreateZuvUvuWnd(void*, const char* text) {
  g_create_text = text ? text : "";
  return g_create_answer;
}
__attribute__((visibility("default"))) int GetZuvUvuWndNumber() {
  return 0;
}
__attribute__((visibility("default"))) int FilterZuvUvuDllMsg(void*) {
  return 0;
}
__attribute__((visibility("default"))) int ProcessZuvUvuDllIdle() {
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
__attribute__((visibility("default"))) const char* FakeCreateText() {
  return g_create_text.c_str();
}
}
