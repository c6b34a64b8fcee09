#pragma once
// What the scan-pay tests and benchmarks share: a sample payment, and a CA, a second CA and a certificate for 127.0.0.1 signed by the first, made with the
// openssl command in a temporary folder the first time they are asked for (the tests and
// the benchmarks of the scan-pay service share them).
#include "pos/payments/U_Pay.h"
#include <QString>

namespace qm::pos::testing {

struct TlsFiles {
    QString caFile, certFile, keyFile, otherCaFile;
};
// Throws std::runtime_error when openssl fails.
const TlsFiles& tlsFiles();

// A payment of 12.34 by an Alipay code (paid at the stand-in service), trace
// "Xs20261216101112", merchant "852100210000001", terminal "10000001", token "token-abc".
TsbPay samplePay();

// Writes (replaces) a file as UTF-8; throws std::runtime_error when it cannot.
void writeTestFile(const QString& path, const QString& text);

}   // namespace qm::pos::testing
