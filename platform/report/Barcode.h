#pragma once
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace qm::report {

// A barcode as bars, from libzint, in the symbol's own units (X-dimensions).
struct BarcodeSymbol {
    QList<QRectF> bars;
    double width = 0;
    double height = 0;
    bool twoDimensional = false;
    QString humanReadable;   // what a 1D symbol prints under its bars (EAN with its check digit)
    QString error;           // non-empty when the data cannot be encoded in that symbology
};

BarcodeSymbol encodeBarcode(const QString& symbology, const QString& data);

}   // namespace qm::report
