// The application object: owns the host's event loop. Exactly one exists per process.
#pragma once

#include <memory>

namespace yilan::host {

class Application {
 public:
  // `argc` and `argv` must outlive the object. Headless runs use the off-screen platform; in them
  // message boxes and dialogs without a scripted answer never wait for a person (see
  // message_box.h and dialog.h).
  Application(int& argc, char** argv, bool headless);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Runs the loop until PostQuitMessage; returns its code.
  int Run();

  static Application* Instance();
  static bool IsHeadless();
  // Delivers every pending event (posted messages, paints, due timers) once.
  static void ProcessEvents();
  // Runs the loop for `ms` milliseconds, or until `done` turns true when given.
  static void RunFor(int ms, const bool* done = nullptr);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Ends the innermost running loop with `code`, after the messages already posted. Modal dialogs
// running at that time end with IDCANCEL first.
void PostQuitMessage(int code);

}  // namespace yilan::host
