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

#include "station_launcher.h"

namespace yilan::shell::testing {

namespace fs = std::filesystem;

// yilan-station on a free loopback port, started the way every test and benchmark starts it.
using Station = support::StationLauncher;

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
  // Files copied into the run's folder before the start (relative path there, source path).
  std::vector<std::pair<std::string, std::string>> files;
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
  for (const auto& [relative, source] : options.files) {
    fs::create_directories((dir / relative).parent_path());
    fs::copy_file(source, dir / relative, fs::copy_options::overwrite_existing);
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

// One cell of a table in a dump, as drawn.
struct DumpCell {
  std::string text;
  int color = 0;
};

// The rows of the first table of class `table_class` in a dump at or after `from`, cell by cell.
inline std::vector<std::vector<DumpCell>> DumpTableRows(const std::string& dump,
                                                        const std::string& table_class,
                                                        size_t from = 0) {
  std::vector<std::vector<DumpCell>> rows;
  if (from == std::string::npos) return rows;
  const size_t table = dump.find("{\"class\":\"" + table_class + "\"", from);
  if (table == std::string::npos) return rows;
  const size_t start = dump.find("\"rows\":[", table);
  if (start == std::string::npos) return rows;
  // The rows array ends where its bracket closes; brackets inside cell texts are skipped.
  size_t end = start + 8;
  for (int depth = 1; end < dump.size() && depth > 0; ++end) {
    if (dump[end] == '"') {
      for (++end; end < dump.size() && dump[end] != '"'; ++end) {
        if (dump[end] == '\\') ++end;
      }
    } else if (dump[end] == '[') {
      ++depth;
    } else if (dump[end] == ']') {
      --depth;
    }
  }
  const std::string text = dump.substr(start + 8, end - start - 9);
  static const std::regex kRow("\\[([^\\]]*)\\]");
  static const std::regex kCell("\\{\"text\":\"((?:[^\"\\\\]|\\\\.)*)\",\"color\":([0-9]+)\\}");
  for (auto r = std::sregex_iterator(text.begin(), text.end(), kRow); r != std::sregex_iterator();
       ++r) {
    const std::string row = (*r)[1];
    auto& cells = rows.emplace_back();
    for (auto c = std::sregex_iterator(row.begin(), row.end(), kCell); c != std::sregex_iterator();
         ++c) {
      cells.push_back({(*c)[1], std::stoi((*c)[2])});
    }
  }
  return rows;
}

// The same rows as texts only.
inline std::vector<std::vector<std::string>> DumpTableTexts(const std::string& dump,
                                                            const std::string& table_class,
                                                            size_t from = 0) {
  std::vector<std::vector<std::string>> texts;
  for (const auto& row : DumpTableRows(dump, table_class, from)) {
    auto& cells = texts.emplace_back();
    for (const DumpCell& c : row) cells.push_back(c.text);
  }
  return texts;
}

}  // namespace yilan::shell::testing
