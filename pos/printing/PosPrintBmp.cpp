/*
 * Turns a picture file into the bytes that print it as black dots on an ESC/POS printer.
 * GetBitmapData decodes the file and reduces each pixel to black or not by its luminance,
 * RenderLogo packs the dots into bands 24 rows high, and GetDocument frames them with the reset
 * and the last line feed.
 */
#include "pos/printing/PosPrintBmp.h"

#include "platform/rawprint/EscPos.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <stdexcept>

namespace qm::pos {

int luminance(int red, int green, int blue)
{
    // The weights add up to 100, so white stays 255. Exact halves round to the even number: red 15
    // alone gives 450 and so 4, blue 50 alone gives 550 and so 6.
    const int n = 30 * red + 59 * green + 11 * blue;
    int q = n / 100;
    const int rest = n % 100;
    if (rest > 50 || (rest == 50 && q % 2 == 1)) ++q;
    return q;
}

namespace {

// Qt would decode by content: the name alone decides, so a .jpeg or a text file named .bmp
// is refused, never printed as something else.
void setUpReader(QImageReader& reader, const QString& path)
{
    const bool jpeg = QFileInfo(path).fileName().toUpper().endsWith(QLatin1String(".JPG"));
    reader.setFileName(path);
    reader.setFormat(jpeg ? QByteArrayLiteral("jpeg") : QByteArrayLiteral("bmp"));
    reader.setDecideFormatFromContent(false);
    reader.setAutoDetectImageFormat(false);
}

}   // namespace

std::optional<QSize> pictureSize(const QString& path, QString* error)
{
    if (!QFileInfo::exists(path)) {
        if (error) *error = QStringLiteral("文件“%1”不存在").arg(path);
        return std::nullopt;
    }
    QImageReader reader;
    setUpReader(reader, path);
    // Decodes the whole picture, so damaged image data is reported here and not first when
    // printing.
    const QImage image = reader.read();
    if (image.isNull()) {
        if (error) *error = reader.errorString();
        return std::nullopt;
    }
    return image.size();
}

TData TPosPrintBmp::GetBitmapData(const QString& PicName)
{
    if (!QFileInfo::exists(PicName))
        throw std::runtime_error(QStringLiteral("%1: no such file").arg(PicName).toStdString());
    QImageReader reader;
    setUpReader(reader, PicName);
    // RGB32 lets each row be read as QRgb below. Converting a null image gives a null image, so
    // the check after it still catches a failed read.
    const QImage image = reader.read().convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        throw std::runtime_error(QStringLiteral("%1: %2").arg(PicName, reader.errorString()).toStdString());
    TData d;
    d.Width = image.width();
    d.Height = image.height();
    d.Dots.resize(std::size_t(d.Width) * std::size_t(d.Height));
    std::size_t at = 0;
    for (int y = 0; y < d.Height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < d.Width; ++x)
            d.Dots[at++] = luminance(qRed(row[x]), qGreen(row[x]), qBlue(row[x])) < kBlackBelow;
    }
    return d;
}

void TPosPrintBmp::RenderLogo(QByteArray& stream, const TData& d)
{
    stream += escpos::kLineFeed;
    stream += escpos::lineSpacing(24);
    // Rows below the picture count as white, which fills up the last band.
    const auto dot = [&d](int x, int y) {
        return y < d.Height && d.Dots[std::size_t(y) * std::size_t(d.Width) + std::size_t(x)];
    };
    for (int offset = 0; offset < d.Height; offset += 24) {
        stream += escpos::bitImage24(d.Width);
        for (int x = 0; x < d.Width; ++x)
            for (int k = 0; k < 3; ++k) {
                // Three bytes per column from top to bottom, highest bit uppermost: row 10 of a
                // band is bit 0x20 of the second byte.
                unsigned char byte = 0;
                for (int b = 0; b < 8; ++b)
                    if (dot(x, offset + 8 * k + b)) byte |= static_cast<unsigned char>(0x80 >> b);
                stream += char(byte);
            }
        if (offset + 24 < d.Height) stream += escpos::kLineFeed;
    }
    stream += escpos::lineSpacing(30);
}

QByteArray TPosPrintBmp::GetDocument()
{
    const TData d = GetBitmapData(FPicName);
    QByteArray stream;
    const int stripes = (d.Height + 23) / 24;
    // For 100 by 50 dots there are 73 / 24 = 3 bands, and 927 bytes are reserved.
    stream.reserve(2 + 4 + stripes * (5 + 3 * d.Width) + std::max(stripes - 1, 0) + 3 + 1);
    stream += escpos::initialise();
    RenderLogo(stream, d);
    stream += escpos::kLineFeed;
    FLen = int(stream.size());
    return stream;
}

QByteArray pictureBytes(const QString& path)
{
    // Any failure becomes an empty array; pictureSize is the one that gives the reason.
    try {
        return TPosPrintBmp(path).GetDocument();
    } catch (const std::exception&) {
        return {};
    }
}

}   // namespace qm::pos
