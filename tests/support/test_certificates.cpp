/*
 * Creates a unique temporary directory and runs the certificate script there through sh. ok()
 * holds only when the script exits 0, and the destructor deletes the whole directory.
 */
#include "test_certificates.h"

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace yilan::support {

TestCertificates::TestCertificates() {
  std::string pattern = (std::filesystem::temp_directory_path() / "yilan-pki-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return;
  dir_ = pattern;
  const std::string command = std::string("sh '") + YILAN_CERT_SCRIPT + "' '" + dir_ + "'";
  ok_ = std::system(command.c_str()) == 0;
}

TestCertificates::~TestCertificates() {
  std::error_code ignored;
  if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
}

}  // namespace yilan::support
