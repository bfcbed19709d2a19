// The window on a screen of the logical resolution QT_FONT_DPI gives (CTest runs this
// at several): every position, size and font height of the form description, recorded
// at 120 dpi, scaled by the screen's resolution over 120 and rounded half away from
// zero; aligned panels arranged afresh from the scaled sizes; labels sized to their text
// in the scaled font.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWindow>

#include "../support/FormDescription.h"
#include "../support/NamedRows.h"
#include "WindowTesting.h"
#include "app/Main.h"
#include "components/BouncImg.h"
#include "components/Rot3DLbl.h"
#include "platform/Label.h"
#include "platform/PaintBox.h"

namespace {

using TestRows::PrintTo;

// The window as its form description records it.
const FormDescription& Described()
{
    static const FormDescription described;
    return described;
}

// The resolution this run was asked for; 120 when the environment names none.
int AskedDpi()
{
    const int dpi = qEnvironmentVariableIntValue("QT_FONT_DPI");
    return dpi > 0 ? dpi : 120;
}

// A design value on this screen.
int S(int Design)
{
    return static_cast<int>(std::lround(static_cast<long double>(Design) * AskedDpi() / 120.0L));
}

QRect S(int Left, int Top, int Width, int Height)
{
    return QRect(S(Left), S(Top), S(Width), S(Height));
}

// The extent of Text in a font of the given face, height and style.
QSize TextExtent(const std::string& Text, const char* Face, int Height, TFontStyles Style = {})
{
    TCanvas canvas;
    canvas.Font()->SetName(Face);
    canvas.Font()->SetHeight(Height);
    canvas.Font()->SetStyle(Style);
    return {canvas.TextWidth(Text), canvas.TextHeight(Text.empty() ? std::string(" ") : Text)};
}

using Scaling = WindowTest;

TEST_F(Scaling, RunsAtTheResolutionItWasAskedFor)
{
    EXPECT_EQ(std::lround(QGuiApplication::primaryScreen()->logicalDotsPerInchY()), AskedDpi());
    EXPECT_EQ(TForm::ScreenPixelsPerInch(), AskedDpi());
}

TEST_F(Scaling, TheWindowKeepsItsPlaceAndScalesItsClientAreaAndFont)
{
    // The recorded place is not scaled; where the scaled window does not fit the screen
    // (the offscreen screen is small) it is moved onto it by the placement rule.
    QMargins frame;
    if (const QWindow* handle = Form->Widget()->windowHandle())
        frame = handle->frameMargins();
    const int w = S(Described().Root("ClientWidth")), h = S(Described().Root("ClientHeight"));
    const QSize outer(w + frame.left() + frame.right(), h + frame.top() + frame.bottom());
    const QPoint recorded(Described().Root("Left"), Described().Root("Top"));
    const QPoint place = TForm::FitWithin(QRect(recorded, outer),
                                          QGuiApplication::primaryScreen()->availableGeometry());
    EXPECT_EQ(Form->Left(), place.x());
    EXPECT_EQ(Form->Top(), place.y());
    EXPECT_EQ(Form->ClientWidth(), w);
    EXPECT_EQ(Form->ClientHeight(), h);
    EXPECT_EQ(Form->Font()->Height(), S(-14));
    EXPECT_EQ(Form->Font()->Name(), "Arial");
}

struct BoundsCase
{
    const char* Name;
    QSize Size; // where it is not the recorded one
};

class ScaledBounds : public Scaling, public ::testing::WithParamInterface<BoundsCase>
{};

TEST_P(ScaledBounds, AreTheDesignBoundsScaled)
{
    QRect d = Described().Bounds(GetParam().Name);
    ASSERT_FALSE(d.isEmpty()) << "not in the form description";
    if (GetParam().Size.isValid())
        d.setSize(GetParam().Size);
    TControl* c = Control(GetParam().Name);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->BoundsRect(), S(d.x(), d.y(), d.width(), d.height()));
}

INSTANTIATE_TEST_SUITE_P(
    Controls, ScaledBounds,
    ::testing::Values(BoundsCase{"spdBtnStart", {}}, BoundsCase{"spdBtnClear", {}},
                      BoundsCase{"spdBtnCtrlPnts", {}}, BoundsCase{"spdBtnCtrlLine", {}},
                      BoundsCase{"spdBtnRedraw", {}}, BoundsCase{"spdBtnDrag", {}},
                      BoundsCase{"ScrollBar1", {}}, BoundsCase{"spdBtnExit", {}},
                      BoundsCase{"Panel5", {}}, BoundsCase{"MovingBall1", {}},
                      // Sized to their pictures when these were read, then scaled.
                      BoundsCase{"BouncingImage1", {50, 32}},
                      BoundsCase{"BouncingImage2", {50, 32}},
                      // Until its first paint squares it to its caption.
                      BoundsCase{"Rotateable3DLabel1", {}}),
    TestRows::CaseName);

TEST_F(Scaling, AlignedPanelsShareTheScaledClientArea)
{
    const int w = S(Described().Root("ClientWidth")), h = S(Described().Root("ClientHeight")),
              top = S(Described().Bounds("Panel1").height()),
              bottom = S(Described().Bounds("Panel2").height()),
              right = S(Described().Bounds("Panel3").width());
    EXPECT_EQ(Form->Panel1->BoundsRect(), QRect(0, 0, w, top));
    EXPECT_EQ(Form->Panel2->BoundsRect(), QRect(0, h - bottom, w, bottom));
    EXPECT_EQ(Form->Panel3->BoundsRect(), QRect(w - right, top, right, h - top - bottom));
    EXPECT_EQ(Form->Panel4->BoundsRect(), QRect(0, top, w - right, h - top - bottom));
    // Inside Panel5's one-pixel bevel, which does not scale.
    const QSize panel5 = Described().Bounds("Panel5").size();
    EXPECT_EQ(Form->PaintBox1->BoundsRect(),
              QRect(1, 1, S(panel5.width()) - 2, S(panel5.height()) - 2));
}

struct LabelCase
{
    const char* Name;
};

class ScaledLabel : public Scaling, public ::testing::WithParamInterface<LabelCase>
{};

// Labels keep their scaled place and take the size of their caption in the window's
// scaled font.
TEST_P(ScaledLabel, SitsAtItsScaledPlaceSizedToItsText)
{
    auto* label = dynamic_cast<TLabel*>(Control(GetParam().Name));
    ASSERT_NE(label, nullptr);
    const QSize text = TextExtent(label->Caption(), "Arial", S(-14));
    const QPoint recorded = Described().Bounds(GetParam().Name).topLeft();
    EXPECT_EQ(label->BoundsRect(), QRect(QPoint(S(recorded.x()), S(recorded.y())), text));
    EXPECT_EQ(label->Font()->Height(), S(-14));
}

INSTANTIATE_TEST_SUITE_P(Labels, ScaledLabel,
                         ::testing::Values(LabelCase{"Label1"}, LabelCase{"Label3"}),
                         TestRows::CaseName);

// The two labels whose recorded places overlap their neighbours: their tops and sizes as
// every label's, their lefts apart.
TEST_F(Scaling, TheOverlappingLabelsSitAtTheirScaledPlaces)
{
    for (const TLabel* label : {Form->Label2, Form->lblNumOfPnts}) {
        SCOPED_TRACE(label->Name());
        EXPECT_EQ(label->Top(), S(Described().Bounds(label->Name()).top()));
        EXPECT_EQ(label->BoundsRect().size(), TextExtent(label->Caption(), "Arial", S(-14)));
        EXPECT_EQ(label->Font()->Height(), S(-14));
    }
    // Recorded at 347 and 155, where they overlap the scroll bar and the caption: the
    // count starts a space after the caption, "Smoothness:" ends a space before the bar.
    const int space = TextExtent(" ", "Arial", S(-14)).width();
    EXPECT_EQ(Form->lblNumOfPnts->Left(), Form->Label1->Left() + Form->Label1->Width() + space);
    EXPECT_EQ(Form->Label2->Left() + Form->Label2->Width(),
              S(Described().Bounds("ScrollBar1").left()) - space);
}

TEST_F(Scaling, ControlsWithFontsOfTheirOwnScaleThemOnceTheOthersFollowTheWindow)
{
    struct Row
    {
        const char* Name;
        const char* Face;
        int Height;
    };
    const Row rows[] = {
        {"spdBtnStart", "MS Sans Serif", -13},
        {"spdBtnClear", "MS Sans Serif", -13},
        {"spdBtnCtrlPnts", "MS Sans Serif", -13},
        {"spdBtnCtrlLine", "MS Sans Serif", -13},
        {"spdBtnRedraw", "MS Sans Serif", -13},
        {"spdBtnDrag", "MS Sans Serif", -13},
        {"Rotateable3DLabel1", "Arial", -13},
        {"Rotateable3DLabel3", "Arial", -13},
        // The window's font.
        {"spdBtnExit", "Arial", -14},
        {"Panel1", "Arial", -14},
        {"Panel4", "Arial", -14},
        {"Panel5", "Arial", -14},
        {"PaintBox1", "Arial", -14},
        {"ScrollBar1", "Arial", -14},
        {"MovingBall1", "Arial", -14},
        {"BouncingImage1", "Arial", -14},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        const TControl* c = Control(row.Name);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->Font()->Height(), S(row.Height));
        EXPECT_EQ(c->Font()->Name(), row.Face);
    }
}

TEST_F(Scaling, TheMarqueeIsSquareAroundTheCentreOfItsScaledDesignSquare)
{
    TRotateable3DLabel* marquee = Form->Rotateable3DLabel3;
    const int side =
        TextExtent(marquee->Caption() + "   ", "Arial", S(-13), TFontStyles({TFontStyle::fsBold}))
            .width();
    const int cx = S(191) + S(324) / 2, cy = S(-126) + S(324) / 2;
    EXPECT_EQ(marquee->BoundsRect(), QRect(cx - side / 2, cy - side / 2, side, side));
}

// However the bounds scale, each picture is drawn at one pixel per picture pixel from
// its control's top-left corner.
TEST_F(Scaling, PicturesKeepTheirPixels)
{
    Form->Panel2->Update();
    const QImage strip = Form->Panel2->SurfaceImage();
    for (TBouncingImage* image : {Form->BouncingImage1, Form->BouncingImage2}) {
        SCOPED_TRACE(image->Name());
        const QImage& picture = image->Picture()->Bitmap()->Image();
        EXPECT_EQ(picture.size(), QSize(50, 32));
        const QRect shown = image->BoundsRect().intersected(strip.rect());
        int differ = 0;
        for (int y = shown.top(); y <= shown.bottom(); ++y) {
            for (int x = shown.left(); x <= shown.right(); ++x) {
                const QPoint at = QPoint(x, y) - image->BoundsRect().topLeft();
                if (at.x() < picture.width() && at.y() < picture.height())
                    differ += strip.pixel(x, y) != picture.pixel(at);
            }
        }
        EXPECT_EQ(differ, 0);
    }
}

} // namespace
