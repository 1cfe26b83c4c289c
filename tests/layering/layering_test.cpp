// The layers as the build means them: every project include of every source file crosses only an
// allowed edge, and Qt stays inside the host. A new folder must be given its edges here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = YILAN_SOURCE_DIR;

// A folder's layer: its path below the root, the deepest rule that matches.
struct Rule {
  std::string folder;             // "src/pages/quotes", "station"
  std::set<std::string> allowed;  // include prefixes ("base/", "kernel/framing.h")
  bool qt = false;                // may include Qt headers
};

const std::vector<Rule>& Rules() {
  static const std::vector<Rule> kRules = {
      {"src/base", {"base/"}},
      {"src/protocol", {"base/", "protocol/"}},
      {"src/kernel", {"base/", "protocol/", "kernel/", "host/stream_socket.h", "host/component.h"}},
      // The relay's pure parts know no sockets; the component adds the host's.
      {"src/kernel/secure_proxy", {"base/", "kernel/secure_proxy/", "kernel/proxy_handshake.h"}},
      {"src/kernel/secure_proxy/secure_proxy",
       {"base/", "kernel/secure_proxy/", "host/component.h", "host/stream_socket.h",
        "host/listening_socket.h", "host/tick_timer.h"}},
      // The wire codec and the login exchange are shared with the station: nothing of sockets.
      {"src/kernel/framing", {"base/", "kernel/framing.h"}},
      {"src/kernel/login_message", {"base/", "protocol/", "kernel/login_message.h"}},
      {"src/resources", {"base/", "resources/"}},
      {"src/host", {"base/", "host/", "resources/"}, true},
      {"src/analysis", {"base/", "protocol/", "analysis/"}},
      {"src/analysis/calc", {"base/", "protocol/", "analysis/"}},
      {"src/info", {"base/", "protocol/", "info/"}},
      {"src/tools", {"base/", "protocol/", "host/", "resources/", "tools/"}},
      // Pages know the shell only through the page frame, and the kernel only by its record.
      {"src/pages/framework",
       {"base/", "protocol/", "host/", "resources/", "pages/framework/",
        "kernel/clx_notification.h"}},
      {"src/pages/quotes",
       {"base/", "protocol/", "host/", "resources/", "tools/", "pages/framework/", "pages/quotes/",
        "kernel/clx_notification.h"}},
      {"src/pages/info",
       {"base/", "protocol/", "host/", "resources/", "info/", "pages/framework/", "pages/info/",
        "kernel/clx_notification.h"}},
      {"src/shell",
       {"base/", "protocol/", "kernel/", "host/", "resources/", "tools/", "pages/", "analysis/",
        "info/", "shell/"}},
      {"station",
       {"base/", "protocol/", "kernel/framing.h", "kernel/login_message.h",
        "kernel/secure_proxy/tls_engine.h", "station/"}},
  };
  return kRules;
}

// The rule of a file: the longest folder that is a prefix of its path (files count as folders
// by their stem, so "src/kernel/framing.cpp" finds "src/kernel/framing").
const Rule* RuleOf(const std::string& relative) {
  const Rule* best = nullptr;
  for (const Rule& r : Rules()) {
    const bool match =
        relative.rfind(r.folder + "/", 0) == 0 || relative.rfind(r.folder + ".", 0) == 0;
    if (match && (best == nullptr || r.folder.size() > best->folder.size())) best = &r;
  }
  return best;
}

struct Include {
  std::string target;
  bool angle;
  int line;
};

std::vector<Include> IncludesOf(const fs::path& file) {
  static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<Include> out;
  std::ifstream in(file);
  std::string text;
  int line = 0;
  while (std::getline(in, text)) {
    ++line;
    std::smatch m;
    if (std::regex_search(text, m, kInclude)) out.push_back({m[2], m[1] == "<", line});
  }
  return out;
}

bool IsQt(const std::string& target) {
  return target.size() > 1 && target[0] == 'Q' &&
         std::isupper(static_cast<unsigned char>(target[1]));
}

std::vector<std::string> Violations(const std::string& relative, const Rule& rule,
                                    const std::vector<Include>& includes) {
  std::vector<std::string> out;
  for (const Include& inc : includes) {
    const std::string where = relative + ":" + std::to_string(inc.line) + " includes " + inc.target;
    if (inc.angle) {
      if (IsQt(inc.target) && !rule.qt) out.push_back(where + " (Qt stays in the host)");
      continue;
    }
    if (inc.target.find('/') == std::string::npos) continue;  // a neighbour in the same folder
    bool ok = false;
    for (const std::string& a : rule.allowed) {
      if (inc.target.rfind(a, 0) == 0) ok = true;
    }
    if (!ok) out.push_back(where + " (not an edge of " + rule.folder + ")");
  }
  return out;
}

TEST(Layering, EveryIncludeCrossesAnAllowedEdge) {
  std::vector<std::string> violations;
  int files = 0;
  for (const char* top : {"src", "station"}) {
    for (const auto& entry : fs::recursive_directory_iterator(kRoot / top)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      const std::string relative = fs::relative(entry.path(), kRoot).generic_string();
      const Rule* rule = RuleOf(relative);
      if (rule == nullptr) {
        violations.push_back(relative + " is in no layer");
        continue;
      }
      ++files;
      for (std::string& v : Violations(relative, *rule, IncludesOf(entry.path())))
        violations.push_back(std::move(v));
    }
  }
  EXPECT_GT(files, 100);
  std::string all;
  for (const std::string& v : violations) all += v + "\n";
  EXPECT_TRUE(violations.empty()) << all;
}

// The checker itself: a forbidden edge, a Qt include outside the host, the narrower rule of the
// wire codec, and what is allowed.
TEST(Layering, RulesCatchForbiddenEdges) {
  struct Case {
    std::string file;
    Include include;
    bool allowed;
  };
  const Case cases[] = {
      {"src/protocol/x.cpp", {"host/window.h", false, 1}, false},
      {"src/protocol/x.cpp", {"base/gbk_codec.h", false, 1}, true},
      {"src/analysis/x.cpp", {"QString", true, 1}, false},
      {"src/host/x.cpp", {"QString", true, 1}, true},
      {"src/kernel/kernel.cpp", {"host/stream_socket.h", false, 1}, true},
      {"src/kernel/kernel.cpp", {"host/window.h", false, 1}, false},
      {"src/kernel/framing.cpp", {"protocol/reply_header.h", false, 1}, false},
      {"station/x.cpp", {"kernel/kernel.h", false, 1}, false},
      {"station/x.cpp", {"kernel/framing.h", false, 1}, true},
      {"src/pages/quotes/x.cpp", {"shell/main_frame.h", false, 1}, false},
      {"src/pages/framework/x.cpp", {"pages/quotes/report_model.h", false, 1}, false},
      {"src/shell/x.cpp", {"pages/quotes/report_page_view.h", false, 1}, true},
      {"src/base/x.cpp", {"protocol/security_code.h", false, 1}, false},
      {"src/base/x.cpp", {"vector", true, 1}, true},
  };
  for (const Case& c : cases) {
    const Rule* rule = RuleOf(c.file);
    ASSERT_NE(rule, nullptr) << c.file;
    EXPECT_EQ(Violations(c.file, *rule, {c.include}).empty(), c.allowed)
        << c.file << " -> " << c.include.target;
  }
}

}  // namespace
