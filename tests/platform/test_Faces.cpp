// The speed buttons and the scroll bar drawn as the program's own controls are: one look
// under any palette the platform gives, with a button down clearly apart from one up.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QWidget>

#include "../support/NamedRows.h"
#include "platform/Panel.h"
#include "platform/ScrollBar.h"
#include "platform/SpeedButton.h"

namespace {

using TestRows::PrintTo;

// A dark desktop's palette, as a dark platform theme gives it.
QPalette DarkPalette()
{
    QPalette p(QColor(0x35, 0x35, 0x35), QColor(0x2a, 0x2a, 0x2a));
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    p.setColor(QPalette::Highlight, QColor(0x35, 0x84, 0xe4));
    return p;
}

// Sets the application's palette while it lives.
class PaletteScope
{
public:
    explicit PaletteScope(const QPalette& Palette) : FOld(QApplication::palette())
    {
        QApplication::setPalette(Palette);
        QApplication::processEvents();
    }
    ~PaletteScope()
    {
        QApplication::setPalette(FOld);
        QApplication::processEvents();
    }
    PaletteScope(const PaletteScope&) = delete;
    PaletteScope& operator=(const PaletteScope&) = delete;

private:
    QPalette FOld;
};

// A panel shown with one control on it.
struct Shown
{
    TPanel Panel{nullptr};
    TWinControl* Control = nullptr;
    QImage Grab() const
    {
        return Control->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

std::unique_ptr<Shown> Button(int Group, bool Down, const char* Caption)
{
    auto s = std::make_unique<Shown>();
    s->Panel.SetBounds(0, 0, 120, 60);
    auto* b = new TSpeedButton(&s->Panel);
    b->SetParent(&s->Panel);
    b->SetBounds(10, 10, 51, 29);
    b->SetGroupIndex(Group);
    b->SetAllowAllUp(true);
    b->SetDown(Down);
    b->SetCaption(Caption);
    s->Control = b;
    s->Panel.Widget()->show();
    return s;
}

std::unique_ptr<Shown> Bar(bool Focused)
{
    auto s = std::make_unique<Shown>();
    s->Panel.SetBounds(0, 0, 200, 40);
    auto* bar = new TScrollBar(&s->Panel);
    bar->SetParent(&s->Panel);
    bar->SetBounds(10, 10, 135, 19);
    bar->SetMin(2);
    bar->SetMax(300);
    bar->SetPosition(10);
    s->Control = bar;
    s->Panel.Widget()->show();
    QApplication::setActiveWindow(s->Panel.Widget());
    QApplication::processEvents();
    if (Focused)
        bar->Widget()->setFocus();
    else
        bar->Widget()->clearFocus();
    return s;
}

struct FaceCase
{
    const char* Name;
    std::function<std::unique_ptr<Shown>()> Make;
};

class OneLook : public ::testing::TestWithParam<FaceCase>
{};

TEST_P(OneLook, IsTheSameUnderADarkPalette)
{
    const std::unique_ptr<Shown> shown = GetParam().Make();
    const QImage standard = shown->Grab();
    const PaletteScope dark(DarkPalette());
    EXPECT_EQ(shown->Grab(), standard);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, OneLook,
    ::testing::Values(FaceCase{"ButtonUp", [] { return Button(1, false, "Start"); }},
                      FaceCase{"ButtonDown", [] { return Button(1, true, "Start"); }},
                      FaceCase{"PushButton", [] { return Button(0, false, "Redraw"); }},
                      FaceCase{"ScrollBar", [] { return Bar(false); }},
                      FaceCase{"FocusedScrollBar", [] { return Bar(true); }}),
    TestRows::CaseName);

// The relative luminance of a colour (sRGB), 0 for black to 1 for white.
double Luminance(QRgb C)
{
    const auto channel = [](int V) {
        const double c = V / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(C)) + 0.7152 * channel(qGreen(C)) + 0.0722 * channel(qBlue(C));
}

// The contrast ratio of two luminances, 1 to 21.
double Contrast(double A, double B)
{
    return (std::max(A, B) + 0.05) / (std::min(A, B) + 0.05);
}

// The mean luminance of the face inside a button's two-pixel edges.
double FaceLuminance(const QImage& Button)
{
    double sum = 0;
    int n = 0;
    for (int y = 3; y < Button.height() - 3; ++y)
        for (int x = 3; x < Button.width() - 3; ++x, ++n)
            sum += Luminance(Button.pixel(x, y));
    return sum / n;
}

TEST(Faces, UnderADarkPaletteADownButtonStandsApartFromAnUpOne)
{
    const PaletteScope dark(DarkPalette());
    const QImage up = Button(1, false, "")->Grab();
    const QImage down = Button(1, true, "")->Grab();
    const QPoint edge(up.width() / 2, 0); // the outer top edge
    EXPECT_GE(Contrast(Luminance(up.pixel(edge)), Luminance(down.pixel(edge))), 20.0)
        << "the outer edge: white up, black down";
    EXPECT_GE(Contrast(FaceLuminance(up), FaceLuminance(down)), 1.35)
        << "the face lightened while it stays down";
}

} // namespace
