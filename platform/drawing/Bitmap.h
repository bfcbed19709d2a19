#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include <QImage>

#include "platform/Colors.h"
#include "platform/Persistent.h"

// A picture read from a complete device-independent bitmap file.
class TBitmap : public TPersistent
{
public:
    TBitmap() = default;

    // Reads a bitmap file; false (and the bitmap unchanged) when the bytes are not one.
    bool LoadFromBmpFile(std::span<const uint8_t> File);

    int Width() const { return FImage.width(); }
    int Height() const { return FImage.height(); }
    bool Empty() const { return FImage.isNull(); }
    const QImage& Image() const { return FImage; }
    // The colour of the bottom-left pixel, which a glyph shows as transparent.
    TColor TransparentColor() const;
    // The image with every pixel of the transparent colour made transparent.
    QImage MaskedImage() const;

    std::function<void(TBitmap*)> OnChange;

    // "Data": the file length as four little-endian bytes, then the file.
    void GetPublished(TPropList& List) override;
    void ReadData(std::span<const uint8_t> Data);

private:
    QImage FImage;
};

// Holds the graphic of an image control; in this program always a bitmap.
class TPicture : public TPersistent
{
public:
    TBitmap* Bitmap() { return &FBitmap; }
    const TBitmap* Bitmap() const { return &FBitmap; }
    int Width() const { return FBitmap.Width(); }
    int Height() const { return FBitmap.Height(); }

    std::function<void(TPicture*)> OnChange;

    // "Data": the graphic's class name as a short string, then the graphic's data.
    void GetPublished(TPropList& List) override;

    TPicture();

private:
    TBitmap FBitmap;
};
