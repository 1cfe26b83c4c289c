// End to end: `export FILE` writes the active report page as CSV, the same captions and cells
// the dump shows, and a path that cannot be written stops the script with a clear message and
// leaves nothing behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_harness.h"

namespace {

using namespace yilan::shell::testing;

// The captions and shown rows of the active page's report table in a dump, as CSV lines.
std::vector<std::string> DumpedTableAsCsv(const std::string& dump) {
  std::vector<std::string> lines;
  // The search starts at the active page's report view, so a report table earlier in the dump is
  // passed over; if either key is missing the result is empty.
  const size_t active = dump.find("\"active\":{\"class\":\"CReportPageView\"");
  const size_t table = dump.find("{\"class\":\"CReportTable\"", active);
  if (active == std::string::npos || table == std::string::npos) return lines;
  // The rows text is cut where the "row_text_rects" key begins, so it holds the rows array and its
  // closing bracket.
  const size_t captions = dump.find("\"captions\":[", table);
  const size_t rows = dump.find("\"rows\":[", table);
  const size_t end = dump.find("\"row_text_rects\"", rows);
  static const std::regex kText("\"((?:[^\"\\\\]|\\\\.)*)\"");
  std::string header;
  // The caption array ends at its first ']'; 12 is the length of "captions":[.
  const std::string caption_text =
      dump.substr(captions + 12, dump.find(']', captions) - captions - 12);
  for (auto c = std::sregex_iterator(caption_text.begin(), caption_text.end(), kText);
       c != std::sregex_iterator(); ++c) {
    // A comma goes before every caption except the one from the first match, so ["代码","名称"] gives
    // 代码,名称.
    header += (header.empty() &&
                       c == std::sregex_iterator(caption_text.begin(), caption_text.end(), kText)
                   ? ""
                   : ",") +
              (*c)[1].str();
  }
  lines.push_back(header);
  // A row is a bracketed run of cell objects, nulls and commas; the outer array's closing "],"
  // starts no row.
  static const std::regex kRow("\\[((?:\\{[^}]*\\}|null|,)*)\\]");
  // A null cell matches with an empty first group, so it yields an empty field and keeps its
  // column.
  static const std::regex kCell("\\{\"text\":\"((?:[^\"\\\\]|\\\\.)*)\",\"color\":[0-9]+\\}|null");
  const std::string row_text = dump.substr(rows + 8, end - rows - 8);
  for (auto r = std::sregex_iterator(row_text.begin(), row_text.end(), kRow);
       r != std::sregex_iterator(); ++r) {
    const std::string row = (*r)[1];
    std::string line;
    bool first = true;
    for (auto c = std::sregex_iterator(row.begin(), row.end(), kCell); c != std::sregex_iterator();
         ++c) {
      std::string cell = (*c)[1].str();
      // A cell with spaces at either end is quoted.
      if (!cell.empty() && (cell.front() == ' ' || cell.back() == ' ')) cell = '"' + cell + '"';
      // For cells " 1", null and x the line is " 1",,x with the first field quoted.
      line += (first ? "" : ",") + cell;
      first = false;
    }
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> CsvLines(const std::filesystem::path& file) {
  // Opened in binary so carriage returns stay; each line must end in CRLF, and the CR is dropped
  // before comparing.
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    EXPECT_TRUE(!line.empty() && line.back() == '\r') << "CRLF line ends: " << line;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

TEST(ExportEndToEnd, TheReportPageExportsWhatItsDumpShows) {
  Station station({"--quiet", "--clock", "10:00", "--freeze", "--shares", "61"});
  ASSERT_GT(station.port(), 0);
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("yilan-export-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path csv = dir / "sh.csv";
  // Typing 1 and Enter opens a report page; the dump waits for reply 0x0300 and the export follows
  // it, so both see the same table.
  const ClientRun run = RunClient(station.port(),
                                  "wait-reply 0x0CC0 20000\ntype 1\nkey Enter\n"
                                  "wait-reply 0x0300 20000\ndump dump.json\nexport " +
                                      csv.string() + "\nquit\n",
                                  "export");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> expected = DumpedTableAsCsv(run.dump);
  // More than ten lines, header included, shows the table held rows.
  ASSERT_GT(expected.size(), 10u) << run.dump.substr(0, 2000);
  EXPECT_EQ(CsvLines(csv), expected);
  // Only the export itself is left: the temporary file was renamed.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                          std::filesystem::directory_iterator()),
            1);
  std::filesystem::remove_all(dir);
}

TEST(ExportEndToEnd, AMissingFolderStopsTheScriptWithAClearMessage) {
  Station station({"--quiet", "--clock", "10:00", "--freeze", "--shares", "61"});
  ASSERT_GT(station.port(), 0);
  const ClientRun run = RunClient(station.port(),
                                  "wait-reply 0x0CC0 20000\ntype 1\nkey Enter\n"
                                  "wait-reply 0x0300 20000\nexport /nonexistent-yilan/a.csv\n"
                                  "quit\n",
                                  "export-missing");
  // The failed export ends the client with a nonzero status and a message naming the path and the
  // missing folder.
  EXPECT_NE(run.status, 0);
  EXPECT_TRUE(Has(run.err, "无法写入 /nonexistent-yilan/a.csv: 目录不存在")) << run.err;
}

}  // namespace
