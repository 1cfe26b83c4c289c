/*
 * Keeps the relay's CA certificates, client key, certificate request and client certificate as PEM
 * files in an ssl subdirectory, using OpenSSL to read, check and re-encode them. Every file goes
 * through WritePrivate, which writes a 0600 temporary and renames it over the target. The usual
 * order is NewKeyAndRequest, which makes the key and request and removes any old client
 * certificate, then ImportClientCertificate. That import accepts a certificate only when it
 * matches a key in the imported file or the stored one. The deleter structs let unique_ptr free
 * OpenSSL objects on every return path.
 */
#include "kernel/secure_proxy/cert_store.h"

#include <fcntl.h>
#include <openssl/bio.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace yilan::kernel {
namespace {

struct BioFree {
  void operator()(BIO* b) const { BIO_free(b); }
};
struct X509Free {
  void operator()(X509* x) const { X509_free(x); }
};
struct KeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct ReqFree {
  void operator()(X509_REQ* r) const { X509_REQ_free(r); }
};
using Bio = std::unique_ptr<BIO, BioFree>;
using Cert = std::unique_ptr<X509, X509Free>;
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;

// Only a regular file counts; a directory of that name does not.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// An existing directory counts as success, so repeated imports work; an existing non-directory
// fails at the stat check.
bool MakeDir(const std::string& dir) {
  if (::mkdir(dir.c_str(), 0700) == 0) return true;
  struct stat st {};
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Written to a temporary file with mode 0600 and renamed into place.
bool WritePrivate(const std::string& path, const std::string& bytes) {
  // rename replaces the target in one step, so readers see either the old or the new file, never a
  // partly written one; O_TRUNC discards leftovers of an earlier failed attempt.
  const std::string tmp = path + ".new";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::fchmod(fd, 0600);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      ::close(fd);
      ::unlink(tmp.c_str());
      return false;
    }
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  return ::rename(tmp.c_str(), path.c_str()) == 0;
}

std::string BioText(BIO* b) {
  char* data = nullptr;
  // The memory BIO's data is not NUL-terminated, so the copy takes the returned length.
  const long n = BIO_get_mem_data(b, &data);
  return n > 0 ? std::string(data, static_cast<size_t>(n)) : std::string();
}

std::vector<Cert> ReadCertificates(const std::string& path) {
  std::vector<Cert> out;
  Bio in(BIO_new_file(path.c_str(), "r"));
  if (!in) return out;
  while (X509* x = PEM_read_bio_X509(in.get(), nullptr, nullptr, nullptr)) out.emplace_back(x);
  // Reading past the last certificate leaves an error on OpenSSL's queue; clearing it keeps that
  // expected error from surfacing in a later call.
  ERR_clear_error();
  return out;
}

Key ReadKey(const std::string& path) {
  Bio in(BIO_new_file(path.c_str(), "r"));
  if (!in) return nullptr;
  // No password callback: a key protected by one is not accepted.
  Key key(PEM_read_bio_PrivateKey(
      in.get(), nullptr, [](char*, int, int, void*) { return 0; }, nullptr));
  ERR_clear_error();
  return key;
}

std::string CertsPem(const std::vector<Cert>& certs) {
  Bio out(BIO_new(BIO_s_mem()));
  for (const Cert& c : certs) PEM_write_bio_X509(out.get(), c.get());
  return BioText(out.get());
}

std::string KeyPem(EVP_PKEY* key) {
  Bio out(BIO_new(BIO_s_mem()));
  // A null cipher writes the key unencrypted, which ReadKey needs, since it supplies no password.
  PEM_write_bio_PrivateKey(out.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
  return BioText(out.get());
}

}  // namespace

CertStore::CertStore(std::string config_dir) : dir_(std::move(config_dir) + "/ssl") {}

bool CertStore::HasCa() const {
  return Exists(CaFile());
}

bool CertStore::HasClientCertificate() const {
  return Exists(CertFile()) && Exists(KeyFile());
}

bool CertStore::ImportCa(const std::string& pem_path, std::string& error) {
  std::vector<Cert> certs = ReadCertificates(pem_path);
  if (certs.empty()) {
    error = "no certificate in " + pem_path;
    return false;
  }
  // Only the re-encoded certificates are stored, so any other content of the source file is not
  // copied.
  if (!MakeDir(dir_) || !WritePrivate(CaFile(), CertsPem(certs))) {
    error = "cannot write " + CaFile();
    return false;
  }
  return true;
}

bool CertStore::NewKeyAndRequest(const std::string& common_name, std::string& error) {
  Key key(EVP_EC_gen("P-256"));
  std::unique_ptr<X509_REQ, ReqFree> req(X509_REQ_new());
  // Each step runs only when every earlier one succeeded; version 0 is the value for a version 1
  // request.
  bool ok = key && req && X509_REQ_set_version(req.get(), 0) == 1;
  if (ok) {
    X509_NAME* name = X509_REQ_get_subject_name(req.get());
    ok = X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                                    reinterpret_cast<const unsigned char*>(common_name.c_str()), -1,
                                    -1, 0) == 1 &&
         X509_REQ_set_pubkey(req.get(), key.get()) == 1 &&
         X509_REQ_sign(req.get(), key.get(), EVP_sha256()) > 0;
  }
  ERR_clear_error();
  if (!ok) {
    error = "cannot create a key";
    return false;
  }
  Bio csr(BIO_new(BIO_s_mem()));
  PEM_write_bio_X509_REQ(csr.get(), req.get());
  // The key is written before the request, and the old client certificate is removed only after
  // both writes succeed.
  if (!MakeDir(dir_) || !WritePrivate(KeyFile(), KeyPem(key.get())) ||
      !WritePrivate(RequestFile(), BioText(csr.get()))) {
    error = "cannot write under " + dir_;
    return false;
  }
  // A certificate of the old key no longer fits.
  ::unlink(CertFile().c_str());
  return true;
}

bool CertStore::ImportClientCertificate(const std::string& pem_path, std::string& error) {
  std::vector<Cert> certs = ReadCertificates(pem_path);
  if (certs.empty()) {
    error = "no certificate in " + pem_path;
    return false;
  }
  Key key = ReadKey(pem_path);
  // Remembers whether the key came from the imported file, since only then is the stored key
  // replaced.
  const bool own_key = key != nullptr;
  if (!key) key = ReadKey(KeyFile());
  // Only the first certificate must match the key; any further ones are stored as they are.
  if (!key || X509_check_private_key(certs.front().get(), key.get()) != 1) {
    ERR_clear_error();
    error = "the certificate does not belong to the client key";
    return false;
  }
  if (!MakeDir(dir_) || (own_key && !WritePrivate(KeyFile(), KeyPem(key.get()))) ||
      !WritePrivate(CertFile(), CertsPem(certs))) {
    error = "cannot write under " + dir_;
    return false;
  }
  return true;
}

}  // namespace yilan::kernel
