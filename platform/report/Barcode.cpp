#include "platform/report/Barcode.h"

#include <zint.h>

#include <memory>

namespace qm::report {
namespace {

struct Symbology {
    const char* name;
    int id;
    bool twoDimensional;
    // zint's one EAN symbology picks EAN-8 or EAN-13 by how many digits it gets, so eight
    // digits would print an EAN-13 and seven an EAN-8. For an EAN name this is its length
    // without the check digit: shorter codes are padded with zeros to it, and a code one digit
    // longer is read with its check digit.
    int eanDigits = 0;
};

constexpr Symbology kSymbologies[] = {
    {"code128", BARCODE_CODE128, false},      {"code39", BARCODE_CODE39, false}, {"ean13", BARCODE_EANX, false, 12},
    {"ean8", BARCODE_EANX, false, 7},         {"upca", BARCODE_UPCA, false},     {"qrcode", BARCODE_QRCODE, true},
    {"datamatrix", BARCODE_DATAMATRIX, true},
};

bool allDigits(const QString& text)
{
    for (const QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return !text.isEmpty();
}

struct ZintDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

}   // namespace

BarcodeSymbol encodeBarcode(const QString& symbology, const QString& data)
{
    BarcodeSymbol out;
    const Symbology* kind = nullptr;
    for (const auto& s : kSymbologies)
        if (symbology.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0) kind = &s;
    if (!kind) {
        out.error = QStringLiteral("不支持的条码类型“%1”").arg(symbology);
        return out;
    }
    std::unique_ptr<zint_symbol, ZintDeleter> sym(ZBarcode_Create());
    if (!sym) {
        out.error = QStringLiteral("条码库无法分配内存");
        return out;
    }
    sym->symbology = kind->id;
    sym->input_mode = UNICODE_MODE;
    sym->show_hrt = 0;   // the engine prints the text itself, in the template's font
    QByteArray bytes = data.toUtf8();
    if (kind->eanDigits > 0 && allDigits(data)) {
        if (data.size() == kind->eanDigits + 1) {
            sym->symbology = BARCODE_EANX_CHK;
        } else if (data.size() <= kind->eanDigits) {
            bytes = data.rightJustified(kind->eanDigits, u'0').toLatin1();
        } else {
            out.error = QStringLiteral("条码“%1”无法编码：%2 条码最多 %3 位数字")
                            .arg(data, QString::fromLatin1(kind->name).toUpper())
                            .arg(kind->eanDigits + 1);
            return out;
        }
    }
    const int rc = ZBarcode_Encode_and_Buffer_Vector(
        sym.get(), reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size()), 0);
    if (rc >= ZINT_ERROR || !sym->vector) {
        out.error = QStringLiteral("条码“%1”无法编码：%2").arg(data, QString::fromUtf8(sym->errtxt));
        return out;
    }
    out.twoDimensional = kind->twoDimensional;
    out.width = sym->vector->width;
    out.height = sym->vector->height;
    for (const zint_vector_rect* r = sym->vector->rectangles; r; r = r->next)
        out.bars.append(QRectF(r->x, r->y, r->width, r->height));
    // zint fills in the text even when it does not draw it (EAN gains its check digit here).
    out.humanReadable = QString::fromUtf8(reinterpret_cast<const char*>(sym->text));
    if (out.humanReadable.isEmpty() && !kind->twoDimensional) out.humanReadable = data;
    return out;
}

}   // namespace qm::report
