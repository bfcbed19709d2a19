#include "app/Main.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "components/BouncImg.h"
#include "components/Mvball.h"
#include "components/Rot3DLbl.h"
#include "platform/Dialogs.h"
#include "platform/FormReader.h"
#include "platform/Label.h"
#include "platform/PaintBox.h"
#include "platform/Panel.h"
#include "platform/ScrollBar.h"
#include "platform/SpeedButton.h"
#include "platform/StandardControls.h"
#include "platform/Timer.h"

TRealPoint CtrlPnts[MaxCtrlPnts + 1];
TRealPoint CurvePnts[MaxCurvePnts + 1];
int16_t NumOfPnts = 0;
int16_t DragIndex = 0;

TForm1* Form1 = nullptr;

int16_t Pixel(RNUMBER Value)
{
    // Every RNUMBER is exactly a double (40 significant bits, binary exponents -128 to 126),
    // and so is every clamped value: truncating the double gives the pixel that truncating
    // the real gives, without switching the x87 unit's rounding for each conversion.
    const double v = std::clamp(static_cast<double>(static_cast<long double>(Value)),
                                double{INT16_MIN}, double{INT16_MAX});
    return static_cast<int16_t>(v);
}

namespace {

// The marker of a control point: the square around the point that the red ring is drawn
// in, and that a screen reader is given as the point's place.
class TMarker
{
public:
    explicit TMarker(const TRealPoint& P) : FCentre(Pixel(P.X), Pixel(P.Y)) {}

    QPoint Centre() const { return FCentre; }
    QRect Box() const
    {
        return QRect(FCentre - QPoint(Radius, Radius), FCentre + QPoint(Radius, Radius));
    }
    // The ring, filled with the canvas brush: its ellipse's corners are the box's.
    void Paint(TCanvas* Canvas) const
    {
        const QRect box = Box();
        Canvas->Pen()->SetColor(clRed);
        Canvas->Ellipse(box.left(), box.top(), box.right(), box.bottom());
    }

private:
    static constexpr int Radius = 2;
    QPoint FCentre;
};

void DrawMarker(TCanvas* Canvas, const TRealPoint& P)
{
    TMarker(P).Paint(Canvas);
}

// The classes the form description names: the platform's and the components'.
void RegisterMainClasses()
{
    static const bool registered = [] {
        RegisterStandardControls();
        RegisterComponentClass<TMovingBall>("TMovingBall");
        RegisterComponentClass<TRotateable3DLabel>("TRotateable3DLabel");
        RegisterComponentClass<TBouncingImage>("TBouncingImage");
        return true;
    }();
    (void)registered;
}

// DrawBezier draws as many curve points as the bar's position says, out of CurvePnts: a
// description whose bar reaches further is refused at the line that records its Max.
void CheckSmoothnessLimit(const TScrollBar& Bar, std::string_view Description)
{
    if (Bar.Max() <= MaxCurvePnts)
        return;
    int line = 0;
    const std::function<void(const TFormObject&)> find = [&](const TFormObject& Node) {
        if (Node.Name == Bar.Name()) {
            for (const TFormObject::Property& p : Node.Properties)
                if (p.Path == std::vector<std::string>{"Max"})
                    line = p.Value.Line;
        }
        for (const TFormObject& child : Node.Children)
            find(child);
    };
    find(ParseFormDescription(Description, "Main.dfm"));
    throw EReadError("Main.dfm:" + std::to_string(line) + ": TScrollBar '" + Bar.Name() +
                     "': property 'Max': " + std::to_string(Bar.Max()) + " is more than the " +
                     std::to_string(MaxCurvePnts) + " curve points the window draws");
}

// The marquee is placed so that the centre of its square is the centre the form gives
// it; the label's side comes from its caption in its font, which differs between machines.
void CentreSquare(TRotateable3DLabel* Label)
{
    const int cx = Label->Left() + Label->Width() / 2;
    const int cy = Label->Top() + Label->Width() / 2;
    const int side = Label->SquareSide();
    Label->SetBounds(cx - side / 2, cy - side / 2, side, side);
}

// The toolbar's buttons click from the keyboard too, and screen readers say the keys.
void AssignShortCuts(TForm1& F)
{
    for (const TShortCutKey& k : ToolbarShortCuts())
        (F.*k.Button)->AddShortCut(k.Keys);
}

// The drawing area from the keyboard: a cursor stands in for the mouse (the paint box's),
// and a screen reader hears the count, the toolbar's mode and every point.
void DrawWithTheKeyboard(TForm1& F)
{
    TPaintBox* area = F.PaintBox1;
    area->SetTabStop(true);
    // With Drag down, Space on a point picks it and holds it; the cursor moves onto the
    // point, so that the arrow keys move it from where it is and Escape puts it back.
    area->OnKeyHold = [&F, area](TObject*) {
        if (!F.spdBtnDrag->Down() || DragIndex < 0)
            return false;
        area->SetKeyCursor(QPoint(Pixel(CtrlPnts[DragIndex].X), Pixel(CtrlPnts[DragIndex].Y)));
        return true;
    };
    area->OnAccessibleState = [&F] {
        return std::to_string(NumOfPnts) + (NumOfPnts == 1 ? " point" : " points") + ", Start " +
               (F.spdBtnStart->Down() ? "down" : "up") + ", Drag " +
               (F.spdBtnDrag->Down() ? "down" : "up");
    };
    area->OnAccessibleItems = [] {
        std::vector<TAccessibleItem> points;
        for (int i = 0; i < NumOfPnts; ++i) {
            const TMarker marker(CtrlPnts[i]);
            const QPoint at = marker.Centre();
            points.push_back({"Point " + std::to_string(i + 1) + ": " + std::to_string(at.x()) +
                                  ", " + std::to_string(at.y()),
                              marker.Box()});
        }
        return points;
    };
}

} // namespace

std::span<const TShortCutKey> ToolbarShortCuts()
{
    using F = TForm1;
    static constexpr TShortCutKey keys[] = {
        {&F::spdBtnStart, "Start", "Alt+S"},        {&F::spdBtnClear, "Clear", "Alt+C"},
        {&F::spdBtnCtrlPnts, "Ctrl.Pnts", "Alt+P"}, {&F::spdBtnCtrlLine, "Ctrl.Line", "Alt+L"},
        {&F::spdBtnRedraw, "Redraw", "Alt+R"},      {&F::spdBtnDrag, "Drag", "Alt+D"},
        {&F::spdBtnExit, "EXIT", "Alt+X"},          {&F::spdBtnExit, "EXIT", "Ctrl+Q"},
    };
    return keys;
}

void PlaceAfter(const TControl& Before, TControl& Control, int Gap)
{
    const int end = Before.Left() + Before.Width();
    if (Control.Left() < end)
        Control.SetLeft(end + Gap);
}

void EndBefore(TControl& Control, const TControl& After, int Gap)
{
    if (Control.Left() + Control.Width() > After.Left())
        Control.SetLeft(After.Left() - Gap - Control.Width());
}

std::string_view MainFormDescription()
{
    static const std::string text = EmbeddedFormDescription(":/Main.dfm");
    return text;
}

TForm1::TForm1(TComponent* AOwner) : TForm1(AOwner, MainFormDescription()) {}

TForm1::TForm1(TComponent* AOwner, std::string_view Description) : TForm(AOwner)
{
    PublishField("Panel1", Panel1);
    PublishField("Panel2", Panel2);
    PublishField("Panel3", Panel3);
    PublishField("spdBtnStart", spdBtnStart);
    PublishField("spdBtnClear", spdBtnClear);
    PublishField("spdBtnExit", spdBtnExit);
    PublishField("Panel4", Panel4);
    PublishField("Panel5", Panel5);
    PublishField("PaintBox1", PaintBox1);
    PublishField("MovingBall1", MovingBall1);
    PublishField("Rotateable3DLabel1", Rotateable3DLabel1);
    PublishField("Timer1", Timer1);
    PublishField("Label1", Label1);
    PublishField("lblNumOfPnts", lblNumOfPnts);
    PublishField("spdBtnCtrlPnts", spdBtnCtrlPnts);
    PublishField("spdBtnCtrlLine", spdBtnCtrlLine);
    PublishField("spdBtnRedraw", spdBtnRedraw);
    PublishField("spdBtnDrag", spdBtnDrag);
    PublishField("ScrollBar1", ScrollBar1);
    PublishField("Label2", Label2);
    PublishField("Label3", Label3);
    PublishField("Rotateable3DLabel3", Rotateable3DLabel3);
    PublishField("BouncingImage1", BouncingImage1);
    PublishField("BouncingImage2", BouncingImage2);

    PublishMethod("Exit1Click", &TForm1::Exit1Click);
    PublishMethod("Timer1Timer", &TForm1::Timer1Timer);
    PublishMethod("PaintBox1MouseUp", &TForm1::PaintBox1MouseUp);
    PublishMethod("spdBtnClearClick", &TForm1::spdBtnClearClick);
    PublishMethod("DrawBezier", &TForm1::DrawBezier);
    PublishMethod("spdBtnRedrawClick", &TForm1::spdBtnRedrawClick);
    PublishMethod("PaintBox1MouseMove", &TForm1::PaintBox1MouseMove);
    PublishMethod("spdBtnDragClick", &TForm1::spdBtnDragClick);
    PublishMethod("PaintBox1MouseDown", &TForm1::PaintBox1MouseDown);
    PublishMethod("ScrollBar1Change", &TForm1::ScrollBar1Change);

    RegisterMainClasses();
    ReadComponentDescription(this, "TForm1", Description, "Main.dfm");
    CheckSmoothnessLimit(*ScrollBar1, Description);
    CentreSquare(Rotateable3DLabel3);
    // The recorded places fit the designer's font; with the labels sized to their text in
    // this one, the count follows its caption and "Smoothness:" ends before its bar, a
    // space apart.
    TCanvas measure;
    measure.SetFont(*Font());
    const int space = measure.TextWidth(" ");
    PlaceAfter(*Label1, *lblNumOfPnts, space);
    EndBefore(*Label2, *ScrollBar1, space);
    AssignShortCuts(*this);
    DrawWithTheKeyboard(*this);
    EditWithTheKeyboard(*this);
}

void TForm1::Exit1Click(TObject*)
{
    Close();
}

void TForm1::Timer1Timer(TObject*)
{
    // 32-bit arithmetic: the sum wraps rather than overflows, the remainder takes the
    // dividend's sign.
    const int32_t angle = Rotateable3DLabel1->Angle();
    const auto sum = static_cast<int32_t>(static_cast<uint32_t>(angle) + 15u);
    Rotateable3DLabel1->SetAngle(sum % 360);
}

void TForm1::PaintBox1MouseUp(TObject*, TMouseButton Button, TShiftState, int16_t X, int16_t Y)
{
    if (!spdBtnStart->Down() || Button != TMouseButton::mbLeft || spdBtnDrag->Down()) {
        DragIndex = -1;
        RecordStep(TStepKind::Moved); // a drag ends with any release
        return;
    }
    if (NumOfPnts == MaxCtrlPnts) {
        DrawBezier();
        MessageDlg("This demo program allows max " + std::to_string(MaxCtrlPnts) +
                       " control points.",
                   TMsgDlgType::mtWarning, mbOK, 0);
        return;
    }
    CtrlPnts[NumOfPnts].X = RNUMBER(static_cast<long double>(X));
    CtrlPnts[NumOfPnts].Y = RNUMBER(static_cast<long double>(Y));
    TCanvas* canvas = PaintBox1->Canvas();
    if (spdBtnCtrlLine->Down() && NumOfPnts > 0) {
        canvas->Pen()->SetColor(clYellow);
        canvas->MoveTo(Pixel(CtrlPnts[NumOfPnts - 1].X), Pixel(CtrlPnts[NumOfPnts - 1].Y));
        canvas->LineTo(Pixel(CtrlPnts[NumOfPnts].X), Pixel(CtrlPnts[NumOfPnts].Y));
    }
    if (spdBtnCtrlPnts->Down())
        DrawMarker(canvas, CtrlPnts[NumOfPnts]);
    ++NumOfPnts;
    lblNumOfPnts->SetCaption(std::to_string(NumOfPnts));
    if (NumOfPnts > 2)
        DrawBezier();
    DragIndex = -1;
    RecordStep(TStepKind::Placed);
}

void TForm1::spdBtnClearClick(TObject*)
{
    RecordStep(TStepKind::Moved); // a drag the click ends
    spdBtnDrag->SetDown(false);
    PaintBox1->Refresh();
    NumOfPnts = 0;
    lblNumOfPnts->SetCaption("0");
    RecordStep(TStepKind::Cleared);
}

void TForm1::DrawBezier()
{
    if (NumOfPnts < 3)
        return;
    PaintBox1->Refresh();
    const int16_t smoothness = static_cast<int16_t>(ScrollBar1->Position());
    const bool computed = BezierCurve(CtrlPnts, NumOfPnts, smoothness, CurvePnts);

    TCanvas* canvas = PaintBox1->Canvas();
    // Polygon line into each point, then its marker over the line's end.
    for (int i = 0; i < NumOfPnts; ++i) {
        if (spdBtnCtrlLine->Down()) {
            if (i == 0) {
                canvas->MoveTo(Pixel(CtrlPnts[0].X), Pixel(CtrlPnts[0].Y));
            } else {
                canvas->Pen()->SetColor(clYellow);
                canvas->LineTo(Pixel(CtrlPnts[i].X), Pixel(CtrlPnts[i].Y));
            }
        }
        if (spdBtnCtrlPnts->Down())
            DrawMarker(canvas, CtrlPnts[i]);
    }
    // The curve over everything, where there is one to draw.
    if (!computed)
        return;
    canvas->MoveTo(Pixel(CurvePnts[0].X), Pixel(CurvePnts[0].Y));
    canvas->Pen()->SetColor(clNavy);
    for (int i = 1; i < smoothness; ++i)
        canvas->LineTo(Pixel(CurvePnts[i].X), Pixel(CurvePnts[i].Y));
}

void TForm1::spdBtnRedrawClick(TObject*)
{
    DrawBezier();
}

void TForm1::PaintBox1MouseMove(TObject*, TShiftState, int16_t X, int16_t Y)
{
    if (spdBtnDrag->Down() && DragIndex >= 0) {
        CtrlPnts[DragIndex].X = RNUMBER(static_cast<long double>(X));
        CtrlPnts[DragIndex].Y = RNUMBER(static_cast<long double>(Y));
        DrawBezier();
    }
}

void TForm1::spdBtnDragClick(TObject*)
{
    DragIndex = -1;
    RecordStep(TStepKind::Moved); // a drag the click ends
}

void TForm1::PaintBox1MouseDown(TObject*, TMouseButton Button, TShiftState, int16_t X, int16_t Y)
{
    if (Button != TMouseButton::mbLeft || !spdBtnDrag->Down())
        return;
    DragIndex = -1;
    for (int16_t i = 0; i <= MaxCtrlPnts && DragIndex == -1; ++i) {
        const long double dx = static_cast<long double>(CtrlPnts[i].X) - X;
        const long double dy = static_cast<long double>(CtrlPnts[i].Y) - Y;
        if (fabsl(dx) < PickTolerance && fabsl(dy) < PickTolerance)
            DragIndex = i;
    }
}

void TForm1::ScrollBar1Change(TObject*)
{
    DrawBezier();
    Label3->SetCaption(std::to_string(ScrollBar1->Position()));
}
