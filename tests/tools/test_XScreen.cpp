// When the screen shows a window painted: more than one colour in the window's part of
// the screen, whatever lies around it or off the screen.
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>

#include "../support/NamedRows.h"
#include "XScreen.h"

namespace {

using TestRows::PrintTo;

struct PaintedCase
{
    const char* Name;
    QRect Window; // on a 100 x 80 screen of black with a white window at (10, 10, 40, 30)
    QPoint Pixel; // one red pixel, or none when off the screen
    bool Painted;
};

class PaintedWindow : public ::testing::TestWithParam<PaintedCase>
{};

TEST_P(PaintedWindow, HoldsMoreThanOneColourWhereItLies)
{
    QImage screen(100, 80, QImage::Format_RGB32);
    screen.fill(Qt::black);
    for (int y = 10; y < 40; ++y)
        for (int x = 10; x < 50; ++x)
            screen.setPixel(x, y, qRgb(255, 255, 255));
    if (screen.rect().contains(GetParam().Pixel))
        screen.setPixel(GetParam().Pixel, qRgb(255, 0, 0));
    EXPECT_EQ(TXScreen::Painted(screen, GetParam().Window), GetParam().Painted);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, PaintedWindow,
    ::testing::Values(
        PaintedCase{"EmptyWindow", QRect(10, 10, 40, 30), QPoint(-1, -1), false},
        PaintedCase{"AColourInside", QRect(10, 10, 40, 30), QPoint(30, 20), true},
        PaintedCase{"AColourInTheLastCorner", QRect(10, 10, 40, 30), QPoint(49, 39), true},
        PaintedCase{"AColourJustOutside", QRect(10, 10, 40, 30), QPoint(50, 39), false},
        PaintedCase{"PartlyOffTheScreen", QRect(60, 50, 60, 40), QPoint(-1, -1), false},
        PaintedCase{"PartlyOffTheScreenAndPainted", QRect(60, 50, 60, 40), QPoint(99, 79), true},
        PaintedCase{"WhollyOffTheScreen", QRect(200, 10, 40, 30), QPoint(-1, -1), false}),
    TestRows::CaseName);

} // namespace
