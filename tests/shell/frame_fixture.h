// A main frame over a settings store of its own, in a folder named after the running test and
// removed after it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "base/settings_store.h"
#include "shell/main_frame.h"
#include "shell_test_app.h"

namespace yilan::shell {

class FrameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    dir_ = std::filesystem::temp_directory_path() /
           ("yilan-frame-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    store_ = std::make_unique<base::SettingsStore>((dir_ / "settings.ini").string());
  }
  void TearDown() override {
    frame_.reset();
    std::filesystem::remove_all(dir_);
  }

  // A new frame, not yet created as a window.
  CMainFrame& MakeFrame() {
    frame_ = std::make_unique<CMainFrame>(*store_);
    return *frame_;
  }
  // A new frame created as the program creates it at start-up (without StartInfo).
  bool CreateFrame() {
    MakeFrame();
    return frame_->CreateFrame({0, 0, 800, 600}, StartMode::kWithLoginDialog);
  }

  std::filesystem::path dir_;
  std::unique_ptr<base::SettingsStore> store_;
  std::unique_ptr<CMainFrame> frame_;
};

}  // namespace yilan::shell
