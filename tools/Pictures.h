#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The program's own pictures, made from code so they can be remade and checked: each
// function returns a complete bitmap file (the icon also as a PNG file).
namespace Pictures {

// The EXIT button's glyph: 20 x 20, 8 bits per pixel with a 256-entry palette,
// uncompressed, black on white; the bottom-left pixel is white.
std::vector<uint8_t> ExitGlyph();

// The pictures of the two bouncing images: 50 x 32, 8 bits per pixel with a 256-entry
// palette, uncompressed, 2742 bytes each.
// Flag1: a white crescent and star left of the centre on red (254, 0, 0); two colours.
std::vector<uint8_t> Flag1();
// Flag2: a white field between red bands along the top and the bottom, a red crescent
// and star on it; anti-aliased and shaded, dithered to 29 colours.
std::vector<uint8_t> Flag2();

// The application's icon: 32 x 32 pixels, 16 colours (4 bits per pixel).
std::vector<uint8_t> AppIcon();
// The same icon as a PNG file, for the desktop: the same pixels and 16 colours with a
// palette, written by Qt's image writer.
std::vector<uint8_t> AppIconPng();

// One 8-bit paletted uncompressed bitmap file from rows of palette indices
// (top row first).
std::vector<uint8_t> Bitmap8(int Width, int Height, const std::vector<uint32_t>& Palette,
                             const std::vector<uint8_t>& Indices);

// The data block of a form description for a bitmap: the file's length as four
// little-endian bytes, then the file; with a class name, that name as a short string
// first. Written as rows of hexadecimal digits, each row indented by Indent.
std::string FormData(const std::vector<uint8_t>& File, const std::string& ClassName,
                     const std::string& Indent);

} // namespace Pictures
