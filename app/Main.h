#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "app/History.h"
#include "bezmath/BezMath.h"
#include "platform/Control.h"
#include "platform/Form.h"

class TPanel;
class TSpeedButton;
class TPaintBox;
class TTimer;
class TLabel;
class TScrollBar;
class TMovingBall;
class TRotateable3DLabel;
class TBouncingImage;

// The most control points the user can place.
inline constexpr int16_t MaxCtrlPnts = 30;
// The most curve points DrawBezier draws: the smoothness bar's Max may not lie above it.
inline constexpr int16_t MaxCurvePnts = 300;
// A press picks a point when it lies less than this far from it on each axis.
inline constexpr long double PickTolerance = 5.0L;

// The control-point store: statically allocated, all zero at start. Placing fills
// slots 0 to MaxCtrlPnts - 1; CurvePnts receives the curve that DrawBezier draws.
extern TRealPoint CtrlPnts[MaxCtrlPnts + 1];
extern TRealPoint CurvePnts[MaxCurvePnts + 1];
extern int16_t NumOfPnts;
extern int16_t DragIndex;

// A real coordinate as a pixel of the drawing area: truncated toward zero and held to the
// 16-bit range, so a point far outside the area stays outside it.
int16_t Pixel(RNUMBER Value);

// The store as one value, for the history.
TPointsState StoreState();

// The main window: the toolbar, the drawing area and the showcase around it, all
// built from its form description (Main.dfm, or Description in its place). A description
// that cannot be read, or whose smoothness bar reaches past MaxCurvePnts, raises
// EReadError naming Main.dfm, the line and the property.
class TForm1 : public TForm
{
public:
    explicit TForm1(TComponent* AOwner);
    TForm1(TComponent* AOwner, std::string_view Description);

    TPanel* Panel1 = nullptr;
    TPanel* Panel2 = nullptr;
    TPanel* Panel3 = nullptr;
    TSpeedButton* spdBtnStart = nullptr;
    TSpeedButton* spdBtnClear = nullptr;
    TSpeedButton* spdBtnExit = nullptr;
    TPanel* Panel4 = nullptr;
    TPanel* Panel5 = nullptr;
    TPaintBox* PaintBox1 = nullptr;
    TMovingBall* MovingBall1 = nullptr;
    TRotateable3DLabel* Rotateable3DLabel1 = nullptr;
    TTimer* Timer1 = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* lblNumOfPnts = nullptr;
    TSpeedButton* spdBtnCtrlPnts = nullptr;
    TSpeedButton* spdBtnCtrlLine = nullptr;
    TSpeedButton* spdBtnRedraw = nullptr;
    TSpeedButton* spdBtnDrag = nullptr;
    TScrollBar* ScrollBar1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TRotateable3DLabel* Rotateable3DLabel3 = nullptr;
    TBouncingImage* BouncingImage1 = nullptr;
    TBouncingImage* BouncingImage2 = nullptr;

    void Exit1Click(TObject* Sender);
    void Timer1Timer(TObject* Sender);
    void PaintBox1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int16_t X,
                          int16_t Y);
    void spdBtnClearClick(TObject* Sender);
    void DrawBezier();
    void spdBtnRedrawClick(TObject* Sender);
    void PaintBox1MouseMove(TObject* Sender, TShiftState Shift, int16_t X, int16_t Y);
    void spdBtnDragClick(TObject* Sender);
    void PaintBox1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int16_t X,
                            int16_t Y);
    void ScrollBar1Change(TObject* Sender);

    // Editing like an editor, from the keys anywhere in the window (Delete only in the
    // drawing area) and the drawing area's accessible actions: each does nothing while a
    // point is held.
    void Undo();
    void Redo();
    // Removes the point under the drawing area's keyboard cursor, if one is near.
    void DeletePoint();
    // Puts the drawing on the clipboard as a picture, as vectors and as its points' text.
    void CopyDrawing();
    // Replaces the drawing by the points of the clipboard's text, or shows why not.
    void PastePoints();
    // Whether a point is picked and held, by the mouse or the keys, until its release.
    bool HoldingPoint() const;

    const THistory& History() const { return FHistory; }

private:
    // Records what the store now holds as a step of Kind, if the drawing changed.
    void RecordStep(TStepKind Kind);
    // Puts State into the store and draws it as placing the same points would, with the
    // toolbar as it stands; the count follows.
    void ShowPoints(const TPointsState& State);
    void Announce(const std::string& Text);

    THistory FHistory{StoreState()};
};

extern TForm1* Form1;

// Moves Control to start Gap pixels after Before's right edge when it starts inside
// Before; otherwise leaves it where it is.
void PlaceAfter(const TControl& Before, TControl& Control, int Gap);
// Moves Control to end Gap pixels before After's left edge when it reaches into After;
// otherwise leaves it where it is.
void EndBefore(TControl& Control, const TControl& After, int Gap);

// A toolbar button's shortcut: the button's published field, its caption and the keys
// that click it.
struct TShortCutKey
{
    TSpeedButton* TForm1::*Button;
    const char* Caption;
    const char* Keys;
};
// Every toolbar shortcut, in the order of the toolbar.
std::span<const TShortCutKey> ToolbarShortCuts();

// An edit: the name a screen reader gives it, its keys (a second one, or nullptr), what it
// does as --help says it, the window's method, and whether the keys work only in the
// drawing area (while it has the focus) rather than anywhere in the window.
struct TEditKey
{
    const char* Action;
    const char* Keys;
    const char* Also;
    const char* What;
    void (TForm1::*Run)();
    bool InArea;
};
// Every edit, in the order --help and screen readers list them.
std::span<const TEditKey> EditKeys();
// Binds the editing keys and the drawing area's actions to the window's editing.
void EditWithTheKeyboard(TForm1& F);

// The form description the window is built from.
std::string_view MainFormDescription();
