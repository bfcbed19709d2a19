// The canvas keeps the classic GDI's pixel rules on top of QPainter.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>

#include "platform/Canvas.h"
#include "platform/Colors.h"

namespace {

constexpr QRgb Background = 0xFFC0C0C0;

// A canvas drawing on a small image.
struct ImageCanvas
{
    QImage Image{40, 40, QImage::Format_RGB32};
    QPainter Painter;
    TCanvas Canvas;

    ImageCanvas()
    {
        Image.fill(Background);
        Painter.begin(&Image);
        Canvas.Attach(&Painter);
    }
    QImage Finish()
    {
        Canvas.Detach();
        Painter.end();
        return Image;
    }
};

std::vector<QPoint> PaintedPixels(const QImage& Image)
{
    std::vector<QPoint> out;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            if (Image.pixel(x, y) != Background)
                out.emplace_back(x, y);
    return out;
}

struct LineCase
{
    const char* Name;
    QPoint From, To;
};

class CanvasLine : public ::testing::TestWithParam<LineCase>
{};

TEST_P(CanvasLine, PaintsTheStartButNotTheEndPixel)
{
    const LineCase& c = GetParam();
    ImageCanvas ic;
    ic.Canvas.Pen()->SetColor(clNavy);
    ic.Canvas.MoveTo(c.From.x(), c.From.y());
    ic.Canvas.LineTo(c.To.x(), c.To.y());
    const QImage img = ic.Finish();
    EXPECT_EQ(img.pixel(c.From), 0xFF000080u) << "start pixel";
    EXPECT_EQ(img.pixel(c.To), Background) << "end pixel";
    const int expected = std::max(std::abs(c.To.x() - c.From.x()), std::abs(c.To.y() - c.From.y()));
    EXPECT_EQ(static_cast<int>(PaintedPixels(img).size()), expected);
    EXPECT_EQ(ic.Canvas.PenPos(), c.To);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CanvasLine,
    ::testing::Values(LineCase{"Horizontal", {5, 5}, {15, 5}},
                      LineCase{"Vertical", {5, 5}, {5, 20}}, LineCase{"Leftward", {30, 8}, {10, 8}},
                      LineCase{"Upward", {7, 30}, {7, 4}}, LineCase{"Diagonal", {3, 3}, {13, 13}},
                      LineCase{"DiagonalBack", {13, 13}, {3, 3}},
                      LineCase{"Steep", {20, 2}, {23, 30}}, LineCase{"SteepUp", {23, 30}, {20, 2}},
                      LineCase{"Shallow", {2, 30}, {37, 25}},
                      LineCase{"OnePixel", {9, 9}, {10, 9}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(Canvas, EllipseCoversItsBoxWithoutTheRightAndBottomEdges)
{
    ImageCanvas ic;
    ic.Canvas.Pen()->SetColor(clRed);
    ic.Canvas.Brush()->SetColor(clWhite);
    ic.Canvas.Ellipse(10, 10, 15, 15); // a marker: (x - 2, y - 2) to (x + 2, y + 2) around 12
    const QImage img = ic.Finish();
    int minX = 99, minY = 99, maxX = -1, maxY = -1;
    for (QPoint p : PaintedPixels(img)) {
        minX = std::min(minX, p.x());
        minY = std::min(minY, p.y());
        maxX = std::max(maxX, p.x());
        maxY = std::max(maxY, p.y());
    }
    EXPECT_EQ(minX, 10);
    EXPECT_EQ(minY, 10);
    EXPECT_EQ(maxX, 14);
    EXPECT_EQ(maxY, 14);
    EXPECT_EQ(img.pixel(12, 10), 0xFFFF0000u) << "outline in the pen";
    EXPECT_EQ(img.pixel(12, 12), 0xFFFFFFFFu) << "inside in the brush";
}

TEST(Canvas, ClearBrushLeavesTheInsideOfAnEllipse)
{
    ImageCanvas ic;
    ic.Canvas.Pen()->SetColor(clRed);
    ic.Canvas.Brush()->SetStyle(TBrushStyle::bsClear);
    ic.Canvas.Ellipse(0, 0, 20, 20);
    const QImage img = ic.Finish();
    EXPECT_EQ(img.pixel(10, 10), Background);
    EXPECT_EQ(img.pixel(10, 0), 0xFFFF0000u);
    EXPECT_EQ(img.pixel(19, 10), 0xFFFF0000u) << "last column inside the box";
    EXPECT_EQ(img.pixel(20, 10), Background) << "right edge is exclusive";
    EXPECT_EQ(img.pixel(10, 20), Background) << "bottom edge is exclusive";
}

// What Ellipse draws in a small box, row by row: '#' the pen, 'o' the brush, '.' nothing.
struct EllipseCase
{
    const char* Name;
    int Width, Height;
    std::vector<std::string> Rows;
};

void PrintTo(const EllipseCase& Case, std::ostream* Os)
{
    *Os << Case.Name;
}

// The box at (2, 3) with one pixel around it; the rows of that area.
std::vector<std::string> DrawnRows(int Width, int Height, TBrushStyle Brush)
{
    ImageCanvas ic;
    ic.Canvas.Pen()->SetColor(clRed);
    ic.Canvas.Brush()->SetColor(clWhite);
    ic.Canvas.Brush()->SetStyle(Brush);
    ic.Canvas.Ellipse(2, 3, 2 + Width, 3 + Height);
    const QImage img = ic.Finish();
    std::vector<std::string> rows;
    for (int y = 2; y < 3 + Height + 1; ++y) {
        std::string row;
        for (int x = 1; x < 2 + Width + 1; ++x) {
            const QRgb c = img.pixel(x, y);
            row += c == 0xFFFF0000u ? '#' : c == 0xFFFFFFFFu ? 'o' : c == Background ? '.' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

class CanvasEllipse : public ::testing::TestWithParam<EllipseCase>
{};

TEST_P(CanvasEllipse, DrawsTheMidpointEllipseInscribedInItsBox)
{
    const EllipseCase& c = GetParam();
    EXPECT_EQ(DrawnRows(c.Width, c.Height, TBrushStyle::bsSolid), c.Rows);
}

TEST_P(CanvasEllipse, AClearBrushLeavesTheInsideAndDrawsTheSameOutline)
{
    const EllipseCase& c = GetParam();
    std::vector<std::string> outline = c.Rows;
    for (std::string& row : outline)
        std::replace(row.begin(), row.end(), 'o', '.');
    EXPECT_EQ(DrawnRows(c.Width, c.Height, TBrushStyle::bsClear), outline);
}

INSTANTIATE_TEST_SUITE_P(
    SmallBoxes, CanvasEllipse,
    ::testing::Values(
        EllipseCase{"Box1x1", 1, 1, {"...", ".#.", "..."}},
        EllipseCase{"Box2x2", 2, 2, {"....", ".##.", ".##.", "...."}},
        EllipseCase{"Box3x3", 3, 3, {".....", "..#..", ".#o#.", "..#..", "....."}},
        // The marker: the ring of eight without its corners.
        EllipseCase{"Box4x4", 4, 4, {"......", "..##..", ".#oo#.", ".#oo#.", "..##..", "......"}},
        EllipseCase{"Box5x5",
                    5,
                    5,
                    {".......", "..###..", ".#ooo#.", ".#ooo#.", ".#ooo#.", "..###..", "......."}},
        EllipseCase{"Box6x6",
                    6,
                    6,
                    {"........", "..####..", ".#oooo#.", ".#oooo#.", ".#oooo#.", ".#oooo#.",
                     "..####..", "........"}},
        EllipseCase{"Box3x1", 3, 1, {".....", ".###.", "....."}},
        EllipseCase{"Box2x5", 2, 5, {"....", ".##.", ".##.", ".##.", ".##.", ".##.", "...."}},
        EllipseCase{
            "Box10x3",
            10,
            3,
            {"............", "..########..", ".#oooooooo#.", "..########..", "............"}},
        // The ball.
        EllipseCase{"Box11x12",
                    11,
                    12,
                    {".............", "....#####....", "...#ooooo#...", "..#ooooooo#..",
                     "..#ooooooo#..", ".#ooooooooo#.", ".#ooooooooo#.", ".#ooooooooo#.",
                     ".#ooooooooo#.", "..#ooooooo#..", "..#ooooooo#..", "...#ooooo#...",
                     "....#####....", "............."}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Every box up to 34 x 34: the outline touches each row and column of the box and no
// pixel outside it, is the same mirrored either way (and turned, for a square), is
// one pixel thin, and each row is one run of outline and inside.
TEST(Canvas, EveryEllipseTouchesEachSideOfItsBoxAndIsSymmetric)
{
    for (int w = 1; w <= 34; ++w) {
        for (int h = 1; h <= 34; ++h) {
            SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
            const std::vector<std::string> rows = DrawnRows(w, h, TBrushStyle::bsSolid);
            ASSERT_EQ(rows.front(), std::string(size_t(w) + 2, '.'));
            ASSERT_EQ(rows.back(), std::string(size_t(w) + 2, '.'));
            std::vector<bool> column(size_t(w), false);
            for (size_t y = 1; y + 1 < rows.size(); ++y) {
                const std::string& r = rows[y];
                ASSERT_EQ(r.front(), '.');
                ASSERT_EQ(r.back(), '.');
                ASSERT_NE(r.find('#'), std::string::npos) << "row " << y;
                const size_t first = r.find_first_not_of('.'), last = r.find_last_not_of('.');
                ASSERT_EQ(r.substr(first, last - first + 1).find('.'), std::string::npos)
                    << "row " << y << " is one run: " << r;
                ASSERT_EQ(r, std::string(r.rbegin(), r.rend())) << "mirrored left to right";
                ASSERT_EQ(r, rows[rows.size() - 1 - y]) << "mirrored top to bottom";
                for (size_t x = 1; x + 1 < r.size(); ++x)
                    column[x - 1] = column[x - 1] || r[x] == '#';
                // Within the top right quarter no two rows of outline lie side by side.
                if (y <= size_t(h - 1) / 2) {
                    const std::string& next = rows[y + 1];
                    for (size_t x = 1 + size_t(w) / 2; x + 2 < r.size(); ++x)
                        ASSERT_FALSE(r[x] == '#' && r[x + 1] == '#' && next[x] == '#' &&
                                     next[x + 1] == '#')
                            << "a thin outline, rows " << y << " and " << y + 1 << " at " << x;
                }
                if (w == h) {
                    for (size_t x = 0; x < r.size(); ++x)
                        ASSERT_EQ(r[x], rows[x][y]) << "turned";
                }
            }
            ASSERT_EQ(std::count(column.begin(), column.end(), false), 0);
        }
    }
}

TEST(Canvas, OpaqueTextFillsItsCellAndClearTextDoesNot)
{
    for (bool opaque : {true, false}) {
        SCOPED_TRACE(opaque ? "opaque" : "clear");
        ImageCanvas ic;
        ic.Canvas.Font()->SetName("Arial");
        ic.Canvas.Font()->SetHeight(-13);
        ic.Canvas.Brush()->SetColor(clWhite);
        ic.Canvas.Brush()->SetStyle(opaque ? TBrushStyle::bsSolid : TBrushStyle::bsClear);
        const int w = ic.Canvas.TextWidth("ii");
        const int h = ic.Canvas.TextHeight("ii");
        ic.Canvas.TextOut(2, 2, "ii");
        const QImage img = ic.Finish();
        // The corner of the cell holds no ink.
        EXPECT_EQ(img.pixel(2 + w - 1, 2), opaque ? 0xFFFFFFFFu : Background);
        EXPECT_EQ(img.pixel(2 + w, 2 + h), Background) << "outside the cell";
        EXPECT_EQ(ic.Canvas.PenPos(), QPoint(2 + w, 2));
    }
}

TEST(Colors, SystemColoursResolveThroughOneTable)
{
    EXPECT_EQ(ColorToRGB(clRed), 0x0000FF);
    EXPECT_EQ(ColorToRGB(clNavy), 0x800000);
    EXPECT_EQ(ColorToRGB(clBtnFace), static_cast<TColor>(GetSysColor(COLOR_BTNFACE)));
    EXPECT_EQ(ColorToRGB(clBtnHighlight), static_cast<TColor>(GetSysColor(COLOR_BTNHIGHLIGHT)));
    EXPECT_EQ(ColorToRGB(clGrayText), static_cast<TColor>(GetSysColor(COLOR_GRAYTEXT)));
    EXPECT_EQ(ColorToQColor(clYellow), QColor(255, 255, 0));
    TColor c = 0;
    EXPECT_TRUE(IdentToColor("clBtnFace", c));
    EXPECT_EQ(c, clBtnFace);
    EXPECT_FALSE(IdentToColor("clNoSuch", c));
}

} // namespace

namespace {

TEST(Fonts, ArialAndMsSansSerifGetAFaceWithArialsMetrics)
{
    TCanvas c;
    c.Font()->SetName("Arial");
    c.Font()->SetHeight(-13);
    c.Font()->SetStyle({TFontStyle::fsBold, TFontStyle::fsItalic});
    // The design side of the turning label: its caption and three blanks.
    EXPECT_EQ(c.TextWidth("Bezier Demo   "), 89);
    EXPECT_EQ(Gdi::QtFont(c.Handle()->Font).family(), "Liberation Sans");

    c.Font()->SetName("MS Sans Serif");
    c.Font()->SetStyle({});
    EXPECT_EQ(Gdi::QtFont(c.Handle()->Font).family(), "Liberation Sans");
    EXPECT_EQ(Gdi::QtFont(c.Handle()->Font).pixelSize(), 13) << "a negative height is pixels";
}

} // namespace
