// Every program answers --help with its usage and --version with its version (exit 0), and an
// unknown option with its name and a pointer to --help (exit 2).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct Result {
  int status = -1;
  std::string out;
};

// Runs `command` with its error output joined to its output.
Result RunProgram(const std::string& command) {
  Result r;
  FILE* pipe = popen((command + " 2>&1 </dev/null").c_str(), "r");
  if (pipe == nullptr) return r;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) r.out.append(buf, n);
  const int raw = pclose(pipe);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

TEST(CommandLine, HelpVersionAndUnknownOptionsOfEveryProgram) {
  for (const std::string program : {"yilan", "yilan-station", "yilan-calc"}) {
    const std::string path = std::string(YILAN_BIN_DIR) + "/" + program;
    const Result help = RunProgram(path + " --help");
    EXPECT_EQ(help.status, 0) << program << ": " << help.out;
    EXPECT_NE(help.out.find("--version"), std::string::npos) << program << ": " << help.out;
    EXPECT_NE(help.out.find("--help"), std::string::npos) << program << ": " << help.out;

    const Result version = RunProgram(path + " --version");
    EXPECT_EQ(version.status, 0) << program;
    EXPECT_EQ(version.out, program + " " + YILAN_VERSION + "\n");

    const Result unknown = RunProgram(path + " --no-such-option");
    EXPECT_EQ(unknown.status, 2) << program;
    EXPECT_NE(unknown.out.find("--no-such-option"), std::string::npos) << unknown.out;
    EXPECT_NE(unknown.out.find("--help"), std::string::npos) << unknown.out;
  }
  const Result usage = RunProgram(std::string(YILAN_BIN_DIR) + "/yilan --help");
  EXPECT_NE(usage.out.find("Usage: yilan [options]"), std::string::npos) << usage.out;
}

}  // namespace
