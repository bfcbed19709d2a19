/*
 * Loads bitmaps from BMP bytes and from the binary "Data" property of a form description, and
 * derives a masked image from them. A picture's data wraps a bitmap's, which wraps a BMP file, so
 * TPicture reads through TBitmap::ReadData and LoadFromBmpFile, and the change notice travels back
 * up through OnChange.
 */
#include "platform/Bitmap.h"

#include <string>

namespace {

uint32_t ReadLe32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

} // namespace

bool TBitmap::LoadFromBmpFile(std::span<const uint8_t> File)
{
    // 54 bytes are the 14-byte file header and the 40-byte info header; the size stored at offset
    // 2 must equal the whole length. On failure the former image stays and OnChange is not called.
    if (File.size() < 54 || File[0] != 'B' || File[1] != 'M')
        return false;
    if (ReadLe32(File.data() + 2) != File.size())
        return false;
    QImage image;
    if (!image.loadFromData(File.data(), static_cast<int>(File.size()), "BMP"))
        return false;
    FImage = image.convertToFormat(QImage::Format_RGB32);
    if (OnChange)
        OnChange(this);
    return true;
}

TColor TBitmap::TransparentColor() const
{
    if (FImage.isNull())
        return clWhite;
    // The bottom left pixel gives the transparent colour, as in MaskedImage.
    const QRgb p = FImage.pixel(0, FImage.height() - 1);
    return static_cast<TColor>(RGB(qRed(p), qGreen(p), qBlue(p)));
}

QImage TBitmap::MaskedImage() const
{
    QImage out = FImage.convertToFormat(QImage::Format_ARGB32);
    if (out.isNull())
        return out;
    // Alpha is forced to opaque on both sides, so only the colours are compared; matching pixels
    // become 0, fully transparent.
    const QRgb key = FImage.pixel(0, FImage.height() - 1) | 0xFF000000u;
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            if ((line[x] | 0xFF000000u) == key)
                line[x] = 0;
        }
    }
    return out;
}

void TBitmap::ReadData(std::span<const uint8_t> Data)
{
    if (Data.size() < 4)
        throw EReadError("bitmap data is too short");
    // The first 4 bytes hold the length of the rest: 104 bytes of data must start with 100.
    const uint32_t length = ReadLe32(Data.data());
    if (length != Data.size() - 4)
        throw EReadError("bitmap data length " + std::to_string(length) + " does not match " +
                         std::to_string(Data.size() - 4) + " bytes");
    if (!LoadFromBmpFile(Data.subspan(4)))
        throw EReadError("not a valid bitmap file");
}

void TBitmap::GetPublished(TPropList& List)
{
    List.push_back(MakeProp<TBitmap>(
        "Data", [](TBitmap& b, const TPropValue& v) { b.ReadData(v.AsBinary()); }));
}

TPicture::TPicture()
{
    FBitmap.OnChange = [this](TBitmap*) {
        if (OnChange)
            OnChange(this);
    };
}

void TPicture::GetPublished(TPropList& List)
{
    List.push_back(MakeProp<TPicture>("Data", [](TPicture& p, const TPropValue& v) {
        const std::vector<uint8_t>& data = v.AsBinary();
        // The first byte is the length of the class name that follows. For "TBitmap" it is 7, so
        // the bitmap's data starts at offset 8.
        if (data.empty() || data.size() < 1u + data[0])
            throw EReadError("picture data is too short");
        const std::string cls(data.begin() + 1, data.begin() + 1 + data[0]);
        if (cls != "TBitmap")
            throw EReadError("unsupported graphic class '" + cls + "'");
        p.FBitmap.ReadData(std::span<const uint8_t>(data).subspan(1u + data[0]));
    }));
}
