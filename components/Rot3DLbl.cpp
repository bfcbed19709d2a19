#include "components/Rot3DLbl.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <QPoint>

namespace {

const char* const AboutText = "TRotateable3DLabel by Talvimer";

// Half of Extent along a cached cosine or sine, truncated toward zero. The product is
// formed in extended precision and truncated on its own, before any sum.
int HalfAlong(int Extent, double CosOrSin)
{
    return static_cast<int>(static_cast<long double>(Extent) / 2.0L *
                            static_cast<long double>(CosOrSin));
}

} // namespace

TRotateable3DLabel::TRotateable3DLabel(TComponent* AOwner) : TCustomLabel(AOwner), FAbout(AboutText)
{
    FAngle = 45;
    FDegToRad = static_cast<double>(std::numbers::pi_v<long double> / 180.0L);
    CacheAngle();
    SetTransparent(true);
    SetAutoSize(false); // the label sizes itself while painting
    FInterval = 100;
    FScrollNow = 0;
    FScrollStep = 1;
    FScrlDir = TScrollDirection::sdLeft;
    FTextStyle = TTextStyle::tsRecessed;
    FContinuous = false;
    SetContinuous(true);
}

void TRotateable3DLabel::CacheAngle()
{
    const long double radians =
        static_cast<long double>(FAngle) * static_cast<long double>(FDegToRad);
    FCosAngle = static_cast<double>(cosl(radians));
    FSinAngle = static_cast<double>(sinl(radians));
}

void TRotateable3DLabel::SetAbout(const std::string& /*Value*/)
{
    FAbout = AboutText;
}

void TRotateable3DLabel::SetTextStyle(TTextStyle Value)
{
    if (Value != FTextStyle) {
        FTextStyle = Value;
        Invalidate();
    }
}

void TRotateable3DLabel::SetScrlDir(TScrollDirection Value)
{
    // Only the next step sees the direction; nothing to repaint.
    if (Value != FScrlDir)
        FScrlDir = Value;
}

void TRotateable3DLabel::SetScrollNow(int16_t Value)
{
    FScrollNow = Value;
    ScrollCaption(this);
}

void TRotateable3DLabel::SetScrollStep(int16_t Value)
{
    // -32768 has no 16-bit absolute value and stays itself; a step then does not move.
    FScrollStep = static_cast<int16_t>(Value < 0 ? -Value : Value);
}

void TRotateable3DLabel::SetInterval(int16_t Value)
{
    FInterval = Value;
    if (FContinuous) {
        // A fresh timer, so the new period starts now; even for an unchanged value.
        SetContinuous(false);
        SetContinuous(true);
    }
}

void TRotateable3DLabel::SetContinuous(bool Value)
{
    if (Value == FContinuous)
        return;
    // A timer that cannot be started leaves the label stopped, holding none.
    FTimer = Value ? TTimer::StartOwned(this, static_cast<uint16_t>(FInterval),
                                        [this](TObject* Sender) { ScrollCaption(Sender); })
                   : nullptr;
    FContinuous = Value;
}

void TRotateable3DLabel::SetAngle(int32_t Value)
{
    if (Value == FAngle)
        return;
    FAngle = Value;
    CacheAngle();
    Invalidate();
}

void TRotateable3DLabel::ScrollCaption(TObject* /*Sender*/)
{
    if (FScrollStep == 0 || FScrlDir == TScrollDirection::sdNone)
        return;
    std::string s = Caption();
    if (!s.empty() && FScrollStep >= 1) {
        // FScrollStep moves of one position each are one rotation modulo the length.
        const auto n =
            static_cast<std::string::difference_type>(static_cast<size_t>(FScrollStep) % s.size());
        if (FScrlDir == TScrollDirection::sdLeft)
            std::rotate(s.begin(), s.begin() + n, s.end());
        else
            std::rotate(s.begin(), s.end() - n, s.end());
    }
    SetCaption(s); // the base class stores and repaints only a changed text
}

int TRotateable3DLabel::SquareSide()
{
    TCanvas* canvas = Canvas();
    canvas->SetFont(*Font());
    return canvas->TextWidth(Caption() + "   ");
}

void TRotateable3DLabel::Paint()
{
    TCanvas* canvas = Canvas();
    const std::string& caption = Caption();

    // Size: a square as wide as the caption followed by three spaces, in the label's font,
    // which stays the canvas's font.
    const int side = SquareSide();
    SetWidth(side);
    SetHeight(Width());
    const int cx = Width() / 2;
    const int cy = Height() / 2;
    canvas->Brush()->SetStyle(TBrushStyle::bsClear);

    // Turned font: the canvas's font with an escapement in tenths of a degree, from
    // TrueType faces only since only those turn. The field holds the low 16 bits.
    LOGFONT lf{};
    GetObject(canvas->Font()->Handle(), sizeof(LOGFONT), &lf);
    lf.lfEscapement = static_cast<int16_t>(static_cast<uint32_t>(FAngle) * 10u);
    lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    HFONT turned = CreateFontIndirect(lf);
    // When the font could not be created nothing is selected: the text is drawn unturned
    // in the canvas's font.
    HFONT previous = SelectObject(canvas->Handle(), turned);

    // Measured along the text's own axes.
    const int tw = canvas->TextWidth(caption);
    const int th = canvas->TextHeight(caption);

    // The text cell's top-left corner, with the cell's centre on (cx, cy): the baseline
    // runs along (cos, -sin), the cell's downward side along (sin, cos).
    const int x = cx - HalfAlong(tw, FCosAngle) - HalfAlong(th, FSinAngle);
    const int y = cy + HalfAlong(tw, FSinAngle) - HalfAlong(th, FCosAngle);

    // Draw the plate: the text cell grown by 4 pixels at each end and 3 above and below.
    // Its solid brush stays, so every text after it covers its cell in Color.
    if (!Transparent()) {
        const int w = tw + 8;
        const int h = th + 6;
        const int wc = HalfAlong(w, FCosAngle);
        const int ws = HalfAlong(w, FSinAngle);
        const int hc = HalfAlong(h, FCosAngle);
        const int hs = HalfAlong(h, FSinAngle);
        canvas->Brush()->SetColor(Color());
        canvas->Brush()->SetStyle(TBrushStyle::bsSolid);
        canvas->Polygon({QPoint(cx - wc - hs, cy + ws - hc), QPoint(cx + wc - hs, cy - ws - hc),
                         QPoint(cx + wc + hs, cy - ws + hc), QPoint(cx - wc + hs, cy + ws + hc)});
    }

    // Draw the two offset copies that give the raised or recessed look.
    auto copy = [&](TColor Ink, int Dx, int Dy) {
        SetTextColor(canvas->Handle(), static_cast<COLORREF>(ColorToRGB(Ink)));
        canvas->TextOut(x + Dx, y + Dy, caption);
    };
    if (FTextStyle == TTextStyle::tsRaised) {
        copy(clGray, 1, 1);
        copy(clBtnHighlight, -1, -1);
    } else if (FTextStyle == TTextStyle::tsRecessed) {
        copy(clBtnHighlight, 1, 1);
        copy(clGray, -1, -1);
    }

    // Draw the caption itself, as it stands: "&" marks no accelerator here.
    SetTextColor(canvas->Handle(), static_cast<COLORREF>(ColorToRGB(canvas->Font()->Color())));
    if (!Enabled())
        SetTextColor(canvas->Handle(), static_cast<COLORREF>(ColorToRGB(clGrayText)));
    canvas->TextOut(x, y, caption);

    if (turned)
        DeleteObject(SelectObject(canvas->Handle(), previous));
}

void TRotateable3DLabel::GetPublished(TPropList& List)
{
    TCustomLabel::GetPublished(List);
    using L = TRotateable3DLabel;
    List.push_back(
        MakeProp<L>("About", [](L& l, const TPropValue& v) { l.SetAbout(v.AsString()); }));
    List.push_back(MakeProp<L>("TextStyle", [](L& l, const TPropValue& v) {
        l.SetTextStyle(v.AsEnum<TTextStyle>({{"tsNone", TTextStyle::tsNone},
                                             {"tsRaised", TTextStyle::tsRaised},
                                             {"tsRecessed", TTextStyle::tsRecessed}}));
    }));
    List.push_back(MakeProp<L>("ScrlDir", [](L& l, const TPropValue& v) {
        l.SetScrlDir(v.AsEnum<TScrollDirection>({{"sdNone", TScrollDirection::sdNone},
                                                 {"sdLeft", TScrollDirection::sdLeft},
                                                 {"sdRight", TScrollDirection::sdRight}}));
    }));
    List.push_back(
        MakeProp<L>("ScrollNow", [](L& l, const TPropValue& v) { l.SetScrollNow(v.AsInt16()); }));
    List.push_back(
        MakeProp<L>("ScrollStep", [](L& l, const TPropValue& v) { l.SetScrollStep(v.AsInt16()); }));
    List.push_back(
        MakeProp<L>("Interval", [](L& l, const TPropValue& v) { l.SetInterval(v.AsInt16()); }));
    List.push_back(
        MakeProp<L>("Continuous", [](L& l, const TPropValue& v) { l.SetContinuous(v.AsBool()); }));
    List.push_back(
        MakeProp<L>("Angle", [](L& l, const TPropValue& v) { l.SetAngle(v.AsInt32()); }));

    // A label's properties published again, but for those of its placement and sizing,
    // which the label decides itself.
    PublishLabelProperties(List, {"Align", "Alignment", "AutoSize", "ShowAccelChar", "WordWrap"});
    PublishMouseAndDragEvents(List);
}
