// The relay's keys and certificates under the config directory ("ssl/"): the trusted CA, the
// client key with its certificate request, and the client certificate. Every file is written
// with mode 0600; no key material reaches a log or an error text.
#pragma once

#include <string>

namespace yilan::kernel {

class CertStore {
 public:
  explicit CertStore(std::string config_dir);

  std::string CaFile() const { return dir_ + "/ca.pem"; }
  std::string KeyFile() const { return dir_ + "/client.key"; }
  std::string RequestFile() const { return dir_ + "/client.csr"; }
  std::string CertFile() const { return dir_ + "/client.pem"; }
  bool HasCa() const;
  bool HasClientCertificate() const;  // certificate and key both present

  // Copies the CA certificates of a PEM file; false (with `error`) when it holds none.
  bool ImportCa(const std::string& pem_path, std::string& error);
  // A new P-256 key and a certificate request for `common_name`, replacing the old ones.
  bool NewKeyAndRequest(const std::string& common_name, std::string& error);
  // A PEM file with the client certificate (and optionally its key). Without a key in the file
  // the certificate must belong to the stored key.
  bool ImportClientCertificate(const std::string& pem_path, std::string& error);

 private:
  std::string dir_;
};

}  // namespace yilan::kernel
