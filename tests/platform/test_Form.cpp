// The form's place on the screen: kept where it fits, else moved the least onto the
// available area, its frame included.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include "platform/Form.h"

#include "../support/NamedRows.h"

namespace {

using TestRows::PrintTo;

// A window's rectangle, the area it may use and the top-left corner it should get. No size is
// expected back, since fitting here only moves a window.
struct FitCase
{
    const char* Name;
    QRect Window, Available;
    QPoint Expected;
};

class WindowPlacement : public ::testing::TestWithParam<FitCase>
{};

TEST_P(WindowPlacement, KeepsItsPlaceWhereItFitsElseMovesTheLeastOntoTheArea)
{
    const FitCase& c = GetParam();
    EXPECT_EQ(TForm::FitWithin(c.Window, c.Available), c.Expected);
}

// The far edges count as inside: 253 + 706 = 959 and 145 + 530 = 675 just fit. Beyond them only
// the axis that overflows moves, to 800 - 706 = 94 or 600 - 530 = 70. A window larger than the
// area goes to the area's own top-left, which need not be 0, 0.
INSTANTIATE_TEST_SUITE_P(
    Places, WindowPlacement,
    ::testing::Values(
        FitCase{"Fits", QRect(253, 145, 706, 530), QRect(0, 0, 1024, 768), QPoint(253, 145)},
        FitCase{"JustFits", QRect(253, 145, 706, 530), QRect(0, 0, 959, 675), QPoint(253, 145)},
        FitCase{"TooFarRight", QRect(253, 145, 706, 530), QRect(0, 0, 800, 768), QPoint(94, 145)},
        FitCase{"TooLow", QRect(253, 145, 706, 530), QRect(0, 0, 1024, 600), QPoint(253, 70)},
        FitCase{"LargerThanTheArea", QRect(253, 145, 706, 530), QRect(0, 0, 640, 480),
                QPoint(0, 0)},
        FitCase{"LargerThanAnAreaBelowAPanel", QRect(253, 145, 1412, 1060), QRect(0, 32, 1280, 992),
                QPoint(0, 32)},
        FitCase{"AboveTheArea", QRect(253, 10, 565, 424), QRect(0, 32, 1280, 992), QPoint(253, 32)},
        FitCase{"OnASecondScreen", QRect(253, 145, 706, 530), QRect(1024, 0, 1024, 768),
                QPoint(1024, 145)}),
    TestRows::CaseName);

struct ScaleCase
{
    const char* Name;
    QSize Size, Room;
    // A fraction, M over D: 96 and 120 make four fifths.
    int M, D;                     // the scale asked for
    std::pair<int, int> Expected; // the scale given
    QSize Scaled;                 // Size at that scale
};

class ScaleToFit : public ::testing::TestWithParam<ScaleCase>
{};

TEST_P(ScaleToFit, KeepsTheScaleWhereTheWindowFitsElseTheLargestThatFits)
{
    const ScaleCase& c = GetParam();
    const std::pair<int, int> scale = TForm::ScaleToFit(c.Size, c.Room, c.M, c.D);
    // The pair is compared as it stands, not reduced, so 96/120 must not come back as 4/5.
    EXPECT_EQ(scale, c.Expected);
    const int m = scale.first, d = scale.second;
    // Adding half the divisor rounds to the nearest pixel: (706 * 96 + 60) / 120 gives 565.
    const auto scaled = [&](int V) { return (V * m + d / 2) / d; };
    EXPECT_EQ(QSize(scaled(c.Size.width()), scaled(c.Size.height())), c.Scaled);
}

// Where the size asked for is too large, the tighter side gives the new fraction, room over design
// size. For 512 by 364 that is 364/530, as 512/706 is larger, and the width becomes 485. An empty
// QSize is invalid, not zero, and leaves the scale alone.
INSTANTIATE_TEST_SUITE_P(
    Scales, ScaleToFit,
    ::testing::Values(
        ScaleCase{"Fits", {706, 530}, {1024, 768}, 96, 120, {96, 120}, {565, 424}},
        ScaleCase{"JustFits", {706, 530}, {565, 424}, 96, 120, {96, 120}, {565, 424}},
        ScaleCase{"FitsAtDesignScale", {706, 530}, {706, 530}, 1, 1, {1, 1}, {706, 530}},
        ScaleCase{"TooTall", {706, 530}, {1024, 384}, 96, 120, {384, 530}, {512, 384}},
        ScaleCase{"TooWide", {706, 530}, {500, 768}, 96, 120, {500, 706}, {500, 375}},
        ScaleCase{"TooLargeBothWays", {706, 530}, {512, 364}, 96, 120, {364, 530}, {485, 364}},
        ScaleCase{
            "AtTwiceTheResolution", {706, 530}, {1024, 730}, 192, 120, {730, 530}, {972, 730}},
        ScaleCase{"NoRoomKnown", {706, 530}, {}, 144, 120, {144, 120}, {847, 636}}),
    TestRows::CaseName);

TEST(WindowPlacement, AWindowThatDoesNotFitIsShownOnTheScreensAvailableArea)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    TForm form(nullptr);
    form.SetBorderStyle(TFormBorderStyle::bsDialog);
    // Reaches 199 pixels past the right edge and 149 past the bottom, so showing it has to move
    // it.
    form.SetBounds(area.right() - 100, area.bottom() - 50, 300, 200);
    form.Show();
    ASSERT_NE(form.Widget()->windowHandle(), nullptr);
    // Read only after Show, as the native window and its frame don't exist before.
    const QMargins frame = form.Widget()->windowHandle()->frameMargins();
    // QRect's right() and bottom() are the last pixels inside, hence the + 1 to get the edge.
    EXPECT_EQ(QPoint(form.Left(), form.Top()),
              QPoint(area.right() + 1 - 300 - frame.left() - frame.right(),
                     area.bottom() + 1 - 200 - frame.top() - frame.bottom()))
        << "the window's frame inside the area too";
    EXPECT_EQ(form.Widget()->pos(), QPoint(form.Left(), form.Top()));
    // A place that fits must survive a second Show unchanged.
    form.SetBounds(area.left() + 10, area.top() + 20, 300, 200);
    form.Show();
    EXPECT_EQ(QPoint(form.Left(), form.Top()), QPoint(area.left() + 10, area.top() + 20));
}

} // namespace
