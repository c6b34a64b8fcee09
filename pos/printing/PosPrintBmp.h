#pragma once
// A picture file as the bytes an ESC/POS receipt printer prints as a black-and-white bit
// image: every pixel thresholded to a dot, sent in stripes of 24 dot rows with the 24-dot
// double-density bit-image command. The picture prints at its own size.
#include <QByteArray>
#include <QSize>
#include <QString>
#include <optional>
#include <vector>

namespace qm::pos {

struct TData {
    std::vector<bool> Dots;   // row by row from the top, left to right; true = black
    int Height = 0;
    int Width = 0;
};

class TPosPrintBmp {
public:
    explicit TPosPrintBmp(QString AFileName) : FPicName(std::move(AFileName)) {}

    // ".jpg" in any case is read as JPEG, every other name as a Windows bitmap, whatever the
    // content says. Throws std::runtime_error when the file cannot be read that way.
    static TData GetBitmapData(const QString& PicName);
    static void RenderLogo(QByteArray& stream, const TData& data);
    // The whole document (initialise, stripes, last feed). It grows with the picture and is
    // sent whole, so a tall picture is never cut. Throws as GetBitmapData.
    QByteArray GetDocument();
    int FLen = 0;

private:
    QString FPicName;
};

// A dot is black below this luminance.
inline constexpr int kBlackBelow = 127;
// (30 R + 59 G + 11 B) / 100, halves to the even number.
int luminance(int red, int green, int blue);

// The size of the picture read by the same rule; none (with the reader's text) when unreadable.
std::optional<QSize> pictureSize(const QString& path, QString* error);

// The document of the picture, or nothing when it cannot be read: a picture that cannot be
// read is left off the receipt without a word.
QByteArray pictureBytes(const QString& path);

}   // namespace qm::pos
