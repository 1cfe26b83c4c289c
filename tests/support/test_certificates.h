// Test certificates made fresh into a temporary directory (removed again on destruction):
// ca, other_ca, station, wrong_name, untrusted, client, revoked, each as NAME.pem and NAME.key,
// and the CA's revocation list ca.crl.
#pragma once

#include <string>

namespace yilan::support {

class TestCertificates {
 public:
  TestCertificates();
  ~TestCertificates();
  TestCertificates(const TestCertificates&) = delete;
  TestCertificates& operator=(const TestCertificates&) = delete;

  bool ok() const { return ok_; }
  const std::string& dir() const { return dir_; }
  std::string Pem(const std::string& name) const { return dir_ + "/" + name + ".pem"; }
  std::string Key(const std::string& name) const { return dir_ + "/" + name + ".key"; }
  std::string Crl() const { return dir_ + "/ca.crl"; }

 private:
  std::string dir_;
  bool ok_ = false;
};

}  // namespace yilan::support
