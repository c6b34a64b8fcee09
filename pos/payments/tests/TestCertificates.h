#pragma once
// A CA, a second CA and a certificate for 127.0.0.1 signed by the first, made with the
// openssl command in a temporary folder the first time they are asked for (the tests and
// the benchmarks of the scan-pay service share them).
#include <QString>

namespace qm::pos::testing {

struct TlsFiles {
    QString caFile, certFile, keyFile, otherCaFile;
};
// Throws std::runtime_error when openssl fails.
const TlsFiles& tlsFiles();

// Writes (replaces) a file as UTF-8; throws std::runtime_error when it cannot.
void writeTestFile(const QString& path, const QString& text);

} // namespace qm::pos::testing
