// The canvas keeps the classic GDI's pixel rules on top of QPainter.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "platform/Canvas.h"
#include "platform/Colors.h"
#include "platform/Label.h"
#include "platform/PaintBox.h"
#include "platform/Panel.h"

#include "../support/NamedRows.h"

namespace {

using TestRows::PrintTo;

// Only pixels that differ from this count as painted, so a test that draws in this grey would seem
// to draw nothing. The alpha byte is FF because QImage::pixel returns opaque values for an RGB32
// image.
constexpr QRgb Background = 0xFFC0C0C0;

// A canvas drawing on a small image.
struct ImageCanvas
{
    // The order of these members matters: they are destroyed in reverse, canvas first, then
    // painter, then image, so the painter never outlives the image it draws on.
    QImage Image;
    QPainter Painter;
    TCanvas Canvas;

    // The fill has to come first, because a QImage made from a size and a format starts with
    // undefined pixels. The canvas then gets a painter that is already open on the image.
    explicit ImageCanvas(int Size = 40) : Image(Size, Size, QImage::Format_RGB32)
    {
        Image.fill(Background);
        Painter.begin(&Image);
        Canvas.Attach(&Painter);
    }
    // Closes the drawing in the reverse order of the constructor: the canvas lets go of the
    // painter before the painter ends. Nothing can be drawn after this, but the canvas still
    // answers for its state, as CanvasLine reads PenPos afterwards.
    QImage Finish()
    {
        Canvas.Detach();
        Painter.end();
        return Image;
    }
};

// Goes row by row from the top and left to right within a row. An empty result means that no pixel
// differs from Background.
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

// Draws on an image without clipping, so its cases must lie wholly within 40 by 40 pixels: both
// the count and the reads of the start and end pixels depend on it.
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
    // A line has one pixel for each step along its longer axis, and the end pixel is left out.
    // Steep goes from (20, 2) to (23, 30): max(3, 28) gives 28 pixels, one in each of the rows 2
    // to 29. A line with holes, doubled steps or a painted end would give another count.
    const int expected = std::max(std::abs(c.To.x() - c.From.x()), std::abs(c.To.y() - c.From.y()));
    EXPECT_EQ(static_cast<int>(PaintedPixels(img).size()), expected);
    // The pen moves to the end point although that pixel is left unpainted, so a next LineTo
    // starts there and paints it.
    EXPECT_EQ(ic.Canvas.PenPos(), c.To);
}

// Used by both line suites, so each line has to stay inside the 40 by 40 pixels. Several come in
// both directions, since the pixel left out changes sides with the direction: Steep leaves out
// (23, 30) and SteepUp leaves out (20, 2).
const LineCase kLines[] = {
    {"Horizontal", {5, 5}, {15, 5}}, {"Vertical", {5, 5}, {5, 20}},
    {"Leftward", {30, 8}, {10, 8}},  {"Upward", {7, 30}, {7, 4}},
    {"Diagonal", {3, 3}, {13, 13}},  {"DiagonalBack", {13, 13}, {3, 3}},
    {"Steep", {20, 2}, {23, 30}},    {"SteepUp", {23, 30}, {20, 2}},
    {"Shallow", {2, 30}, {37, 25}},  {"OnePixel", {9, 9}, {10, 9}},
};

// Lines that run beyond the 40 by 40 pixels drawn on.
const LineCase kClippedLines[] = {
    {"EntersFromTheLeft", {-10, 5}, {20, 17}},     {"LeavesAtTheBottom", {30, 30}, {34, 60}},
    {"CrossesEverything", {-15, -3}, {55, 44}},    {"EndsJustBeyondTheRight", {10, 10}, {40, 10}},
    {"StartsJustBeyondTheTop", {12, -1}, {4, 20}}, {"PassesOutside", {-20, -5}, {-2, 50}},
};

auto LineName = TestRows::CaseName;

// The clipped lines are kept out of this suite: their end points can lie outside the image, where
// there is no pixel to read, and fewer pixels than the full count would show.
INSTANTIATE_TEST_SUITE_P(Lines, CanvasLine, ::testing::ValuesIn(kLines), LineName);

// The navy pixels of Image inside Area, relative to Area; any other colour there but
// Empty is a failure.
std::vector<QPoint> NavyPixels(const QImage& Image, const QRect& Area, QRgb Empty)
{
    std::vector<QPoint> out;
    for (int y = Area.top(); y <= Area.bottom(); ++y) {
        for (int x = Area.left(); x <= Area.right(); ++x) {
            const QRgb p = Image.pixel(x, y);
            // Positions are stored relative to Area so that drawings at different offsets compare
            // equal: pixel (45, 45) in an area starting at (40, 40) and pixel (25, 25) in one
            // starting at (20, 20) both become (5, 5). The fixed scan order lets the lists be
            // compared directly.
            if (p == 0xFF000080u)
                out.emplace_back(x - Area.left(), y - Area.top());
            else if (p != Empty)
                ADD_FAILURE() << "pixel " << x << ", " << y << " is " << std::hex << p;
        }
    }
    return out;
}

// The 40 by 40 paint box DrawnOnSurface draws on, on its panel's surface.
const QRect kBoxArea(20, 20, 40, 40);

// The ways a paint box's canvas reaches its panel's surface.
enum class TSurfaceWay {
    Memory,              // outside painting: into the surface's memory where it can
    OwnPaint,            // while the box paints: on the painter it is given
    AnotherControlsPaint // while a sibling paints: on the surface's open painter
};

// The surface of an 80 by 80 panel after Draw drew on the canvas of a paint box at
// kBoxArea, one image for each way, in the order above. Failures name which.
std::vector<QImage> DrawnOnSurface(const std::function<void(TCanvas&)>& Draw)
{
    std::vector<QImage> out;
    for (const TSurfaceWay way :
         {TSurfaceWay::Memory, TSurfaceWay::OwnPaint, TSurfaceWay::AnotherControlsPaint}) {
        // A new panel for each way, so that no pixels of an earlier drawing remain. Without a
        // bevel its surface is plain face colour, which the callers rely on when they expect
        // nothing but that colour outside the box.
        TPanel panel(nullptr);
        panel.SetBevelOuter(TBevelCut::bvNone);
        panel.SetBounds(0, 0, 80, 80);
        auto* box = new TPaintBox(&panel);
        box->SetParent(&panel);
        box->SetBounds(kBoxArea.x(), kBoxArea.y(), kBoxArea.width(), kBoxArea.height());
        // The handler refers to Draw and to the local box. That holds because Update runs it
        // within this same pass of the loop, while both still exist.
        if (way == TSurfaceWay::OwnPaint)
            box->OnPaint = [&](TObject*) { Draw(*box->Canvas()); };
        if (way == TSurfaceWay::AnotherControlsPaint) {
            // Painted after the box, in the panel's corner.
            auto* sibling = new TPaintBox(&panel);
            sibling->SetParent(&panel);
            sibling->SetBounds(0, 0, 5, 5);
            // The sibling's handler draws on the box's canvas, not on its own. The result must
            // therefore land at the box's position and be clipped to the box, although another
            // control is being painted.
            sibling->OnPaint = [&](TObject*) { Draw(*box->Canvas()); };
        }
        // Runs the handlers set above. For the Memory way there are none, so this only paints the
        // panel; the drawing comes after it, when no control is painting, and goes on top of the
        // finished surface.
        panel.Update();
        if (way == TSurfaceWay::Memory)
            Draw(*box->Canvas());
        out.push_back(panel.SurfaceImage());
    }
    return out;
}

// Indexed by the position of an image in the result of DrawnOnSurface, so the order must stay that
// of TSurfaceWay and of the loop there.
const char* const kSurfaceWayNames[] = {"into memory", "in its own paint",
                                        "in another control's paint"};

class CanvasLineTargets : public ::testing::TestWithParam<LineCase>
{};

// The same line drawn into an image, onto a surface from outside painting and while the
// surface paints: the same pixels, clipped to the 40 by 40 pixels of each.
TEST_P(CanvasLineTargets, PaintTheSamePixelsWhereverTheyDraw)
{
    const LineCase& c = GetParam();
    auto draw = [&](TCanvas& Canvas, QPoint Offset) {
        Canvas.Pen()->SetColor(clNavy);
        Canvas.MoveTo(c.From.x() + Offset.x(), c.From.y() + Offset.y());
        Canvas.LineTo(c.To.x() + Offset.x(), c.To.y() + Offset.y());
    };
    // Drawn whole on a larger image, then cut out.
    ImageCanvas whole(120);
    // The offset of 40 keeps even the longest clipped lines whole: their coordinates run from -20
    // to 60, which becomes 20 to 100 on an image of 120. The reference is thus drawn without any
    // clipping, and cutting out the middle 40 by 40 pixels gives what a correct clip must leave.
    draw(whole.Canvas, QPoint(40, 40));
    const std::vector<QPoint> expected =
        NavyPixels(whole.Finish(), QRect(40, 40, 40, 40), Background);

    // Here the edge of the image does the clipping. StartsJustBeyondTheTop begins at row -1, so
    // its first visible pixel is in row 0, and PassesOutside stays left of column 0 and must leave
    // nothing.
    ImageCanvas small;
    draw(small.Canvas, QPoint(0, 0));
    EXPECT_EQ(NavyPixels(small.Finish(), QRect(0, 0, 40, 40), Background), expected) << "image";

    // The colour of the panel where nothing was drawn; it takes the place that Background has on
    // an image.
    const QRgb face = ColorToQColor(clBtnFace).rgb();
    const std::vector<QImage> surfaces = DrawnOnSurface([&](TCanvas& C) { draw(C, QPoint(0, 0)); });
    for (size_t i = 0; i < surfaces.size(); ++i) {
        EXPECT_EQ(NavyPixels(surfaces[i], kBoxArea, face), expected) << kSurfaceWayNames[i];
        // These four strips and the box together cover the 80 by 80 surface exactly: 1600 + 1600 +
        // 800 + 800 pixels around the 1600 of the box. A pixel that escapes the clip is therefore
        // found wherever it lands.
        for (const QRect& outside : {QRect(0, 0, 80, 20), QRect(0, 60, 80, 20),
                                     QRect(0, 20, 20, 40), QRect(60, 20, 20, 40)})
            EXPECT_TRUE(NavyPixels(surfaces[i], outside, face).empty())
                << "outside the box, " << kSurfaceWayNames[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, CanvasLineTargets, ::testing::ValuesIn(kLines), LineName);
INSTANTIATE_TEST_SUITE_P(Clipped, CanvasLineTargets, ::testing::ValuesIn(kClippedLines), LineName);

TEST(Canvas, EllipseCoversItsBoxWithoutTheRightAndBottomEdges)
{
    ImageCanvas ic;
    ic.Canvas.Pen()->SetColor(clRed);
    ic.Canvas.Brush()->SetColor(clWhite);
    ic.Canvas.Ellipse(10, 10, 15, 15); // a marker: (x - 2, y - 2) to (x + 2, y + 2) around 12
    const QImage img = ic.Finish();
    // The starting values lie beyond what a 40 by 40 image can hold, so the first painted pixel
    // replaces all four. If nothing were painted they would stay and the checks below would fail.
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

struct EllipseBoxCase
{
    const char* Name;
    QRect Box; // in the 40 by 40 pixels drawn on
};

class EllipseBox : public ::testing::TestWithParam<EllipseBoxCase>
{};

// Whatever the shape inside, the ellipse touches every side of its box, from (X1, Y1) up
// to but not including (X2, Y2), in an image and on a surface alike.
TEST_P(EllipseBox, TouchesEverySideOfItsBoxAndNothingBeyond)
{
    const QRect box = GetParam().Box;
    auto draw = [&](TCanvas& C) {
        C.Pen()->SetColor(clRed);
        C.Brush()->SetColor(clWhite);
        // QRect::right() and bottom() name the last pixel inside, while Ellipse takes the first
        // one beyond. Marker starts at 10 and is 5 wide, so right() is 14 and Ellipse gets 15.
        C.Ellipse(box.left(), box.top(), box.right() + 1, box.bottom() + 1);
    };
    // Unites the painted pixels into their bounding rectangle, relative to Area. It shows how far
    // the ellipse reaches but not its shape, and it is a null rectangle when nothing was painted.
    auto paintedBox = [](const QImage& Image, const QRect& Area, QRgb Empty) {
        QRect painted;
        for (int y = Area.top(); y <= Area.bottom(); ++y)
            for (int x = Area.left(); x <= Area.right(); ++x)
                if (Image.pixel(x, y) != Empty)
                    painted |= QRect(x - Area.left(), y - Area.top(), 1, 1);
        return painted;
    };
    ImageCanvas ic;
    draw(ic.Canvas);
    EXPECT_EQ(paintedBox(ic.Finish(), QRect(0, 0, 40, 40), Background), box) << "image";
    const QRgb face = ColorToQColor(clBtnFace).rgb();
    // The whole surface is searched, not just the paint box, so a stray pixel anywhere widens the
    // rectangle and fails. The shift by 20 is the position of kBoxArea on the panel.
    for (const QImage& surface : DrawnOnSurface(draw))
        EXPECT_EQ(paintedBox(surface, QRect(0, 0, 80, 80), face), box.translated(20, 20))
            << "surface";
}

INSTANTIATE_TEST_SUITE_P(Boxes, EllipseBox,
                         ::testing::Values(EllipseBoxCase{"Marker", {10, 10, 5, 5}},
                                           EllipseBoxCase{"FourByFour", {3, 30, 4, 4}},
                                           EllipseBoxCase{"Ball", {12, 6, 20, 20}},
                                           EllipseBoxCase{"Taller", {1, 2, 11, 12}},
                                           EllipseBoxCase{"Wider", {5, 25, 30, 7}}),
                         TestRows::CaseName);

// The pixels of Area row by row: '#' red, 'o' navy, '.' Empty, '?' anything else.
std::vector<std::string> MarkerRows(const QImage& Image, const QRect& Area, QRgb Empty)
{
    // The empty colour becomes '.' whatever it is, so a drawing on the grey image and one on the
    // panel's face can be compared as text.
    std::vector<std::string> rows;
    for (int y = Area.top(); y <= Area.bottom(); ++y) {
        std::string row;
        for (int x = Area.left(); x <= Area.right(); ++x) {
            const QRgb c = Image.pixel(x, y);
            row += c == 0xFFFF0000u ? '#' : c == 0xFF000080u ? 'o' : c == Empty ? '.' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

struct EllipseTargetCase
{
    const char* Name;
    QRect Box; // in the 40 by 40 pixels drawn on; may reach beyond them
    TBrushStyle Brush;
};

class CanvasEllipseTargets : public ::testing::TestWithParam<EllipseTargetCase>
{};

// The same ellipse drawn whole into an image, and onto a surface into its memory and
// through a painter: the same pixels, clipped to the 40 by 40 pixels of the paint box.
TEST_P(CanvasEllipseTargets, PaintTheSamePixelsWhereverTheyDraw)
{
    const EllipseTargetCase& c = GetParam();
    auto draw = [&](TCanvas& Canvas, QPoint Offset) {
        Canvas.Pen()->SetColor(clRed);
        Canvas.Brush()->SetColor(clNavy);
        Canvas.Brush()->SetStyle(c.Brush);
        const QRect b = c.Box.translated(Offset);
        Canvas.Ellipse(b.left(), b.top(), b.right() + 1, b.bottom() + 1);
    };
    ImageCanvas whole(120);
    // Box coordinates from the cases start at -7 or above and end at 52 or below, so at an offset
    // of 40 each ellipse lies whole within the 120 by 120 image.
    draw(whole.Canvas, QPoint(40, 40));
    const QImage wholeImage = whole.Finish();
    const QRgb face = ColorToQColor(clBtnFace).rgb();
    // The panel's 80 by 80 pixels, of which only the paint box's show the ellipse.
    std::vector<std::string> expected = MarkerRows(wholeImage, QRect(20, 20, 80, 80), Background);
    // The rows start 20 pixels before the paint box's origin, so the box takes up columns and rows
    // 20 to 59, as it does on the panel. MarkerOverTheLeftEdge spans columns -2 to 1, which are 18
    // to 21 here: 18 and 19 are blanked and 20 and 21 stay.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
            if (!kBoxArea.contains(x, y))
                expected[size_t(y)][size_t(x)] = '.';
    // The callback ignores the box's place on the panel: it draws in the box's own coordinates,
    // and the canvas has to add the shift of 20 and the clip.
    const std::vector<QImage> surfaces = DrawnOnSurface([&](TCanvas& C) { draw(C, QPoint(0, 0)); });
    for (size_t i = 0; i < surfaces.size(); ++i)
        EXPECT_EQ(MarkerRows(surfaces[i], QRect(0, 0, 80, 80), face), expected)
            << kSurfaceWayNames[i];
}

// The cases cut the ellipse at each edge, at two corners and along two edges at once.
// MarkerJustOutside begins at column 40, one past the last, so all its rows must come out empty.
INSTANTIATE_TEST_SUITE_P(
    Ellipses, CanvasEllipseTargets,
    ::testing::Values(
        EllipseTargetCase{"Marker", {10, 10, 4, 4}, TBrushStyle::bsSolid},
        EllipseTargetCase{"Ball", {12, 6, 11, 12}, TBrushStyle::bsSolid},
        EllipseTargetCase{"ClearBall", {12, 6, 11, 12}, TBrushStyle::bsClear},
        EllipseTargetCase{"MarkerOverTheLeftEdge", {-2, 10, 4, 4}, TBrushStyle::bsSolid},
        EllipseTargetCase{"MarkerOverTheRightEdge", {38, 10, 4, 4}, TBrushStyle::bsSolid},
        EllipseTargetCase{"MarkerOverTheTopEdge", {10, -2, 4, 4}, TBrushStyle::bsSolid},
        EllipseTargetCase{"MarkerOverTheBottomEdge", {10, 37, 4, 4}, TBrushStyle::bsSolid},
        EllipseTargetCase{"MarkerOnTheTopLeftCorner", {-1, -1, 4, 4}, TBrushStyle::bsSolid},
        EllipseTargetCase{"MarkerOnTheBottomRightCorner", {37, 37, 5, 5}, TBrushStyle::bsSolid},
        EllipseTargetCase{"MarkerJustOutside", {40, 10, 4, 4}, TBrushStyle::bsSolid},
        EllipseTargetCase{"LargerThanTheBox", {-6, -3, 52, 47}, TBrushStyle::bsSolid},
        EllipseTargetCase{"ClearOverTwoEdges", {-7, 20, 30, 33}, TBrushStyle::bsClear},
        EllipseTargetCase{"FlatOverTheRightEdge", {25, 30, 30, 3}, TBrushStyle::bsSolid}),
    TestRows::CaseName);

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
    // Holds the border of one empty pixel as well, so there are Height + 2 strings of Width + 2
    // characters. Box3x1 has three rows of five.
    std::vector<std::string> Rows;
};

// The box at (2, 3) with one pixel around it; the rows of that area.
std::vector<std::string> DrawnRows(int Width, int Height, TBrushStyle Brush)
{
    // The loops below start one pixel before the box and end one after it. The image limits the
    // size: a box 34 high ends at row 36 and its border at row 37, still within the 40 rows. A box
    // higher than 36 or wider than 37 would send the reads outside.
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

// Compares the full pattern, so a single pixel in the wrong place or colour fails.
TEST_P(CanvasEllipse, DrawsTheMidpointEllipseInscribedInItsBox)
{
    const EllipseCase& c = GetParam();
    EXPECT_EQ(DrawnRows(c.Width, c.Height, TBrushStyle::bsSolid), c.Rows);
}

TEST_P(CanvasEllipse, AClearBrushLeavesTheInsideAndDrawsTheSameOutline)
{
    const EllipseCase& c = GetParam();
    // The expected outline is the solid pattern with each inside pixel emptied, so both tests
    // share one table: ".#oo#." becomes ".#..#.".
    std::vector<std::string> outline = c.Rows;
    for (std::string& row : outline)
        std::replace(row.begin(), row.end(), 'o', '.');
    EXPECT_EQ(DrawnRows(c.Width, c.Height, TBrushStyle::bsClear), outline);
}

// Boxes only one or two pixels wide or high are all outline, because the opposite sides meet and
// leave no inside: Box2x2 is four pen pixels and Box3x1 is one row of three.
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
    TestRows::CaseName);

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
            // Remembers which columns have held a pen pixel in some row. It leaves out the border,
            // hence the shift by one between x and the index.
            std::vector<bool> column(size_t(w), false);
            for (size_t y = 1; y + 1 < rows.size(); ++y) {
                const std::string& r = rows[y];
                ASSERT_EQ(r.front(), '.');
                ASSERT_EQ(r.back(), '.');
                ASSERT_NE(r.find('#'), std::string::npos) << "row " << y;
                // Both searches succeed because the row is known by now to contain a '#'. What
                // lies between the two positions may hold pen or brush but no gap.
                const size_t first = r.find_first_not_of('.'), last = r.find_last_not_of('.');
                ASSERT_EQ(r.substr(first, last - first + 1).find('.'), std::string::npos)
                    << "row " << y << " is one run: " << r;
                ASSERT_EQ(r, std::string(r.rbegin(), r.rend())) << "mirrored left to right";
                ASSERT_EQ(r, rows[rows.size() - 1 - y]) << "mirrored top to bottom";
                for (size_t x = 1; x + 1 < r.size(); ++x)
                    column[x - 1] = column[x - 1] || r[x] == '#';
                // Within the top right quarter no two rows of outline lie side by side.
                if (y <= size_t(h - 1) / 2) {
                    // Starting at the middle column and stopping at the middle row leaves out the
                    // places where mirrored halves meet. In a 2 by 2 box they form a solid block
                    // of pen, which is correct there, and neither loop reaches it. In the 4 by 4
                    // box only rows 1 and 2 are compared, at columns 3 and 4.
                    const std::string& next = rows[y + 1];
                    for (size_t x = 1 + size_t(w) / 2; x + 2 < r.size(); ++x)
                        ASSERT_FALSE(r[x] == '#' && r[x + 1] == '#' && next[x] == '#' &&
                                     next[x + 1] == '#')
                            << "a thin outline, rows " << y << " and " << y + 1 << " at " << x;
                }
                if (w == h) {
                    // Swapping row and column must give the same character, which works only for a
                    // square, where the rows are as long as they are many.
                    for (size_t x = 0; x < r.size(); ++x)
                        ASSERT_EQ(r[x], rows[x][y]) << "turned";
                }
            }
            // Each row was already required to hold a pen pixel; this asks the same of each
            // column, so the outline reaches the left and right sides too.
            ASSERT_EQ(std::count(column.begin(), column.end(), false), 0);
        }
    }
}

TEST(Canvas, OpaqueTextFillsItsCellAndClearTextDoesNot)
{
    for (bool opaque : {true, false}) {
        SCOPED_TRACE(opaque ? "opaque" : "clear");
        // A new image for each round, so the filled cell of the opaque round cannot show in the
        // clear one.
        ImageCanvas ic;
        ic.Canvas.Font()->SetName("Arial");
        ic.Canvas.Font()->SetHeight(-13);
        ic.Canvas.Brush()->SetColor(clWhite);
        ic.Canvas.Brush()->SetStyle(opaque ? TBrushStyle::bsSolid : TBrushStyle::bsClear);
        // The measured size is what the drawing is held to: the text must fill or stay within
        // exactly the cell that TextWidth and TextHeight announce.
        const int w = ic.Canvas.TextWidth("ii");
        const int h = ic.Canvas.TextHeight("ii");
        ic.Canvas.TextOut(2, 2, "ii");
        const QImage img = ic.Finish();
        const QRect cell(2, 2, w, h);
        QRect painted;
        for (QPoint p : PaintedPixels(img))
            painted |= QRect(p, QSize(1, 1));
        if (opaque)
            EXPECT_EQ(painted, cell) << "the whole cell and nothing else";
        else
            EXPECT_TRUE(cell.contains(painted)) << "the ink stays in the cell";
        // The corner of the cell holds no ink.
        EXPECT_EQ(img.pixel(2 + w - 1, 2), opaque ? 0xFFFFFFFFu : Background);
        EXPECT_EQ(img.pixel(2 + w, 2 + h), Background) << "outside the cell";
        // Drawing text moves the pen to the right by the width of the text and leaves it at the
        // top of the cell, ready for more text on the same line.
        EXPECT_EQ(ic.Canvas.PenPos(), QPoint(2 + w, 2));
    }
}

TEST(Canvas, TextTakesTheDeviceContextsColourUntilItChanges)
{
    ImageCanvas ic;
    ic.Canvas.Font()->SetName("Arial");
    ic.Canvas.Font()->SetHeight(-16);
    ic.Canvas.Font()->SetColor(clBlack);
    ic.Canvas.Brush()->SetStyle(TBrushStyle::bsClear);
    // SetTextColor returns the colour it replaces. Black shows that the font's colour had already
    // reached the device context, so the blue really overrides it.
    EXPECT_EQ(SetTextColor(ic.Canvas.Handle(), RGB(0, 0, 255)), RGB(0, 0, 0)) << "the font's";
    // Drawn twice, because the colour has to last beyond the first call; a canvas that put the
    // font's colour back after drawing would make the second text black.
    ic.Canvas.TextOut(2, 2, "WW");
    ic.Canvas.TextOut(2, 20, "WW");
    const QImage img = ic.Finish();
    for (const int top : {2, 20}) {
        SCOPED_TRACE(top);
        int blue = 0, black = 0;
        // The two bands are rows 2 to 19 and 20 to 37, which meet without overlapping, so each
        // text is counted on its own.
        for (int y = top; y < top + 18; ++y) {
            for (int x = 0; x < 40; ++x) {
                // Only pixels of the pure colour count. Smoothed edges blend with the background
                // and match neither value, which is why a minimum is asked for and not an exact
                // number.
                blue += img.pixel(x, y) == 0xFF0000FFu;
                black += img.pixel(x, y) == 0xFF000000u;
            }
        }
        EXPECT_GT(blue, 10);
        EXPECT_EQ(black, 0);
    }
}

TEST(Canvas, WithoutAFontTextMeasuresNothingAndDrawsNothing)
{
    // Switched on before the canvas exists, so that it can have no font from earlier, and off
    // again before the results are checked, so that the tests that follow get fonts as usual.
    Gdi::SetFontCreationFails(true);
    ImageCanvas ic;
    ic.Canvas.Font()->SetName("Arial");
    ic.Canvas.Brush()->SetColor(clWhite);
    const int w = ic.Canvas.TextWidth("text");
    const int h = ic.Canvas.TextHeight("text");
    ic.Canvas.TextOut(2, 2, "text");
    Gdi::SetFontCreationFails(false);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_TRUE(PaintedPixels(ic.Finish()).empty());
}

struct TurnedCellCase
{
    const char* Name;
    // In tenths of a degree: 900 is a quarter turn.
    int16_t Escapement;
    // The cell of a W by H text at (30, 30) turned counter-clockwise about that point.
    QRect (*Cell)(int W, int H);
};

class OpaqueTurnedText : public ::testing::TestWithParam<TurnedCellCase>
{};

TEST_P(OpaqueTurnedText, FillsItsTurnedCell)
{
    ImageCanvas ic(60);
    ic.Canvas.Font()->SetName("Arial");
    ic.Canvas.Font()->SetHeight(-13);
    ic.Canvas.Brush()->SetColor(clWhite);
    // Copies the record of the canvas's own font and changes only the angle, so that the turned
    // font matches it in everything else.
    LOGFONT lf;
    ASSERT_EQ(GetObject(ic.Canvas.Font()->Handle(), sizeof lf, &lf), int(sizeof lf));
    lf.lfEscapement = GetParam().Escapement;
    HFONT turned = CreateFontIndirect(lf);
    HFONT previous = SelectObject(ic.Canvas.Handle(), turned);
    const int w = ic.Canvas.TextWidth("ii");
    const int h = ic.Canvas.TextHeight("ii");
    ic.Canvas.TextOut(30, 30, "ii");
    // The earlier font has to go back first, since DeleteObject refuses a font that is still
    // selected.
    SelectObject(ic.Canvas.Handle(), previous);
    DeleteObject(turned);
    QRect painted;
    for (QPoint p : PaintedPixels(ic.Finish()))
        painted |= QRect(p, QSize(1, 1));
    // The measurements are those of the upright text even while the turned font is selected, so
    // the case's function does the turning. For a text of 10 by 15, Up gives a cell from (30, 20)
    // that is 15 wide and 10 high.
    EXPECT_EQ(painted, GetParam().Cell(w, h));
}

INSTANTIATE_TEST_SUITE_P(
    Angles, OpaqueTurnedText,
    ::testing::Values(
        TurnedCellCase{"Upright", 0, [](int W, int H) { return QRect(30, 30, W, H); }},
        TurnedCellCase{"Up", 900, [](int W, int H) { return QRect(30, 30 - W, H, W); }},
        TurnedCellCase{"UpsideDown", 1800,
                       [](int W, int H) { return QRect(30 - W, 30 - H, W, H); }},
        TurnedCellCase{"Down", 2700, [](int W, int H) { return QRect(30 - H, 30, H, W); }}),
    TestRows::CaseName);

TEST(Canvas, PolygonFillsWithTheBrushAndOutlinesThroughEveryCorner)
{
    // The plate of a turned label: a turned rectangle, corners in order.
    const std::vector<QPoint> corners = {{5, 20}, {20, 5}, {34, 19}, {19, 34}};
    for (const bool filled : {true, false}) {
        SCOPED_TRACE(filled ? "solid brush" : "clear brush");
        ImageCanvas ic;
        ic.Canvas.Pen()->SetColor(clBlack);
        ic.Canvas.Brush()->SetColor(clWhite);
        ic.Canvas.Brush()->SetStyle(filled ? TBrushStyle::bsSolid : TBrushStyle::bsClear);
        ic.Canvas.Polygon(corners);
        const QImage img = ic.Finish();
        QRect painted;
        for (QPoint p : PaintedPixels(img))
            painted |= QRect(p, QSize(1, 1));
        // Unlike Ellipse, Polygon includes its furthest points: corners at 5 and 34 give a painted
        // area from 5 up to and including 34.
        EXPECT_EQ(painted, QRect(QPoint(5, 5), QPoint(34, 34))) << "corners included";
        for (QPoint c : corners)
            EXPECT_EQ(img.pixel(c), 0xFF000000u) << "corner " << c.x() << ", " << c.y();
        // The first edge runs from (5, 20) to (20, 5), where x + y is 25, and 12 + 13 lies on it.
        // At (6, 6) the sum is 12, so that point is outside, although within the bounding
        // rectangle.
        EXPECT_EQ(img.pixel(12, 13), 0xFF000000u) << "on the first edge";
        EXPECT_EQ(img.pixel(20, 20), filled ? 0xFFFFFFFFu : Background) << "inside";
        EXPECT_EQ(img.pixel(6, 6), Background) << "outside";
    }
}

TEST(Colors, SystemColoursResolveThroughOneTable)
{
    // Red is in the lowest byte, the reverse of a QRgb: clRed is 0x0000FF here and 0xFFFF0000 as a
    // pixel. Navy has its 0x80 in the highest of the three bytes, which is blue.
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

TEST(Colors, TheProgramsColoursHaveTheirClassicValues)
{
    // 0x00BBGGRR, and system colours as the negative of their index plus one.
    const struct
    {
        const char* Name;
        TColor Value;
        TColor Expected;
        // What the colour resolves to. It equals Value for plain colours; for a system colour
        // Value is negative and this comes from the system table. clBtnFace is -(15 + 1) = -16 and
        // reads entry 15.
        COLORREF Rgb;
    } rows[] = {
        {"clBlack", clBlack, 0x000000, 0x000000},
        {"clRed", clRed, 0x0000FF, 0x0000FF},
        {"clYellow", clYellow, 0x00FFFF, 0x00FFFF},
        {"clNavy", clNavy, 0x800000, 0x800000},
        {"clGray", clGray, 0x808080, 0x808080},
        {"clWhite", clWhite, 0xFFFFFF, 0xFFFFFF},
        {"clBtnFace", clBtnFace, -16, GetSysColor(15)},
        {"clGrayText", clGrayText, -18, GetSysColor(17)},
        {"clBtnHighlight", clBtnHighlight, -21, GetSysColor(20)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(row.Value, row.Expected);
        EXPECT_EQ(ColorToRGB(row.Value), static_cast<TColor>(row.Rgb));
        TColor named = 0;
        EXPECT_TRUE(IdentToColor(row.Name, named));
        EXPECT_EQ(named, row.Expected);
    }
    // Ties the bare indices in the table to their names, so a changed constant stops the build.
    static_assert(COLOR_BTNFACE == 15 && COLOR_GRAYTEXT == 17 && COLOR_BTNHIGHLIGHT == 20);
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), RGB(255, 255, 255)) << "white highlights";
    EXPECT_EQ(GetSysColor(COLOR_GRAYTEXT), RGB(128, 128, 128)) << "grey disabled text";
}

} // namespace

namespace {

TEST(Fonts, ArialAndMsSansSerifGetAFaceWithArialsMetrics)
{
    // No painter is attached: measuring text and choosing a face work without anything to draw on.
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

namespace {

struct FontChangeCase
{
    const char* Name;
    // Called with steps 1 to 4. Each step has to leave the font different from the step before,
    // otherwise nothing is replaced and the test shows nothing.
    void (*Change)(TFont& Font, int Step);
};

class FontChanges : public ::testing::TestWithParam<FontChangeCase>
{};

TEST_P(FontChanges, FreeTheFontTheyReplace)
{
    const auto change = GetParam().Change;
    {
        SCOPED_TRACE("a font on its own");
        TFont font;
        // Asking for the handle creates the font, so the count taken next already includes it.
        font.Handle();
        const int fonts = Gdi::LiveFontCount();
        for (int step = 1; step <= 4; ++step) {
            change(font, step);
            // The handle asked for after a change belongs to the replacement font. One font has
            // come, so the count stays level only if the old one has gone; a leak would raise it
            // by one at each step.
            ASSERT_NE(font.Handle(), nullptr);
            EXPECT_EQ(Gdi::LiveFontCount(), fonts) << "after change " << step;
        }
    }
    {
        SCOPED_TRACE("the font selected into a canvas");
        TCanvas canvas;
        // Measuring makes the canvas take up its font, both here for the starting count and after
        // each change below. The replaced font must then have been released by the canvas as well
        // as by the TFont.
        canvas.TextWidth("x");
        const int fonts = Gdi::LiveFontCount();
        for (int step = 1; step <= 4; ++step) {
            change(*canvas.Font(), step);
            canvas.TextWidth("x");
            EXPECT_EQ(Gdi::LiveFontCount(), fonts) << "after change " << step;
        }
    }
    {
        SCOPED_TRACE("a label following its parent's font");
        TPanel panel(nullptr);
        auto* label = new TLabel(&panel);
        label->SetParent(&panel);
        label->SetCaption("Fonts");
        const int fonts = Gdi::LiveFontCount();
        for (int step = 1; step <= 4; ++step) {
            // Only the panel's font is changed. The label has to follow it and still count as
            // using its parent's font, without leaving its own former font behind.
            change(*panel.Font(), step);
            ASSERT_TRUE(label->ParentFont());
            EXPECT_EQ(Gdi::LiveFontCount(), fonts) << "after change " << step;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FontChanges,
    ::testing::Values(
        FontChangeCase{"Height", [](TFont& F, int Step) { F.SetHeight(-10 - Step); }},
        FontChangeCase{"Name",
                       [](TFont& F, int Step) { F.SetName(Step % 2 ? "Courier New" : "Arial"); }},
        FontChangeCase{"Style",
                       [](TFont& F, int Step) {
                           F.SetStyle(Step % 2 ? TFontStyles{TFontStyle::fsBold} : TFontStyles{});
                       }},
        FontChangeCase{"Color", [](TFont& F, int Step) { F.SetColor(Step % 2 ? clRed : clBlue); }},
        FontChangeCase{"Assign",
                       [](TFont& F, int Step) {
                           // The temporary font ends with the call, so only what Assign copied may
                           // live on, and nothing of the temporary may remain in the count.
                           TFont other;
                           other.SetName("Arial");
                           other.SetHeight(-10 - Step);
                           F.Assign(other);
                       }}),
    TestRows::CaseName);

struct ExtentCase
{
    const char* Name;
    void (*Differ)(TFont& Font); // makes the second font unlike the first
};

class TextExtents : public ::testing::TestWithParam<ExtentCase>
{};

TEST_P(TextExtents, AreTheirOwnFontsForTheSameText)
{
    TCanvas first, second;
    for (TCanvas* c : {&first, &second}) {
        c->Font()->SetName("Arial");
        c->Font()->SetHeight(-13);
    }
    GetParam().Differ(*second.Font());
    // Text of its own, so that no earlier measurement answers for it.
    const std::string text = std::string("Wide text ") + GetParam().Name;
    // Works out the expected size straight from Qt's metrics for the font selected in the canvas,
    // independently of TextWidth and TextHeight.
    auto measured = [&](TCanvas& C) {
        const QFontMetrics fm(Gdi::QtFont(C.Handle()->Font));
        return QSize(fm.horizontalAdvance(QString::fromLatin1(text.c_str())),
                     fm.ascent() + fm.descent());
    };
    const QSize firstExtent = measured(first);
    const QSize secondExtent = measured(second);
    // If both fonts gave the same size, mixing them up would go unnoticed, so the test stops here.
    ASSERT_NE(firstExtent, secondExtent) << "the fonts measure alike";
    // The two canvases take turns with the same text. A remembered size that was looked up by the
    // text alone would give the second canvas the size of the first, and the second round checks
    // that repeated answers stay apart too.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first measurement" : "measured again");
        EXPECT_EQ(QSize(first.TextWidth(text), first.TextHeight(text)), firstExtent);
        EXPECT_EQ(QSize(second.TextWidth(text), second.TextHeight(text)), secondExtent);
    }
    // One canvas given the other font measures in it from then on.
    first.SetFont(*second.Font());
    EXPECT_EQ(QSize(first.TextWidth(text), first.TextHeight(text)), secondExtent);
}

// Each case differs from Arial at -13 in one property. CellHeight changes only the sign: a
// positive height is that of the whole cell, a negative one that of the characters, so 13 and -13
// are different sizes.
INSTANTIATE_TEST_SUITE_P(
    Fonts, TextExtents,
    ::testing::Values(ExtentCase{"Face", [](TFont& F) { F.SetName("Courier New"); }},
                      ExtentCase{"CharacterHeight", [](TFont& F) { F.SetHeight(-20); }},
                      ExtentCase{"CellHeight", [](TFont& F) { F.SetHeight(13); }},
                      ExtentCase{"Bold", [](TFont& F) { F.SetStyle({TFontStyle::fsBold}); }}),
    TestRows::CaseName);

TEST(GdiFonts, ASelectedFontIsDeletedOnlyOnceItIsSelectedNoMore)
{
    TCanvas canvas;
    canvas.Font()->SetName("Arial");
    LOGFONT lf;
    // GetObject returns the number of bytes it copied: as many as were asked for, up to the size
    // of the record. The second call fills lf completely, which the turned font below needs.
    EXPECT_EQ(GetObject(canvas.Font()->Handle(), 4, &lf), 4) << "as much as asked for";
    EXPECT_EQ(GetObject(canvas.Font()->Handle(), 100, &lf), 50) << "the whole record";
    EXPECT_EQ(GetObject(nullptr, sizeof lf, &lf), 0);
    // Taken after the canvas's font has been created, so the turned font is the only one that
    // changes the count.
    const int fonts = Gdi::LiveFontCount();
    lf.lfEscapement = 450;
    HFONT turned = CreateFontIndirect(lf);
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(Gdi::LiveFontCount(), fonts + 1);
    HFONT previous = SelectObject(canvas.Handle(), turned);
    EXPECT_EQ(previous, canvas.Font()->Handle());

    // A refused deletion must leave the font whole: the count does not drop, and the next lines
    // can still read its angle, 450 tenths or 45 degrees, through the device context.
    EXPECT_FALSE(DeleteObject(turned)) << "still selected";
    EXPECT_EQ(Gdi::LiveFontCount(), fonts + 1);
    EXPECT_EQ(Gdi::EscapementDegrees(canvas.Handle()->Font), 45.0);
    // Selecting the earlier font hands back the turned one, which is now free, so the same
    // DeleteObject call succeeds.
    EXPECT_EQ(SelectObject(canvas.Handle(), previous), turned);
    EXPECT_TRUE(DeleteObject(turned));
    EXPECT_EQ(Gdi::LiveFontCount(), fonts);
}

TEST(TextExtents, OfATurnedFontAreThoseOfTheUnturnedText)
{
    TCanvas canvas;
    canvas.Font()->SetName("Arial");
    canvas.Font()->SetHeight(-13);
    const std::string text = "Turned text";
    const QFontMetrics fm(Gdi::QtFont(canvas.Font()->Handle()));
    const QSize upright(fm.horizontalAdvance(QString::fromLatin1(text.c_str())),
                        fm.ascent() + fm.descent());
    LOGFONT lf;
    ASSERT_EQ(GetObject(canvas.Font()->Handle(), sizeof lf, &lf), int(sizeof lf));
    // A quarter turn would swap width and height if the size were taken from the turned shape, so
    // a mistake shows clearly.
    lf.lfEscapement = 900;
    HFONT turned = CreateFontIndirect(lf);
    HFONT previous = SelectObject(canvas.Handle(), turned);
    EXPECT_EQ(QSize(canvas.TextWidth(text), canvas.TextHeight(text)), upright) << "turned";
    SelectObject(canvas.Handle(), previous);
    EXPECT_TRUE(DeleteObject(turned));
    // Measured again once the turned font is gone, to show that the canvas is back on its own
    // font.
    EXPECT_EQ(QSize(canvas.TextWidth(text), canvas.TextHeight(text)), upright) << "upright";
}

} // namespace
