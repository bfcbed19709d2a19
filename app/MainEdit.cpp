// Editing the drawing like an editor: undo and redo, deleting a point, copying the drawing
// out and pasting points in.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/DrawingSvg.h"
#include "app/Main.h"
#include "app/PointsText.h"
#include "platform/Accessibility.h"
#include "platform/Clipboard.h"
#include "platform/Dialogs.h"
#include "platform/Label.h"
#include "platform/PaintBox.h"
#include "platform/ScrollBar.h"
#include "platform/ShortCuts.h"
#include "platform/SpeedButton.h"

// StoreState and ShowPoints copy the whole array in either direction, so a different size on one
// side would run past the end of the other.
static_assert(TPointsState::Slots == MaxCtrlPnts + 1);

// Takes a copy of all 31 slots, not just the live ones, so that undo also brings back what lay
// past the count. DragIndex is not part of it.
TPointsState StoreState()
{
    TPointsState s;
    std::copy(std::begin(CtrlPnts), std::end(CtrlPnts), s.Points.begin());
    s.Count = NumOfPnts;
    return s;
}

std::span<const TEditKey> EditKeys()
{
    // Static, because the returned span points into this table after the function has returned.
    static constexpr TEditKey keys[] = {
        {"Undo", "Ctrl+Z", nullptr, "Undo the last change of the points", &TForm1::Undo, false},
        {"Redo", "Ctrl+Shift+Z", "Ctrl+Y", "Redo it", &TForm1::Redo, false},
        {"Copy", "Ctrl+C", nullptr,
         "Copy the drawing: picture (PNG), vectors (SVG) and points (text)", &TForm1::CopyDrawing,
         false},
        {"Paste", "Ctrl+V", nullptr, "Paste points, one \"x y\" a line, in place of the drawing",
         &TForm1::PastePoints, false},
        {"Delete point", "Delete", "Backspace", "Delete the point at the drawing area's cursor",
         &TForm1::DeletePoint, true},
    };
    return keys;
}

void EditWithTheKeyboard(TForm1& F)
{
    TForm1* f = &F;
    for (const TEditKey& k : EditKeys()) {
        TControl* where = k.InArea ? static_cast<TControl*>(F.PaintBox1) : &F;
        // The closures outlive this loop, so they hold copies of the window's pointer and of the
        // method pointer. They may run only while the window exists.
        auto run = [f, run = k.Run] { (f->*run)(); };
        AddShortCut(*where, k.Keys, run);
        if (k.Also)
            AddShortCut(*where, k.Also, run);
        // The same edit for a screen reader, with the first of its keys.
        F.PaintBox1->Actions.push_back({k.Action, k.Keys, run});
    }
}

bool TForm1::HoldingPoint() const
{
    // DragIndex alone does not tell: it starts at 0, a valid slot, before anything has been
    // picked. The Drag button must be down as well.
    return spdBtnDrag->Down() && DragIndex >= 0;
}

void TForm1::RecordStep(TStepKind Kind)
{
    // Callers may record freely: when the live points are unchanged, as after a release that moved
    // nothing, the history adds no step.
    FHistory.Record(Kind, StoreState());
}

void TForm1::Announce(const std::string& Text)
{
    Accessibility::Announce(*PaintBox1, Text);
}

// Changes the store and the picture but not the history. Undo and Redo rely on that, since a step
// recorded here would cut off the ones still to be redone; DeletePoint and PastePoints record
// theirs afterwards.
void TForm1::ShowPoints(const TPointsState& State)
{
    std::copy(State.Points.begin(), State.Points.end(), std::begin(CtrlPnts));
    NumOfPnts = State.Count;
    lblNumOfPnts->SetCaption(std::to_string(NumOfPnts));
    // DrawBezier returns at once below three points without clearing the area, so smaller
    // drawings, the empty one included, are painted below.
    if (NumOfPnts > 2) {
        DrawBezier();
        return;
    }
    // What placing one or two points leaves: each marker, the line between them, and the
    // count painted again over them.
    PaintBox1->Refresh();
    TCanvas* canvas = PaintBox1->Canvas();
    for (int i = 0; i < NumOfPnts; ++i) {
        // The line is drawn before the marker of the point it leads to, so the ring lies over the
        // line's end.
        if (spdBtnCtrlLine->Down() && i > 0) {
            canvas->Pen()->SetColor(clYellow);
            canvas->MoveTo(Pixel(CtrlPnts[i - 1].X), Pixel(CtrlPnts[i - 1].Y));
            canvas->LineTo(Pixel(CtrlPnts[i].X), Pixel(CtrlPnts[i].Y));
        }
        if (spdBtnCtrlPnts->Down()) {
            canvas->Pen()->SetColor(clRed);
            const int x = Pixel(CtrlPnts[i].X), y = Pixel(CtrlPnts[i].Y);
            canvas->Ellipse(x - 2, y - 2, x + 2, y + 2);
        }
    }
    lblNumOfPnts->Invalidate();
}

void TForm1::Undo()
{
    TStepKind kind{};
    // The held point is tested first: FHistory.Undo moves the history's position, which must not
    // happen when the store is not going to follow.
    if (HoldingPoint() || !FHistory.Undo(kind))
        return;
    ShowPoints(FHistory.Current());
    Announce("Undo: " + StepName(kind));
    Accessibility::InputHandled();
}

void TForm1::Redo()
{
    TStepKind kind{};
    if (HoldingPoint() || !FHistory.Redo(kind))
        return;
    ShowPoints(FHistory.Current());
    Announce("Redo: " + StepName(kind));
    Accessibility::InputHandled();
}

void TForm1::DeletePoint()
{
    if (HoldingPoint())
        return;
    // The point the mouse would pick there, among the live ones.
    const QPoint at = PaintBox1->KeyCursor();
    int found = -1;
    // The lowest index wins where points overlap. The distance must be below 5 on both axes: a
    // point at x 100 is found from a cursor at 104, not from 105. Slots past the count are
    // skipped, as there is nothing visible to delete.
    for (int i = 0; i < NumOfPnts && found < 0; ++i) {
        const long double dx = static_cast<long double>(CtrlPnts[i].X) - at.x();
        const long double dy = static_cast<long double>(CtrlPnts[i].Y) - at.y();
        if (fabsl(dx) < PickTolerance && fabsl(dy) < PickTolerance)
            found = i;
    }
    if (found < 0)
        return;
    TPointsState state = StoreState();
    // Closes the gap by moving the later points down one slot. With five points and found at 1,
    // slots 2 to 4 go to 1 to 3 and slot 4 keeps its old value past the new count. For the last
    // point the range is empty.
    std::copy(state.Points.begin() + found + 1, state.Points.begin() + state.Count,
              state.Points.begin() + found);
    --state.Count;
    ShowPoints(state);
    // Has to follow ShowPoints, because RecordStep reads the new state from the store and not from
    // the local copy.
    RecordStep(TStepKind::Deleted);
    Announce("Point " + std::to_string(found + 1) + " deleted");
    Accessibility::InputHandled();
}

void TForm1::CopyDrawing()
{
    if (HoldingPoint())
        return;
    const auto smoothness = static_cast<int16_t>(ScrollBar1->Position());
    // Declared outside the branch that fills it, because view.Curve only refers to this array and
    // DrawingSvg reads it further down.
    TRealPoint curve[301];
    TDrawingView view;
    view.Width = PaintBox1->Width();
    view.Height = PaintBox1->Height();
    view.Background = PaintBox1->Color();
    view.Points = std::span<const TRealPoint>(CtrlPnts, static_cast<size_t>(NumOfPnts));
    view.Markers = spdBtnCtrlPnts->Down();
    view.Polygon = spdBtnCtrlLine->Down();
    // Below three points view.Curve stays empty, and the picture holds just the markers and lines
    // that the toolbar has switched on.
    if (NumOfPnts > 2) {
        BezierCurve(CtrlPnts, NumOfPnts, smoothness, curve);
        view.Curve = std::span<const TRealPoint>(curve, static_cast<size_t>(smoothness));
    }
    Clipboard::CopyDrawing(*PaintBox1, DrawingSvg(view), FormatPointsText(view.Points));
    Announce("Drawing copied: " + std::to_string(NumOfPnts) +
             (NumOfPnts == 1 ? " point" : " points"));
}

void TForm1::PastePoints()
{
    if (HoldingPoint())
        return;
    const Clipboard::TContent content = Clipboard::Read();
    // A clipboard without text and a text that cannot be parsed both end up in parsed.Error, so
    // one warning serves them all and the store is still untouched when it shows.
    TPointsParse parsed;
    if (!content.HasText)
        parsed.Error = content.HasImage ? "the clipboard holds a picture, not points"
                                        : "the clipboard holds no text";
    else
        parsed = ParsePointsText(content.Text, MaxCtrlPnts);
    if (!parsed.Error.empty()) {
        MessageDlg("Cannot paste: " + parsed.Error + ".", TMsgDlgType::mtWarning, mbOK, 0);
        return;
    }
    // Starting from the present store keeps the old contents of the slots beyond the pasted
    // points.
    TPointsState state = StoreState();
    std::copy(parsed.Points.begin(), parsed.Points.end(), state.Points.begin());
    state.Count = static_cast<int16_t>(parsed.Points.size());
    ShowPoints(state);
    // Pasting the very points already shown adds no undo step, though the paste is still
    // announced.
    RecordStep(TStepKind::Pasted);
    Announce(std::to_string(state.Count) + (state.Count == 1 ? " point" : " points") + " pasted");
    Accessibility::InputHandled();
}
