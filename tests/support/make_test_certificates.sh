#!/bin/sh
# Writes a throw-away PKI for the secure-link tests into the directory $1: a test CA, a station
# certificate for 127.0.0.1 and localhost, one naming another host, one from an unknown CA, a
# client certificate, a revoked one and the CA's revocation list. Keys are new on every run.
set -eu
d="$1"
mkdir -p "$d"
cd "$d"
q() { "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }; }
key() { q openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out "$1"; }

ca() {  # name subject
  key "$1.key"
  q openssl req -x509 -new -key "$1.key" -out "$1.pem" -days 30 -subj "$2" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign"
}

leaf() {  # name subject issuer extensions
  key "$1.key"
  q openssl req -new -key "$1.key" -out "$1.csr" -subj "$2"
  printf '%s\n' "$4" > "$1.ext"
  q openssl ca -batch -config ca.cnf -name "$3" -in "$1.csr" -out "$1.pem" -extfile "$1.ext" \
    -days 30 -notext
}

for n in ca other_ca; do
  mkdir -p "$n.db"
  : > "$n.db/index.txt"
  echo 1000 > "$n.db/serial"
  echo 1000 > "$n.db/crlnumber"
done
cat > ca.cnf <<CNF
[ ca ]
default_ca = ca
[ ca ]
dir = ca.db
database = ca.db/index.txt
new_certs_dir = ca.db
serial = ca.db/serial
crlnumber = ca.db/crlnumber
certificate = ca.pem
private_key = ca.key
default_md = sha256
default_crl_days = 30
policy = any
unique_subject = no
copy_extensions = none
[ other_ca ]
dir = other_ca.db
database = other_ca.db/index.txt
new_certs_dir = other_ca.db
serial = other_ca.db/serial
crlnumber = other_ca.db/crlnumber
certificate = other_ca.pem
private_key = other_ca.key
default_md = sha256
policy = any
unique_subject = no
[ any ]
commonName = supplied
CNF

ca ca "/CN=Yilan Test CA"
ca other_ca "/CN=Unknown Test CA"
server_ext="basicConstraints=CA:FALSE
extendedKeyUsage=serverAuth"
client_ext="basicConstraints=CA:FALSE
extendedKeyUsage=clientAuth"
leaf station "/CN=yilan-station" ca "$server_ext
subjectAltName=IP:127.0.0.1,DNS:localhost"
leaf wrong_name "/CN=elsewhere" ca "$server_ext
subjectAltName=DNS:elsewhere.example"
leaf untrusted "/CN=yilan-station" other_ca "$server_ext
subjectAltName=IP:127.0.0.1,DNS:localhost"
leaf client "/CN=yilan-client" ca "$client_ext"
leaf revoked "/CN=yilan-revoked" ca "$client_ext"
q openssl ca -config ca.cnf -name ca -revoke revoked.pem
q openssl ca -config ca.cnf -name ca -gencrl -out ca.crl
chmod 600 ./*.key
