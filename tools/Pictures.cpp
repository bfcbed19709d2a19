#include "Pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QList>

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

namespace {

constexpr double Pi = 3.14159265358979323846;

// The emblem of both flags: a crescent cut from a disc by a smaller disc a little to its
// right, and a five-pointed star with one point towards the crescent.
struct Emblem
{
    double DiscX, DiscY, DiscR; // the crescent's outer disc
    double CutX, CutR;          // the disc that cuts it, on the same row
    double StarX, StarY, StarR; // the star's centre and the radius of its points
};

bool InStar(double X, double Y, double CentreX, double CentreY, double Radius)
{
    // The ten corners of the star polygon, points and notches alternating, the first point
    // to the left; the notches lie where the lines between the points cross.
    const double notch = Radius * std::sin(Pi / 10) / std::sin(3 * Pi / 10);
    std::array<double, 10> cx{}, cy{};
    for (int k = 0; k < 10; ++k) {
        const double angle = Pi + k * Pi / 5;
        const double r = k % 2 == 0 ? Radius : notch;
        cx[size_t(k)] = CentreX + r * std::cos(angle);
        cy[size_t(k)] = CentreY + r * std::sin(angle);
    }
    bool inside = false; // even-odd rule: count the edges crossed by a ray to the right
    for (size_t i = 0, j = 9; i < 10; j = i++) {
        if ((cy[i] > Y) != (cy[j] > Y) &&
            X < cx[j] + (Y - cy[j]) * (cx[i] - cx[j]) / (cy[i] - cy[j]))
            inside = !inside;
    }
    return inside;
}

bool InEmblem(const Emblem& E, double X, double Y)
{
    auto inDisc = [&](double CentreX, double CentreY, double R) {
        return (X - CentreX) * (X - CentreX) + (Y - CentreY) * (Y - CentreY) < R * R;
    };
    const bool crescent = inDisc(E.DiscX, E.DiscY, E.DiscR) && !inDisc(E.CutX, E.DiscY, E.CutR);
    return crescent || InStar(X, Y, E.StarX, E.StarY, E.StarR);
}

// The share of the pixel at (X, Y) that Inside covers, sampled on an N x N grid; pixel
// (X, Y) spans [X, X + 1) x [Y, Y + 1).
template <class F> double Coverage(int X, int Y, int N, const F& Inside)
{
    int hits = 0;
    for (int j = 0; j < N; ++j) {
        for (int i = 0; i < N; ++i) {
            if (Inside(X + (i + 0.5) / N, Y + (j + 0.5) / N))
                ++hits;
        }
    }
    return double(hits) / (N * N);
}

// 4 x 4 ordered-dither thresholds in (0, 1).
double Bayer(int X, int Y)
{
    static constexpr int matrix[4][4] = {
        {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (matrix[Y & 3][X & 3] + 0.5) / 16;
}

// Value in [0, 1] to one of Levels steps, dithered by Threshold.
int Quantise(double Value, int Levels, double Threshold)
{
    const int q = int(std::floor(Value * (Levels - 1) + Threshold));
    return std::clamp(q, 0, Levels - 1);
}

uint32_t Mix(uint32_t A, uint32_t B, double T)
{
    auto channel = [&](int Shift) {
        const double a = (A >> Shift) & 0xFF, b = (B >> Shift) & 0xFF;
        return uint32_t(std::lround(a + (b - a) * T)) << Shift;
    };
    return channel(16) | channel(8) | channel(0);
}

} // namespace

std::vector<uint8_t> Flag1()
{
    // A white crescent and star on red, left of the centre; each pixel takes the colour
    // that covers most of it.
    constexpr int width = 50, height = 32;
    const Emblem emblem{12.5, 16, 8.5, 15, 6.9, 21, 16, 5};
    std::vector<uint8_t> indices;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double white =
                Coverage(x, y, 4, [&](double X, double Y) { return InEmblem(emblem, X, Y); });
            indices.push_back(white >= 0.5 ? 1 : 0);
        }
    }
    return Bitmap8(width, height, {Rgb(254, 0, 0), Rgb(255, 255, 255)}, indices);
}

std::vector<uint8_t> Flag2()
{
    // Red bands along the top and the bottom and a red crescent and star between them on
    // white, the cloth shaded by soft folds. Each pixel's share of red and its shade are
    // dithered to a few steps each; the palette holds the steps that occur.
    constexpr int width = 50, height = 32;
    constexpr double band = 6.4;
    const Emblem emblem{12, 16, 7.5, 14.1, 6.1, 20, 16, 4.2};
    auto isRed = [&](double X, double Y) {
        return Y < band || Y > height - band || InEmblem(emblem, X, Y);
    };
    constexpr int redSteps = 5, shadeSteps = 6;
    const uint32_t white = Rgb(255, 255, 255), cream = Rgb(250, 242, 222), red = Rgb(254, 0, 0),
                   darkRed = Rgb(190, 0, 16);
    std::vector<int> steps; // red step + redSteps * shade step, per pixel
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double share = Coverage(x, y, 8, isRed);
            // Folds run down the cloth with a slight slant: lit in the middle, darkest half
            // a fold's length to either side.
            const double fold =
                2 * Pi * ((x + 0.5 - width / 2.0) + 0.35 * (y + 0.5 - height / 2.0)) / 36;
            const double shade = std::pow(0.5 - 0.5 * std::cos(fold), 3);
            const int r = Quantise(share, redSteps, Bayer(x, y));
            const int s = Quantise(shade, shadeSteps, Bayer(x + 2, y + 1));
            steps.push_back(r + redSteps * s);
        }
    }
    std::vector<int> used = steps;
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    std::vector<uint32_t> palette;
    for (int step : used) {
        const double r = double(step % redSteps) / (redSteps - 1);
        const int shadeStep = step / redSteps;
        const double s = double(shadeStep) / (shadeSteps - 1);
        palette.push_back(Mix(Mix(white, red, r), Mix(cream, darkRed, r), s));
    }
    std::vector<uint8_t> indices;
    indices.reserve(steps.size());
    for (int step : steps)
        indices.push_back(uint8_t(std::lower_bound(used.begin(), used.end(), step) - used.begin()));
    return Bitmap8(width, height, palette, indices);
}

namespace {

// The icon's palette and pixels, top row first.
struct IconPixels
{
    std::vector<uint32_t> Palette;
    std::vector<uint8_t> Indices;
};

IconPixels MakeAppIcon()
{
    // A navy curve through red control points on a grey tile, in the 16 standard colours.
    const std::vector<uint32_t> palette = {
        Rgb(0, 0, 0),       Rgb(128, 0, 0),   Rgb(0, 128, 0),   Rgb(128, 128, 0),
        Rgb(0, 0, 128),     Rgb(128, 0, 128), Rgb(0, 128, 128), Rgb(192, 192, 192),
        Rgb(128, 128, 128), Rgb(255, 0, 0),   Rgb(0, 255, 0),   Rgb(255, 255, 0),
        Rgb(0, 0, 255),     Rgb(255, 0, 255), Rgb(0, 255, 255), Rgb(255, 255, 255)};
    constexpr uint8_t grey = 7, dark = 8, white = 15, navy = 4, red = 9, yellow = 11;
    std::vector<uint8_t> px(size_t(32) * 32, grey);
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
    return {palette, px};
}

} // namespace

std::vector<uint8_t> AppIcon()
{
    const IconPixels icon = MakeAppIcon();
    return BitmapFile(32, 32, 4, icon.Palette, icon.Indices);
}

std::vector<uint8_t> AppIconPng()
{
    const IconPixels icon = MakeAppIcon();
    QImage image(32, 32, QImage::Format_Indexed8);
    QList<QRgb> colours;
    for (uint32_t rgb : icon.Palette)
        colours.push_back(qRgb(int(rgb >> 16) & 0xFF, int(rgb >> 8) & 0xFF, int(rgb) & 0xFF));
    image.setColorTable(colours);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x)
            image.setPixel(x, y, icon.Indices[size_t(y) * 32 + size_t(x)]);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return {png.begin(), png.end()};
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
