// The image control and the bouncing image: defaults, sizing to the picture, drawing,
// and reading a picture from a form description. The motion both bouncing classes
// share is tested with the ball.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QRect>

#include "Pictures.h"
#include "components/BouncImg.h"
#include "platform/FormReader.h"
#include "platform/Image.h"
#include "platform/Panel.h"
#include "platform/Random.h"
#include "platform/Timer.h"

#include "../support/TimerTesting.h"

namespace {

// ---- a small bitmap -------------------------------------------------------------------

constexpr int kPictureWidth = 50;
// Rows of an 8-bit BMP are padded to four bytes, so a 50-pixel row takes 52 bytes in the file; a
// reader that ignored the padding would shear the picture.
constexpr int kPictureHeight = 32;

// A pattern that changes from every pixel to its neighbours, so a shifted or scaled
// drawing shows.
int PaletteIndex(int X, int Y)
{
    // A step right adds 3, a step down 5, and the diagonals 8 or 2; none is a multiple of 29, so
    // the index differs between touching pixels. For X and Y from 0 up it stays within 0 to 28.
    return (X * 3 + Y * 5) % 29;
}

// Index must stay within 0 to 31 so that Index * 8 fits a channel. Red alone tells the indices
// apart; blue wraps, as 7 * 40 = 280 becomes 24.
QRgb PaletteColour(int Index)
{
    return qRgb(Index * 8, 255 - Index * 8, (Index * 40) & 0xFF);
}

QRgb PicturePixel(int X, int Y)
{
    return PaletteColour(PaletteIndex(X, Y));
}

// An uncompressed 8-bit bitmap file with a 256-entry palette, made as the program's own
// pictures are.
std::vector<uint8_t> MakeBmp(int Width, int Height)
{
    // Thirty-two entries cover the indices 0 to 28 that PaletteIndex yields.
    std::vector<uint32_t> palette;
    for (int i = 0; i < 32; ++i) {
        // qRgb sets the alpha byte to 0xFF, which the mask strips so that just red, green and blue
        // go into the palette.
        const QRgb c = PaletteColour(i);
        palette.push_back(static_cast<uint32_t>(c) & 0xFFFFFFu);
    }
    // Rows run from y = 0 down, pixel (x, y) landing at y * Width + x.
    std::vector<uint8_t> indices;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x)
            indices.push_back(static_cast<uint8_t>(PaletteIndex(x, y)));
    }
    return Pictures::Bitmap8(Width, Height, palette, indices);
}

// Fills the bitmap the image already holds instead of assigning a new picture, so AutoSize has to
// react to a change inside it. A failed ASSERT here leaves just this helper; the calling test goes
// on.
void LoadPicture(TImage& Image)
{
    const std::vector<uint8_t> bmp = MakeBmp(kPictureWidth, kPictureHeight);
    ASSERT_TRUE(Image.Picture()->Bitmap()->LoadFromBmpFile(bmp));
}

// Picture.Data as a form description records it: the graphic's class name, the file's
// length, the file.
std::string PictureDataHex()
{
    return Pictures::FormData(MakeBmp(kPictureWidth, kPictureHeight), "TBitmap", "      ");
}

// The caller owns the panel, and controls made with it as owner go with it.
std::unique_ptr<TPanel> MakePanel(int Width, int Height)
{
    auto panel = std::make_unique<TPanel>(nullptr);
    panel->SetBounds(0, 0, Width, Height);
    panel->SetBevelOuter(TBevelCut::bvNone);
    return panel;
}

// Keeps the order in which GetPublished lists the properties, so comparing the result checks order
// as well as content.
std::vector<std::string> PublishedNames(TPersistent& Instance)
{
    TPropList list;
    Instance.GetPublished(list);
    std::vector<std::string> names;
    for (const TPropInfo& p : list)
        names.push_back(p.Name);
    return names;
}

const std::vector<std::string> kImageProperties = {
    "Name",      "Tag",         "Left",           "Top",        "Width",      "Height",
    "Cursor",    "Hint",        "Align",          "AutoSize",   "Center",     "DragCursor",
    "DragMode",  "Enabled",     "ParentShowHint", "Picture",    "PopupMenu",  "ShowHint",
    "Stretch",   "Visible",     "OnClick",        "OnDblClick", "OnDragDrop", "OnDragOver",
    "OnEndDrag", "OnMouseDown", "OnMouseMove",    "OnMouseUp"};

// Compares the surface with the picture drawn by Map (surface point to picture point,
// or nothing where the picture does not show) inside Control, and with the background
// everywhere else.
template <class F>
void ExpectDrawn(const QImage& Surface, const QImage& Background, const QRect& Control, F Map)
{
    // Counts the wrong pixels but reports just the first three, since a shifted drawing could fail
    // thousands of times. The increment runs on a mismatch alone, because && stops before it
    // otherwise.
    int wrong = 0;
    for (int y = 0; y < Surface.height(); ++y) {
        for (int x = 0; x < Surface.width(); ++x) {
            // Starts from the background, so a point inside Control that Map sends off the picture
            // must show the panel: centred by 10, the control's corner maps to (-10, -10).
            QRgb want = Background.pixel(x, y);
            if (Control.contains(x, y)) {
                const QPoint p = Map(QPoint(x, y) - Control.topLeft());
                if (p.x() >= 0 && p.y() >= 0 && p.x() < kPictureWidth && p.y() < kPictureHeight)
                    want = PicturePixel(p.x(), p.y());
            }
            if (Surface.pixel(x, y) != want && ++wrong <= 3)
                ADD_FAILURE() << "pixel " << x << ", " << y;
        }
    }
    EXPECT_EQ(wrong, 0);
}

// ---- the image control ----------------------------------------------------------------

TEST(Image, NewImageIsEmpty105By105ShownAsIs)
{
    TImage image(nullptr);

    EXPECT_EQ(image.BoundsRect(), QRect(0, 0, 105, 105));
    EXPECT_TRUE(image.Picture()->Bitmap()->Empty());
    EXPECT_EQ(image.Picture()->Width(), 0);
    EXPECT_FALSE(image.AutoSize());
    EXPECT_FALSE(image.Stretch());
    EXPECT_FALSE(image.Center());
    EXPECT_EQ(image.Align(), TAlign::alNone);
    EXPECT_EQ(PublishedNames(image), kImageProperties);
}

TEST(Image, AutoSizeFitsTheControlToEachPicture)
{
    // The 60 x 70 start differs from the picture in both directions. The last two rows flip
    // AutoSize after loading: switching it on must fit at once, and switching it off must not
    // bring the old size back.
    const struct
    {
        const char* Name;
        bool AutoSizeBefore; // while the picture is assigned
        bool AutoSizeAfter;
        QRect Expected;
    } rows[] = {
        {"on: takes the picture's size", true, true, QRect(13, 17, 50, 32)},
        {"off: keeps its bounds", false, false, QRect(13, 17, 60, 70)},
        {"switched on later: fits the picture it holds", false, true, QRect(13, 17, 50, 32)},
        {"switched off later: keeps the fitted size", true, false, QRect(13, 17, 50, 32)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        TImage image(nullptr);
        image.SetBounds(13, 17, 60, 70);
        image.SetAutoSize(row.AutoSizeBefore);

        LoadPicture(image);
        image.SetAutoSize(row.AutoSizeAfter);

        EXPECT_EQ(image.BoundsRect(), row.Expected);
    }
}

TEST(Image, DrawsThePictureAtItsTopLeftUnlessCentredOrStretched)
{
    const struct
    {
        const char* Name;
        QSize Size;
        bool Center, Stretch;
        // Takes a point relative to the control's top-left. Centring 50 x 32 in 70 x 52 leaves
        // margins of (70 - 50) / 2 = 10 and (52 - 32) / 2 = 10; at 100 x 64, halving sends the
        // last point (99, 63) to (49, 31).
        QPoint (*Map)(QPoint);
    } rows[] = {
        {"natural size", QSize(70, 52), false, false, [](QPoint p) { return p; }},
        {"cut off at the control's edges", QSize(30, 20), false, false, [](QPoint p) { return p; }},
        {"centred", QSize(70, 52), true, false, [](QPoint p) { return p - QPoint(10, 10); }},
        {"stretched to twice the size", QSize(100, 64), false, true,
         [](QPoint p) { return QPoint(p.x() / 2, p.y() / 2); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        auto panel = MakePanel(160, 120);
        // Painted before the image exists, so the snapshot holds the bare panel to compare
        // against.
        panel->Update();
        const QImage background = panel->SurfaceImage();
        auto* image = new TImage(panel.get());
        image->SetParent(panel.get());
        image->SetBounds(12, 7, row.Size.width(), row.Size.height());
        image->SetCenter(row.Center);
        image->SetStretch(row.Stretch);
        LoadPicture(*image);

        panel->Update();

        ExpectDrawn(panel->SurfaceImage(), background, image->BoundsRect(), row.Map);
    }
}

// ---- the bouncing image ---------------------------------------------------------------

class BouncingImage : public ::testing::Test
{
protected:
    // Runs even after a failed ASSERT, so a scripted random source cannot leak into later tests.
    ~BouncingImage() override { SetRandomSource({}); }
};

TEST_F(BouncingImage, NewImageKeepsTheImageDefaultsAndStartsMoving)
{
    TImage plain(nullptr);
    TBouncingImage image(nullptr);

    EXPECT_EQ(image.BoundsRect(), plain.BoundsRect());
    EXPECT_TRUE(image.Picture()->Bitmap()->Empty());
    EXPECT_TRUE(image.AutoSize());
    EXPECT_FALSE(image.Stretch());
    EXPECT_FALSE(image.Center());
    EXPECT_EQ(image.Align(), TAlign::alNone);
    EXPECT_GE(image.StepX(), 1);
    EXPECT_LE(image.StepX(), 10);
    EXPECT_GE(image.StepY(), 1);
    EXPECT_LE(image.StepY(), 10);
    EXPECT_TRUE(image.Continuous());
    const auto timers = OwnedTimers(image);
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0]->Interval(), 10);
    EXPECT_TRUE(timers[0]->Running());

    std::vector<std::string> names = kImageProperties;
    names.push_back("Continuous");
    EXPECT_EQ(PublishedNames(image), names);
}

TEST_F(BouncingImage, BouncesWithTheSizeItHasAfterThePictureArrives)
{
    const struct
    {
        const char* Name;
        bool AutoSize;
        int Width;
    } rows[] = {
        {"auto-sized to the picture", true, kPictureWidth},
        {"AutoSize switched off first", false, 105},
    };
    constexpr int client = 200;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        SetRandomSource([](int) { return 9; }); // steps of 10 at construction and bounce
        auto panel = MakePanel(client, client);
        auto* image = new TBouncingImage(panel.get());
        image->SetParent(panel.get());
        image->SetAutoSize(row.AutoSize);
        // Placed one step short of touching: 200 - 50 - 10 = 140 with the picture's width, or 200
        // - 105 - 10 = 85 without it. Bouncing with the initial width of 105 at 140 would reverse
        // on the first tick, as 140 + 105 + 10 passes 200.
        image->SetBounds(client - row.Width - 10, 10, 105, 105);

        LoadPicture(*image);
        EXPECT_EQ(image->Width(), row.Width);
        EXPECT_EQ(image->Left(), client - row.Width - 10);

        // The right edge reaches the parent's exactly, then bounces.
        TTimer* timer = OwnedTimers(*image).at(0);
        timer->Tick();
        EXPECT_EQ(image->Left(), client - row.Width);
        // Another step would put the edge at 210, so the image stays put and takes a new step of
        // -(9 + 1).
        timer->Tick();
        EXPECT_EQ(image->Left(), client - row.Width);
        EXPECT_EQ(image->StepX(), -10);
    }
}

TEST_F(BouncingImage, DescriptionGivesItsPictureAndSize)
{
    // The reader looks classes up by name, so registration has to come before the description is
    // read.
    RegisterComponentClass<TBouncingImage>("TBouncingImage");
    auto host = MakePanel(300, 80);
    // The recorded 10 x 10 differs from the picture, so the final 50 x 32 shows that AutoSize
    // acted when Picture.Data came in.
    const std::string text = "object Host: TPanel\n"
                             "  object BouncingImage1: TBouncingImage\n"
                             "    Left = 3\n"
                             "    Top = 4\n"
                             "    Width = 10\n"
                             "    Height = 10\n"
                             "    AutoSize = True\n"
                             "    Picture.Data = " +
                             PictureDataHex() +
                             "\n"
                             "  end\n"
                             "end\n";
    host->Update();
    const QImage background = host->SurfaceImage();

    ReadComponentDescription(host.get(), "TPanel", text, "images.dfm");

    ASSERT_EQ(host->ControlCount(), 1);
    auto* image = dynamic_cast<TBouncingImage*>(host->Controls()[0]);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->BoundsRect(), QRect(3, 4, kPictureWidth, kPictureHeight));
    EXPECT_EQ(image->Picture()->Width(), kPictureWidth);
    EXPECT_EQ(image->Picture()->Height(), kPictureHeight);
    EXPECT_TRUE(image->Continuous());

    host->Update();
    ExpectDrawn(host->SurfaceImage(), background, image->BoundsRect(), [](QPoint p) { return p; });
}

} // namespace
