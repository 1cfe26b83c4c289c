// End-to-end harness: yilan-station on a free loopback port and the headless client run with a
// script in a scratch folder; the dumps and the error output come back as texts.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace yilan::shell::testing {

namespace fs = std::filesystem;

class Station {
 public:
  explicit Station(std::vector<std::string> extra) {
    out_ = fs::temp_directory_path() / ("yilan-e2e-station-" + std::to_string(getpid()) + ".out");
    std::vector<std::string> args = {std::string(YILAN_BIN_DIR) + "/yilan-station", "--listen",
                                     "127.0.0.1:0"};
    args.insert(args.end(), extra.begin(), extra.end());
    pid_ = fork();
    if (pid_ == 0) {
      std::freopen(out_.c_str(), "w", stdout);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    // Up to 30 s: a loaded machine or a sanitizer build starts slowly.
    for (int i = 0; i < 600 && port_ == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      std::ifstream in(out_);
      std::stringstream text;
      text << in.rdbuf();
      std::smatch m;
      const std::string s = text.str();
      if (std::regex_search(s, m, std::regex("listening on 127\\.0\\.0\\.1:([0-9]+)"))) {
        port_ = std::stoi(m[1]);
      }
    }
  }
  ~Station() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    fs::remove(out_);
  }
  int port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  fs::path out_;
};

struct ClientRun {
  int status = -1;
  std::string dump;   // dump.json
  std::string dump2;  // dump2.json
  bool dump2_written = false;
  std::string err;
  std::map<std::string, std::string> files;  // every *.json the script wrote, by file name
  std::string settings;                      // the settings file as the run left it
};

struct ClientOptions {
  std::string env;   // "NAME=value ..." before the program
  std::string args;  // extra arguments
  bool start_info = true;
};

inline ClientOptions WithArgs(std::string args) {
  ClientOptions o;
  o.args = std::move(args);
  return o;
}

inline ClientOptions WithEnv(std::string env) {
  ClientOptions o;
  o.env = std::move(env);
  return o;
}

inline ClientRun RunClient(int port, const std::string& script, const std::string& name,
                           const ClientOptions& options = {}) {
  const fs::path dir =
      fs::temp_directory_path() / ("yilan-e2e-" + name + "-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    std::ofstream s(dir / "script.txt");
    s << script;
  }
  const std::string cmd =
      "cd " + dir.string() + " && QT_QPA_PLATFORM=offscreen " + options.env + " " +
      std::string(YILAN_BIN_DIR) + "/yilan --headless --config cfg" +
      " --set StartInfo/IP=127.0.0.1 --set StartInfo/PORT=" + std::to_string(port) + " " +
      options.args + " --script script.txt" + (options.start_info ? " start" : "") + " 2>err.txt";
  ClientRun run;
  const int raw = std::system(cmd.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  const auto read = [&dir](const char* file) {
    std::ifstream in(dir / file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  run.dump = read("dump.json");
  run.dump2_written = fs::exists(dir / "dump2.json");
  run.dump2 = read("dump2.json");
  run.err = read("err.txt");
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    const std::string file = e.path().filename().string();
    if (e.path().extension() == ".json") run.files[file] = read(file.c_str());
  }
  run.settings = read("cfg/settings.conf");
  fs::remove_all(dir);
  return run;
}

inline bool Has(const std::string& dump, const std::string& needle) {
  return dump.find(needle) != std::string::npos;
}

}  // namespace yilan::shell::testing
