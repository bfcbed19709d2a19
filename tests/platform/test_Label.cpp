// Labels: what a write repaints, sizing to the caption, the parent's font and colour.
#include <gtest/gtest.h>

#include <string>

#include <QTest>

#include "platform/Label.h"
#include "platform/Panel.h"

#include "../support/NamedRows.h"

namespace {

using TestRows::PrintTo;

// The tests here place a label on a parent panel, write to one or both, and check the label's
// properties or the panel's pixels. Two tables drive parameterised tests: one pairs writes that
// keep a value with writes that change it and counts the paints, the other lists ways to set a
// colour before the parent's changes. Where pixels are compared, Update has to come first, so that
// the surface holds the outcome of the writes. This constant is the panel's own colour as an image
// pixel, expected wherever the label lets the panel show through.
const QRgb Face = ColorToQColor(clBtnFace).rgb();

// Counts its paints, to tell whether a write asked for a repaint.
class TCountingLabel : public TLabel
{
public:
    using TLabel::TLabel;
    void Paint() override
    {
        ++Paints;
        TLabel::Paint();
    }
    // Running total since construction, setup included, so a test compares it with an earlier
    // reading rather than with zero.
    int Paints = 0;
};

// One write and its two visible effects, whether it costs a paint and what the label's background
// looks like after it.
struct LabelWriteCase
{
    const char* Name;
    void (*Write)(TLabel&); // on an opaque, enabled white label captioned "x"
    bool Repaints;
    bool ShowsItsColour; // at its bottom-right corner afterwards
};

class LabelWrite : public ::testing::TestWithParam<LabelWriteCase>
{};

TEST_P(LabelWrite, RepaintsOnlyWhenTheValueChanges)
{
    const LabelWriteCase& c = GetParam();
    TPanel panel(nullptr);
    panel.SetBevelOuter(TBevelCut::bvNone);
    panel.SetBounds(0, 0, 60, 40);
    auto* label = new TCountingLabel(&panel);
    label->SetParent(&panel);
    // With a fixed size, a new caption or font cannot resize the label and move its corner away
    // from the pixel read below.
    label->SetAutoSize(false);
    label->SetBounds(10, 10, 30, 20);
    label->SetColor(clWhite);
    label->SetCaption("x");
    panel.Update();
    // The Update before this carries out the repaints that setup asked for; without it they would
    // be counted against the write under test.
    const int paints = label->Paints;

    c.Write(*label);
    panel.Update();

    EXPECT_EQ(label->Paints, paints + (c.Repaints ? 1 : 0));
    // The label covers x 10 to 39 and y 10 to 29, so 38, 28 lies one pixel inside its bottom-right
    // corner, clear of the caption.
    EXPECT_EQ(panel.SurfaceImage().pixel(38, 28), c.ShowsItsColour ? 0xFFFFFFFFu : Face);
}

// A write of the value already held must add no paint, a new value exactly one. Only the
// transparent label gives up its white corner; a disabled one is painted again but keeps its
// background.
INSTANTIATE_TEST_SUITE_P(
    Writes, LabelWrite,
    ::testing::Values(
        LabelWriteCase{"SameCaption", [](TLabel& L) { L.SetCaption("x"); }, false, true},
        LabelWriteCase{"NewCaption", [](TLabel& L) { L.SetCaption("y"); }, true, true},
        LabelWriteCase{"StillOpaque", [](TLabel& L) { L.SetTransparent(false); }, false, true},
        LabelWriteCase{"Transparent", [](TLabel& L) { L.SetTransparent(true); }, true, false},
        LabelWriteCase{"SameColour", [](TLabel& L) { L.SetColor(clWhite); }, false, true},
        LabelWriteCase{"SameFontHeight", [](TLabel& L) { L.Font()->SetHeight(L.Font()->Height()); },
                       false, true},
        LabelWriteCase{"NewFontHeight",
                       [](TLabel& L) { L.Font()->SetHeight(L.Font()->Height() - 2); }, true, true},
        LabelWriteCase{"StillEnabled", [](TLabel& L) { L.SetEnabled(true); }, false, true},
        LabelWriteCase{"Disabled", [](TLabel& L) { L.SetEnabled(false); }, true, true}),
    TestRows::CaseName);

// The expected size is measured with a separate canvas given the same font, so the test does not
// depend on how wide the installed font is. The literal height then pins the result down, as label
// and canvas could otherwise be wrong together.
TEST(Label, AutoSizeFollowsTheCaptionInItsFont)
{
    TPanel panel(nullptr);
    auto* label = new TLabel(&panel);
    label->SetParent(&panel);
    label->Font()->SetName("Arial");
    // A negative height gives the size of the characters without the cell's internal leading,
    // which is why 14 here leads to a label 16 pixels high.
    label->Font()->SetHeight(-14);
    label->SetCaption("Smoothness:");
    TCanvas measure;
    measure.SetFont(*label->Font());
    EXPECT_EQ(label->Width(), measure.TextWidth("Smoothness:"));
    EXPECT_EQ(label->Height(), measure.TextHeight("Smoothness:"));
    EXPECT_EQ(label->Height(), 16) << "Arial's cell at 14 pixels";
}

TEST(Label, ParentFontAndColourFollowTheParent)
{
    TPanel panel(nullptr);
    panel.Font()->SetName("Arial");
    panel.Font()->SetHeight(-14);
    auto* label = new TLabel(&panel);
    label->SetParent(&panel);
    EXPECT_TRUE(label->Font()->SameAs(*panel.Font()));
    EXPECT_EQ(label->Color(), clBtnFace);
    panel.Font()->SetHeight(-20);
    EXPECT_EQ(label->Font()->Height(), -20);
    // Writing to the label's own font ends the following: ParentFont turns false, and the parent's
    // later change to -30 leaves the label at -9.
    label->Font()->SetHeight(-9);
    EXPECT_FALSE(label->ParentFont());
    panel.Font()->SetHeight(-30);
    EXPECT_EQ(label->Font()->Height(), -9);
}

struct ColourCase
{
    const char* Name;
    void (*Configure)(TLabel&); // before the parent's colour changes to red
    bool ParentColor;
    TColor Expected;
};

class ParentColour : public ::testing::TestWithParam<ColourCase>
{};

TEST_P(ParentColour, AnOwnColourStopsFollowingTheParent)
{
    const ColourCase& c = GetParam();
    TPanel panel(nullptr);
    panel.SetBevelOuter(TBevelCut::bvNone);
    panel.SetBounds(0, 0, 100, 60);
    auto* label = new TLabel(&panel);
    label->SetParent(&panel);
    label->SetAutoSize(false);
    label->SetBounds(10, 10, 40, 20);
    // Every case starts from a label that still follows its parent, otherwise the flag checked at
    // the end would prove nothing.
    ASSERT_EQ(label->Color(), clBtnFace);
    c.Configure(*label);

    panel.SetColor(clRed);
    panel.Update();

    EXPECT_EQ(label->ParentColor(), c.ParentColor);
    EXPECT_EQ(label->Color(), c.Expected);
    const QImage img = panel.SurfaceImage();
    // Pixel 12, 12 is inside the label and 70, 40 outside it, so the two checks together tell a
    // label that kept its colour from a panel that never turned red.
    EXPECT_EQ(img.pixel(12, 12), ColorToQColor(c.Expected).rgb()) << "the label's background";
    EXPECT_EQ(img.pixel(70, 40), 0xFFFF0000u) << "the panel";
}

// Setting the parent's own colour changes no visible value, yet it must still stop the following:
// the label stays clBtnFace when the panel turns red.
INSTANTIATE_TEST_SUITE_P(
    Writes, ParentColour,
    ::testing::Values(ColourCase{"NeverSet", [](TLabel&) {}, true, clRed},
                      ColourCase{"SetToAnotherColour", [](TLabel& L) { L.SetColor(clWhite); },
                                 false, clWhite},
                      ColourCase{"SetToTheParentsColour", [](TLabel& L) { L.SetColor(clBtnFace); },
                                 false, clBtnFace},
                      ColourCase{"SetThenParentColorAgain",
                                 [](TLabel& L) {
                                     L.SetColor(clWhite);
                                     // This has to come after SetColor, which turns the flag off;
                                     // the white is then dropped in favour of the parent's colour.
                                     L.SetParentColor(true);
                                 },
                                 true, clRed}),
    TestRows::CaseName);

} // namespace
