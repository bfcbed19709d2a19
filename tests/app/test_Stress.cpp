// The main window under a long seeded random sequence of every input it takes: presses,
// moves and releases of each button anywhere (16-bit extremes included), toolbar clicks
// in any order, the scroll bar over and beyond its range, the 31st point and the
// animation ticking. After every event the control-point store must hold together.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "WindowTesting.h"
#include "app/Main.h"
#include "platform/Dialogs.h"
#include "platform/Gdi.h"
#include "platform/Label.h"
#include "platform/PaintBox.h"
#include "platform/Panel.h"
#include "platform/ScrollBar.h"
#include "platform/SpeedButton.h"
#include "platform/Timer.h"

namespace {

// Marker values no mouse position can come near: a press in 16-bit coordinates can
// never pick slot 30, and nothing the program computes lands exactly on them.
constexpr long double MarkX = 1234567.0L, MarkY = -7654321.0L;

TRealPoint Marker()
{
    TRealPoint p;
    p.X = RNUMBER(MarkX);
    p.Y = RNUMBER(MarkY);
    return p;
}

// A mouse position as the store keeps it: clamped to 16 bits.
TRealPoint Stored(QPoint P)
{
    TRealPoint p;
    p.X = RNUMBER(static_cast<long double>(std::clamp(P.x(), INT16_MIN, INT16_MAX)));
    p.Y = RNUMBER(static_cast<long double>(std::clamp(P.y(), INT16_MIN, INT16_MAX)));
    return p;
}

bool SameBytes(const TRealPoint& A, const TRealPoint& B)
{
    return std::memcmp(&A, &B, sizeof A) == 0;
}

class Stress : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        if (HasFatalFailure())
            return;
        CtrlPnts[MaxCtrlPnts] = Marker();
        CurvePnts[300] = Marker();
        QApplication::processEvents();
    }
    int OnMessageDlg(const TMessageDlgRequest& R) override
    {
        // Only a release with the store full asks; the box leaves the store alone.
        EXPECT_EQ(NumOfPnts, MaxCtrlPnts);
        EXPECT_EQ(R.Message, "This demo program allows max 30 control points.");
        EXPECT_EQ(R.Type, TMsgDlgType::mtWarning);
        ++Warnings;
        return int(mrOk);
    }

    // The store, the labels and the scroll bar as they must always be.
    void CheckInvariants(const char* Event)
    {
        SCOPED_TRACE(Event);
        ASSERT_GE(NumOfPnts, 0);
        ASSERT_LE(NumOfPnts, MaxCtrlPnts);
        ASSERT_TRUE(DragIndex == -1 || (DragIndex >= 0 && DragIndex <= MaxCtrlPnts)) << DragIndex;
        ASSERT_NE(DragIndex, MaxCtrlPnts) << "slot 30 cannot be picked at its marker";
        ASSERT_TRUE(SameBytes(CtrlPnts[MaxCtrlPnts], Marker())) << "CtrlPnts slot 30 written";
        ASSERT_TRUE(SameBytes(CurvePnts[300], Marker())) << "CurvePnts slot 300 written";
        ASSERT_EQ(Form->lblNumOfPnts->Caption(), std::to_string(NumOfPnts));
        ASSERT_GE(Form->ScrollBar1->Position(), 2);
        ASSERT_LE(Form->ScrollBar1->Position(), 300);
    }

    int Warnings = 0;
};

// The store before an event, to check what the event may change.
struct StoreImage
{
    std::array<TRealPoint, MaxCtrlPnts + 1> Ctrl;
    int16_t Count;
    int16_t Drag;

    static StoreImage Take()
    {
        StoreImage s;
        std::memcpy(static_cast<void*>(s.Ctrl.data()), CtrlPnts, sizeof CtrlPnts);
        s.Count = NumOfPnts;
        s.Drag = DragIndex;
        return s;
    }
};

TEST_F(Stress, ASeededRandomSequenceOfEveryInputKeepsTheStoreWhole)
{
    std::mt19937 rng(20240611u);
    auto uniform = [&](int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(rng); };

    const std::array<TSpeedButton*, 7> toolbar = {
        Form->spdBtnStart,  Form->spdBtnClear, Form->spdBtnCtrlPnts, Form->spdBtnCtrlLine,
        Form->spdBtnRedraw, Form->spdBtnDrag,  Form->spdBtnExit};
    const std::array<QWidget*, 5> others = {Form->Widget(), Form->Panel1->Widget(),
                                            Form->Panel2->Widget(), Form->Panel3->Widget(),
                                            Form->Panel4->Widget()};
    const std::array<Qt::MouseButton, 3> buttons = {Qt::LeftButton, Qt::RightButton,
                                                    Qt::MiddleButton};
    const std::array<int, 10> extremes = {-32768, 32767,  -32000, 32000,   -40000,
                                          40000,  -65536, 65536,  -100000, 1000000};
    // A position relative to Panel5's widget: mostly in the drawing area (PaintBox1's
    // bounds), near a stored point, just outside, or far beyond either way.
    auto position = [&] {
        switch (uniform(0, 9)) {
        case 0:
            return QPoint(extremes[size_t(uniform(0, 9))], extremes[size_t(uniform(0, 9))]);
        case 1:
            return QPoint(uniform(-2000, 2600), uniform(-2000, 2400));
        case 2:
        case 3: {
            const TRealPoint& p = CtrlPnts[uniform(0, MaxCtrlPnts - 1)];
            const auto clampToInt = [](long double V) {
                return static_cast<int>(std::clamp<long double>(V, -200000.0L, 200000.0L));
            };
            return QPoint(clampToInt(static_cast<long double>(p.X)) + 1 + uniform(-6, 6),
                          clampToInt(static_cast<long double>(p.Y)) + 1 + uniform(-6, 6));
        }
        default:
            return QPoint(uniform(0, 599), uniform(0, 413));
        }
    };

    auto tickAnimation = [&] {
        // Afresh: a label may have replaced its timer.
        const std::vector<TTimer*> timers = AllOwnedTimers(*Form);
        const int rounds = uniform(1, 40);
        for (int r = 0; r < rounds; ++r)
            for (TTimer* t : timers)
                t->Tick();
        Form->Timer1->Tick();
    };

    const int fontsAtStart = Gdi::LiveFontCount();
    const int timersAtStart = TTimer::LiveTimers();
    const int systemTimersAtStart = TTimer::SystemTimersInUse();
    ASSERT_EQ(timersAtStart, 5) << "Timer1, the ball, two pictures and the marquee";

    constexpr int Events = 10000;
    int drags = 0, exits = 0;
    for (int n = 0; n < Events; ++n) {
        const StoreImage before = StoreImage::Take();
        const int kind = uniform(0, 99);
        const char* event = "";
        bool clearClicked = false;
        int16_t dragged = -1;     // the slot a drag gesture picked
        bool released = false;    // a left release may place a point
        std::optional<QPoint> at; // where a single mouse event went
        if (kind < 18) {
            event = "press";
            at = position();
            QTest::mousePress(Area(), buttons[size_t(uniform(0, 2))], {}, *at);
        } else if (kind < 34) {
            event = "release";
            released = true;
            at = position();
            QTest::mouseRelease(Area(), buttons[size_t(uniform(0, 2))], {}, *at);
        } else if (kind < 50) {
            event = "move";
            at = position();
            QTest::mouseMove(Area(), *at);
        } else if (kind < 54) {
            event = "double click";
            released = true;
            at = position();
            QTest::mouseDClick(Area(), buttons[size_t(uniform(0, 2))], {}, *at);
        } else if (kind < 62) {
            event = "drag";
            const TRealPoint& p = CtrlPnts[uniform(0, MaxCtrlPnts - 1)];
            QTest::mousePress(Area(), Qt::LeftButton, {},
                              QPoint(int(static_cast<long double>(p.X)) + 1 + uniform(-4, 4),
                                     int(static_cast<long double>(p.Y)) + 1 + uniform(-4, 4)));
            dragged = DragIndex;
            for (int i = uniform(1, 20); i > 0; --i) {
                QTest::mouseMove(Area(), position());
                CheckInvariants(event);
                ASSERT_EQ(DragIndex, dragged) << "a move keeps the drag";
            }
            drags += dragged >= 0;
            released = uniform(0, 3) != 0;
            if (released)
                QTest::mouseRelease(Area(), Qt::LeftButton, {}, position());
        } else if (kind < 68) {
            event = "burst of placements";
            for (int i = uniform(1, 12); i > 0; --i) {
                const QPoint p(uniform(1, Form->PaintBox1->Width()),
                               uniform(1, Form->PaintBox1->Height()));
                QTest::mousePress(Area(), Qt::LeftButton, {}, p);
                QTest::mouseRelease(Area(), Qt::LeftButton, {}, p);
                CheckInvariants(event);
            }
        } else if (kind < 72) {
            event = "mouse on another panel";
            QWidget* w = others[size_t(uniform(0, int(others.size()) - 1))];
            const QPoint p(uniform(-100, w->width() + 100), uniform(-100, w->height() + 100));
            const Qt::MouseButton b = buttons[size_t(uniform(0, 2))];
            switch (uniform(0, 2)) {
            case 0:
                QTest::mousePress(w, b, {}, p);
                break;
            case 1:
                QTest::mouseMove(w, p);
                break;
            default:
                QTest::mouseRelease(w, b, {}, p);
            }
        } else if (kind < 85) {
            TSpeedButton* b = toolbar[size_t(uniform(0, int(toolbar.size()) - 1))];
            event = "toolbar click";
            clearClicked = b == Form->spdBtnClear;
            QTest::mouseClick(b->Widget(), Qt::LeftButton);
            if (b == Form->spdBtnExit) {
                ASSERT_FALSE(Form->Widget()->isVisible()) << "EXIT closes the window";
                ++exits;
                Form->Show();
            }
        } else if (kind < 89) {
            event = "scroll bar position";
            const int v =
                uniform(0, 9) == 0 ? (uniform(0, 1) ? INT_MIN : INT_MAX) : uniform(-400, 700);
            Form->ScrollBar1->SetPosition(v);
        } else if (kind < 92) {
            event = "scroll bar click";
            QWidget* bar = Form->ScrollBar1->Widget();
            QTest::mouseClick(bar, Qt::LeftButton, {},
                              QPoint(uniform(0, bar->width() - 1), bar->height() / 2));
        } else if (kind < 94) {
            event = "wheel";
            QWidget* w = uniform(0, 1) ? Form->ScrollBar1->Widget() : Area();
            const QPoint p(uniform(0, w->width() - 1), uniform(0, w->height() - 1));
            QWheelEvent wheel(p, w->mapToGlobal(p), QPoint(), QPoint(0, 120 * uniform(-30, 30)),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(w, &wheel);
        } else if (kind < 96) {
            event = "scroll bar key";
            constexpr std::array<Qt::Key, 8> keys = {Qt::Key_Left, Qt::Key_Right,  Qt::Key_Up,
                                                     Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown,
                                                     Qt::Key_Home, Qt::Key_End};
            QTest::keyClick(Form->ScrollBar1->Widget(), keys[size_t(uniform(0, 7))]);
        } else {
            event = "animation";
            tickAnimation();
            if (uniform(0, 3) == 0)
                QApplication::processEvents(); // paint what the ticks invalidated
        }
        CheckInvariants(event);
        if (HasFatalFailure())
            return;

        // Only Clear empties the store; a release adds at most the one point.
        const bool burst = std::strcmp(event, "burst of placements") == 0;
        if (clearClicked)
            ASSERT_EQ(NumOfPnts, 0);
        else if (burst)
            ASSERT_GE(NumOfPnts, before.Count);
        else
            ASSERT_TRUE(NumOfPnts == before.Count || (released && NumOfPnts == before.Count + 1))
                << event << ": " << before.Count << " -> " << NumOfPnts;
        // An event writes at most the dragged slot and the next free one.
        if (!burst) {
            for (int i = 0; i <= MaxCtrlPnts; ++i) {
                if (i == before.Drag || i == before.Count || i == dragged)
                    continue;
                ASSERT_TRUE(SameBytes(CtrlPnts[i], before.Ctrl[size_t(i)]))
                    << event << " wrote slot " << i;
            }
        }
        // A slot that a single event wrote holds its position in the drawing area,
        // clamped to 16 bits, exactly.
        if (at) {
            const TRealPoint expected = Stored(*at - QPoint(1, 1));
            for (int16_t i : {before.Drag, before.Count}) {
                if (i >= 0 && !SameBytes(CtrlPnts[i], before.Ctrl[size_t(i)])) {
                    ASSERT_TRUE(SameBytes(CtrlPnts[i], expected))
                        << event << " at " << at->x() << ", " << at->y() << " into slot " << i
                        << ": " << static_cast<long double>(CtrlPnts[i].X) << ", "
                        << static_cast<long double>(CtrlPnts[i].Y);
                }
            }
        }

        if (n % 250 == 249) {
            QApplication::processEvents();
            ASSERT_EQ(Gdi::LiveFontCount(), fontsAtStart) << "after " << n + 1 << " events";
            ASSERT_EQ(TTimer::LiveTimers(), timersAtStart) << "after " << n + 1 << " events";
            ASSERT_EQ(TTimer::SystemTimersInUse(), systemTimersAtStart);
        }
    }

    // The sequence went where it had to: the limit, drags and EXIT were all met.
    EXPECT_GT(Warnings, 0);
    EXPECT_GT(drags, 0);
    EXPECT_GT(exits, 0);
}

} // namespace
