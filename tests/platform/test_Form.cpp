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

TEST(WindowPlacement, AWindowThatDoesNotFitIsShownOnTheScreensAvailableArea)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    TForm form(nullptr);
    form.SetBorderStyle(TFormBorderStyle::bsDialog);
    form.SetBounds(area.right() - 100, area.bottom() - 50, 300, 200);
    form.Show();
    ASSERT_NE(form.Widget()->windowHandle(), nullptr);
    const QMargins frame = form.Widget()->windowHandle()->frameMargins();
    EXPECT_EQ(QPoint(form.Left(), form.Top()),
              QPoint(area.right() + 1 - 300 - frame.left() - frame.right(),
                     area.bottom() + 1 - 200 - frame.top() - frame.bottom()))
        << "the window's frame inside the area too";
    EXPECT_EQ(form.Widget()->pos(), QPoint(form.Left(), form.Top()));
    form.SetBounds(area.left() + 10, area.top() + 20, 300, 200);
    form.Show();
    EXPECT_EQ(QPoint(form.Left(), form.Top()), QPoint(area.left() + 10, area.top() + 20));
}

} // namespace
