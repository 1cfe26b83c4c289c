// The per-user settings store: integers and texts in named sections, kept in one readable
// UTF-8 file. Every write is persisted at once (or at the end of a Batch) by writing a new file
// and renaming it over the old one, so a crash or a full disk never damages the previous state.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace yilan::base {

class SettingsStore {
 public:
  // Opens (or creates on first write) the store file at `file_path`. A file that cannot be read
  // or parsed is moved aside to "<file>.bad-<n>" and the store starts empty; LoadMessage() then
  // tells the user what happened. No file at all is not an error.
  explicit SettingsStore(std::string file_path);
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;
  ~SettingsStore();

  // Reads fall back to `def` when the value is absent. Hand-written files and --set leave the
  // type to a guess, so the reads do not insist on it: a text read of an integer gives its
  // decimal text, and an integer read of a text takes it when the text is a plain decimal
  // integer ("-12", "0600"), otherwise `def`.
  int ReadInt(std::string_view section, std::string_view name, int def) const;
  std::string ReadText(std::string_view section, std::string_view name,
                       std::string_view def = {}) const;
  bool HasValue(std::string_view section, std::string_view name) const;

  // Writes return false only when the file could not be saved; the value is kept in memory.
  bool WriteInt(std::string_view section, std::string_view name, int value);
  bool WriteText(std::string_view section, std::string_view name, std::string_view value);
  bool RemoveValue(std::string_view section, std::string_view name);
  bool RemoveSection(std::string_view section);

  std::vector<std::string> Sections() const;
  std::vector<std::string> ValueNames(std::string_view section) const;

  // Raw key paths beginning with "HKEY_CURRENT_USER" or "HKEY_LOCAL_MACHINE". A path below the
  // application's own root key names the same section as the plain section name; any other
  // path is kept as a section of its own, named by the whole path.
  static std::string SectionOfKeyPath(std::string_view key_path);
  bool KeyExists(std::string_view key_path) const;
  std::vector<std::string> SubKeys(std::string_view key_path) const;
  std::optional<std::variant<int, std::string>> ReadKeyValue(std::string_view key_path,
                                                             std::string_view name) const;

  // Defers saving until the outermost Batch ends; start-up writes dozens of values at once.
  class Batch {
   public:
    explicit Batch(SettingsStore& store) : store_(store) { ++store_.batch_depth_; }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    ~Batch() {
      if (--store_.batch_depth_ == 0 && store_.dirty_) store_.Save();
    }

   private:
    SettingsStore& store_;
  };

  // Saves now if anything changed since the last save. Returns false when saving failed.
  bool Flush();

  const std::string& FilePath() const { return path_; }
  // Empty after a clean load; otherwise a message for the user (the file was moved aside).
  const std::string& LoadMessage() const { return load_message_; }

  // Parses the file format; exposed for tests and fuzzing. Returns false on a syntax error and
  // sets `error` to a message naming the line.
  using Value = std::variant<int, std::string>;
  using Section = std::map<std::string, Value, std::less<>>;
  using Data = std::map<std::string, Section, std::less<>>;
  static bool Parse(std::string_view text, Data& out, std::string& error);
  static std::string Serialize(const Data& data);

  // The application's root key below HKEY_CURRENT_USER.
  static constexpr std::string_view kRootKey = "Software\\qev\\弈澜网上股票交易分析系统 V3.20";

 private:
  bool Changed();
  bool Save();
  void Load();

  std::string path_;
  Data data_;
  std::string load_message_;
  int batch_depth_ = 0;
  bool dirty_ = false;
};

// The directory of the per-user settings: `override_dir` when not empty, otherwise
// $XDG_CONFIG_HOME/yilan, otherwise ~/.config/yilan.
std::string SettingsDirectory(std::string_view override_dir);

// The process-wide store used by the application; set up once at start-up (tests may replace
// it). Accessing it before OpenGlobalSettings opens the default location.
SettingsStore& Settings();
void OpenGlobalSettings(std::string_view config_dir);

}  // namespace yilan::base
