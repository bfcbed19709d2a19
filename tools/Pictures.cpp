#include "Pictures.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace Pictures {

namespace {

void Put16(std::vector<uint8_t>& Out, uint32_t V)
{
    Out.push_back(V & 0xFF);
    Out.push_back((V >> 8) & 0xFF);
}

void Put32(std::vector<uint8_t>& Out, uint32_t V)
{
    Put16(Out, V & 0xFFFF);
    Put16(Out, V >> 16);
}

// A bitmap file of the given depth (4 or 8 bits) from palette indices, top row first.
std::vector<uint8_t> BitmapFile(int Width, int Height, int Bits, std::vector<uint32_t> Palette,
                                const std::vector<uint8_t>& Indices)
{
    const size_t entries = size_t(1) << Bits;
    Palette.resize(entries, 0);
    const uint32_t stride = ((uint32_t(Width) * Bits + 31) / 32) * 4;
    const uint32_t imageSize = stride * uint32_t(Height);
    const uint32_t offset = 14 + 40 + uint32_t(entries) * 4;
    std::vector<uint8_t> f;
    f.push_back('B');
    f.push_back('M');
    Put32(f, offset + imageSize);
    Put32(f, 0);
    Put32(f, offset);
    Put32(f, 40); // BITMAPINFOHEADER
    Put32(f, uint32_t(Width));
    Put32(f, uint32_t(Height));
    Put16(f, 1);
    Put16(f, uint32_t(Bits));
    Put32(f, 0); // uncompressed
    Put32(f, imageSize);
    Put32(f, 0);
    Put32(f, 0);
    Put32(f, 0);
    Put32(f, 0);
    for (uint32_t rgb : Palette) {
        f.push_back((rgb >> 0) & 0xFF);  // blue
        f.push_back((rgb >> 8) & 0xFF);  // green
        f.push_back((rgb >> 16) & 0xFF); // red
        f.push_back(0);
    }
    for (int y = Height - 1; y >= 0; --y) { // rows are stored bottom-up
        std::vector<uint8_t> row(stride, 0);
        for (int x = 0; x < Width; ++x) {
            const uint8_t i = Indices[size_t(y) * size_t(Width) + size_t(x)];
            if (Bits == 8)
                row[size_t(x)] = i;
            else
                row[size_t(x) / 2] |= (x % 2 == 0) ? uint8_t(i << 4) : i;
        }
        f.insert(f.end(), row.begin(), row.end());
    }
    return f;
}

constexpr uint32_t Rgb(int R, int G, int B)
{
    return (uint32_t(R) << 16) | (uint32_t(G) << 8) | uint32_t(B);
}

} // namespace

std::vector<uint8_t> Bitmap8(int Width, int Height, const std::vector<uint32_t>& Palette,
                             const std::vector<uint8_t>& Indices)
{
    return BitmapFile(Width, Height, 8, Palette, Indices);
}

std::vector<uint8_t> ExitGlyph()
{
    // The word in capitals three pixels wide, the arrow below it pointing up and right.
    static constexpr std::array<const char*, 20> art = {
        "....................", //
        "....................", //
        "..###.#.#.###.###...", //
        "..#...#.#..#...#....", //
        "..##...#...#...#....", //
        "..#...#.#..#...#....", //
        "..###.#.#.###..#....", //
        "....................", //
        "....................", //
        "..........#######...", //
        "..............###...", //
        ".............####...", //
        "............###.#...", //
        "...........###..#...", //
        "..........###...#...", //
        ".........###........", //
        "........###.........", //
        ".......###..........", //
        "......###...........", //
        "....................", //
    };
    std::vector<uint8_t> indices;
    for (const char* row : art) {
        for (int x = 0; x < 20; ++x)
            indices.push_back(row[x] == '#' ? 0 : 1);
    }
    return Bitmap8(20, 20, {Rgb(0, 0, 0), Rgb(255, 255, 255)}, indices);
}

std::vector<uint8_t> Flag1()
{
    return Bitmap8(50, 32, {Rgb(254, 0, 0), Rgb(255, 255, 255)}, std::vector<uint8_t>(50 * 32, 0));
}

std::vector<uint8_t> Flag2()
{
    return Bitmap8(50, 32, {Rgb(255, 255, 255), Rgb(254, 0, 0)}, std::vector<uint8_t>(50 * 32, 0));
}

std::vector<uint8_t> AppIcon()
{
    // A navy curve through red control points on a grey tile, in the 16 standard colours.
    const std::vector<uint32_t> palette = {
        Rgb(0, 0, 0),       Rgb(128, 0, 0),   Rgb(0, 128, 0),   Rgb(128, 128, 0),
        Rgb(0, 0, 128),     Rgb(128, 0, 128), Rgb(0, 128, 128), Rgb(192, 192, 192),
        Rgb(128, 128, 128), Rgb(255, 0, 0),   Rgb(0, 255, 0),   Rgb(255, 255, 0),
        Rgb(0, 0, 255),     Rgb(255, 0, 255), Rgb(0, 255, 255), Rgb(255, 255, 255)};
    constexpr uint8_t grey = 7, dark = 8, white = 15, navy = 4, red = 9, yellow = 11;
    std::vector<uint8_t> px(32 * 32, grey);
    auto set = [&](int x, int y, uint8_t c) {
        if (x >= 0 && x < 32 && y >= 0 && y < 32)
            px[size_t(y) * 32 + size_t(x)] = c;
    };
    for (int i = 0; i < 32; ++i) { // raised tile
        set(i, 0, white);
        set(0, i, white);
        set(i, 31, dark);
        set(31, i, dark);
    }
    const int cx[3] = {4, 16, 27}, cy[3] = {26, 3, 26};
    auto line = [&](int x0, int y0, int x1, int y1, uint8_t c) {
        const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int k = 0; k <= n; ++k)
            set(x0 + (x1 - x0) * k / std::max(n, 1), y0 + (y1 - y0) * k / std::max(n, 1), c);
    };
    line(cx[0], cy[0], cx[1], cy[1], yellow);
    line(cx[1], cy[1], cx[2], cy[2], yellow);
    for (int k = 0; k <= 64; ++k) { // the quadratic curve of the three points
        const double t = k / 64.0, u = 1 - t;
        const double x = u * u * cx[0] + 2 * u * t * cx[1] + t * t * cx[2];
        const double y = u * u * cy[0] + 2 * u * t * cy[1] + t * t * cy[2];
        set(int(x), int(y), navy);
        set(int(x), int(y) + 1, navy);
    }
    for (int p = 0; p < 3; ++p) {
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                if (std::abs(dx) + std::abs(dy) >= 3)
                    continue;
                const bool edge = std::abs(dx) == 2 || std::abs(dy) == 2 ||
                                  (std::abs(dx) == 1 && std::abs(dy) == 1);
                set(cx[p] + dx, cy[p] + dy, edge ? red : grey);
            }
        }
    }
    return BitmapFile(32, 32, 4, palette, px);
}

std::string FormData(const std::vector<uint8_t>& File, const std::string& ClassName,
                     const std::string& Indent)
{
    std::vector<uint8_t> data;
    if (!ClassName.empty()) {
        data.push_back(static_cast<uint8_t>(ClassName.size()));
        data.insert(data.end(), ClassName.begin(), ClassName.end());
    }
    Put32(data, static_cast<uint32_t>(File.size()));
    data.insert(data.end(), File.begin(), File.end());
    std::string out = "{";
    char hex[3];
    for (size_t i = 0; i < data.size(); ++i) {
        if (i % 32 == 0)
            out += "\n" + Indent;
        std::snprintf(hex, sizeof hex, "%02X", data[i]);
        out += hex;
    }
    out += "}";
    return out;
}

} // namespace Pictures
