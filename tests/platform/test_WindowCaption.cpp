// The program's own caption bar, which a dialog-framed window gets where the window
// system's decoration would offer more than Close (on Wayland): when it is drawn, that it
// offers only Close, that Close closes the window as the window system does, and that the
// window's client area keeps its size, its content, its tab stops and its shortcuts. The
// tests name a Wayland platform to the choice, so the offscreen platform runs what Wayland
// would.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "platform/Dialogs.h"
#include "platform/Form.h"
#include "platform/PaintBox.h"
#include "platform/Panel.h"
#include "platform/ScrollBar.h"
#include "platform/SpeedButton.h"
#include "platform/WindowCaption.h"

#include "../support/NamedRows.h"

namespace {

using TestRows::PrintTo;

// While it lives, windows are decorated as on Wayland.
struct TOnWayland
{
    // The name is static state, shared by every window. Tests create this object before their
    // form, so the name is set when the form is built and the form is destroyed before the name is
    // reset.
    TOnWayland() { TWindowCaption::SetPlatformName(QStringLiteral("wayland")); }
    ~TOnWayland() { TWindowCaption::SetPlatformName(QString()); }
    // A copy would reset the name in its own destructor while the first object still lives, and
    // windows made after that would no longer be decorated as on Wayland.
    TOnWayland(const TOnWayland&) = delete;
    TOnWayland& operator=(const TOnWayland&) = delete;
};

struct OwnCaptionCase
{
    const char* Name;
    const char* Platform;
    TFormBorderStyle Style;
    bool Own;
};

class OwnCaption : public ::testing::TestWithParam<OwnCaptionCase>
{};

TEST_P(OwnCaption, OnlyADialogFrameOnWaylandGetsTheProgramsCaption)
{
    const OwnCaptionCase& c = GetParam();
    // The choice is a static function of platform name and border style, so each row is checked
    // without making a window. The "wayland-egl" row means that comparing with "wayland" alone
    // would not do.
    EXPECT_EQ(TForm::OwnCaption(QString::fromLatin1(c.Platform), c.Style), c.Own);
}

INSTANTIATE_TEST_SUITE_P(
    Decoration, OwnCaption,
    ::testing::Values(
        OwnCaptionCase{"WaylandDialog", "wayland", TFormBorderStyle::bsDialog, true},
        OwnCaptionCase{"WaylandEglDialog", "wayland-egl", TFormBorderStyle::bsDialog, true},
        OwnCaptionCase{"WaylandSingle", "wayland", TFormBorderStyle::bsSingle, false},
        OwnCaptionCase{"WaylandSizeable", "wayland", TFormBorderStyle::bsSizeable, false},
        OwnCaptionCase{"WaylandNone", "wayland", TFormBorderStyle::bsNone, false},
        OwnCaptionCase{"X11Dialog", "xcb", TFormBorderStyle::bsDialog, false},
        OwnCaptionCase{"OffscreenDialog", "offscreen", TFormBorderStyle::bsDialog, false},
        OwnCaptionCase{"NoPlatformDialog", "", TFormBorderStyle::bsDialog, false}),
    TestRows::CaseName);

// A dialog-framed form: a scroll bar, a panel whose paint box is a tab stop, and a speed
// button with a shortcut.
struct TestForm
{
    // Form is the owner passed to every control below, so the plain pointers are valid as long as
    // Form lives. Box has Form as owner but Area as parent, which places it inside the panel.
    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    TScrollBar* Bar;
    TPanel* Area;
    TPaintBox* Box;
    TSpeedButton* Button;
    int Clicks = 0;

    // Nothing is shown yet, so a test can still move the form before calling Show. Bar is added
    // before Area, the order in which the tab test expects them to take the focus.
    explicit TestForm(const std::string& Caption = "Captioned")
    {
        Form->SetBorderStyle(TFormBorderStyle::bsDialog);
        Form->SetCaption(Caption);
        Form->SetBounds(40, 30, 320, 200);
        Bar = new TScrollBar(Form.get());
        Bar->SetParent(Form.get());
        Bar->SetBounds(10, 10, 150, 18);
        Area = new TPanel(Form.get());
        Area->SetParent(Form.get());
        Area->SetBounds(10, 40, 200, 120);
        Box = new TPaintBox(Form.get());
        Box->SetParent(Area);
        Box->SetBounds(4, 4, 192, 112);
        Box->SetTabStop(true);
        Button = new TSpeedButton(Form.get());
        Button->SetParent(Form.get());
        Button->SetBounds(230, 10, 60, 24);
        Button->SetCaption("Go");
        Button->AddShortCut("Alt+G");
        Button->OnClick = [this](TObject*) { ++Clicks; };
    }

    // Not always the form's own widget: with the program's caption it is a separate window around
    // that widget, and tests must measure positions against the right one of the two.
    QWidget* Window() const { return Form->Window(); }
    // Null where the window has no caption of the program's own, so tests check it before use or
    // compare it with null.
    TWindowCaption* Caption() const { return TWindowCaption::Of(*Window()); }

    // Waits until the window is active, because the keyboard tests depend on a focus widget. It
    // returns void since googletest's ASSERT macros return without a value.
    void Show()
    {
        Form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window()));
    }
};

TEST(WindowCaption, ADialogFramedWindowOffersOnlyCloseAndNoDecorationOfTheWindowSystem)
{
    const TOnWayland onWayland;
    TestForm t;
    t.Show();
    QWidget* window = t.Window();
    ASSERT_NE(window, t.Form->Widget()) << "the form shows in a window of its own";
    ASSERT_TRUE(window->isWindow());
    ASSERT_NE(window->windowHandle(), nullptr);
    EXPECT_TRUE(window->windowHandle()->flags().testFlag(Qt::FramelessWindowHint))
        << "Qt decorates the window itself";
    TWindowCaption* caption = t.Caption();
    ASSERT_NE(caption, nullptr);

    // The window holds the caption and the client area, nothing more; the caption one
    // button, Close.
    const QList<QWidget*> children =
        window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    // Compared as sets because the order of the children doesn't matter here, while an extra or
    // missing widget does.
    const std::set<QWidget*> parts(children.begin(), children.end());
    EXPECT_EQ(parts, (std::set<QWidget*>{caption, t.Form->Widget()}));
    const QList<QAbstractButton*> buttons = caption->findChildren<QAbstractButton*>();
    ASSERT_EQ(buttons.size(), 1);
    QAbstractButton* close = buttons.front();
    EXPECT_EQ(close, caption->CloseButton());
    // The button's geometry is relative to the caption and the caption's to the window. Moving the
    // first by the caption's position puts both in window coordinates before they are compared.
    EXPECT_TRUE(caption->geometry().contains(close->geometry().translated(caption->pos())));
    EXPECT_GT(close->geometry().left(), caption->width() / 2) << "Close at the right";
    QAccessibleInterface* readable = QAccessible::queryAccessibleInterface(close);
    ASSERT_NE(readable, nullptr);
    EXPECT_EQ(readable->text(QAccessible::Name), QStringLiteral("Close"));
    ASSERT_NE(readable->actionInterface(), nullptr);
    EXPECT_TRUE(readable->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));
    // Click focus leaves the button out of the Tab order, so the caption adds no stop to those of
    // the form.
    EXPECT_EQ(close->focusPolicy(), Qt::ClickFocus) << "a tab stop of its own";

    // Not resizable, and a double click on the caption changes nothing.
    const QSize size = window->size();
    // Equal minimum and maximum sizes are what keeps the window from being resized.
    EXPECT_EQ(window->minimumSize(), size);
    EXPECT_EQ(window->maximumSize(), size);
    // A quarter of the way across stays clear of Close, whose left edge was just found to lie in
    // the right half. On an ordinary title bar this double click would often maximize the window.
    QTest::mouseDClick(caption, Qt::LeftButton, {}, QPoint(caption->width() / 4, 4));
    EXPECT_EQ(window->windowState(), Qt::WindowNoState);
    EXPECT_EQ(window->size(), size);
    EXPECT_TRUE(window->isVisible());
}

TEST(WindowCaption, OffWaylandTheFormIsItsOwnWindowAsBefore)
{
    // No TOnWayland here: the form then has no outer window, so the window's size is the client
    // size itself, 320 by 200.
    TestForm t;
    t.Show();
    EXPECT_EQ(t.Window(), t.Form->Widget());
    EXPECT_EQ(t.Caption(), nullptr);
    EXPECT_FALSE(t.Window()->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(t.Window()->size(), QSize(320, 200));
}

// Where each windowed control lies in the form's client area, and its size.
std::vector<QRect> Places(const TestForm& T)
{
    std::vector<QRect> places;
    // Positions are mapped into the client area, so a caption above it doesn't shift them and the
    // lists from both kinds of window can be compared. The casts give the list one element type.
    for (const TWinControl* c :
         {static_cast<TWinControl*>(T.Bar), static_cast<TWinControl*>(T.Area),
          static_cast<TWinControl*>(T.Button)}) {
        places.emplace_back(c->Widget()->mapTo(T.Form->Widget(), QPoint(0, 0)),
                            c->Widget()->size());
    }
    return places;
}

// The client area as its window shows it, in device pixels: the window's picture where
// the client area lies.
QImage AsShown(QWidget& Client)
{
    QWidget* window = Client.window();
    // The whole window is grabbed and then cut, rather than the client widget alone, so anything
    // lying over the client area would show in the picture.
    const QImage shot = window->grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    // Widget coordinates are scaled to the picture's pixels first. With a ratio of 1.5 a client
    // area at (2,30) starts at pixel (3,45); toAlignedRect widens a fractional edge outward to a
    // whole pixel.
    const QRectF area(QPointF(Client.mapTo(window, QPoint(0, 0))) * ratio,
                      QSizeF(Client.size()) * ratio);
    return shot.copy(area.toAlignedRect());
}

TEST(WindowCaption, TheClientAreaKeepsItsSizeItsContentAndEveryControlsPlace)
{
    // The reference form is built, measured and closed before the platform name is set, so it
    // shows the layout without the program's caption.
    TestForm plain;
    plain.Show();
    const std::vector<QRect> placesBefore = Places(plain);
    const QImage before = AsShown(*plain.Form->Widget());
    plain.Form->Close();

    const TOnWayland onWayland;
    TestForm t;
    t.Show();
    QWidget* client = t.Form->Widget();
    EXPECT_EQ(client->size(), QSize(320, 200));
    EXPECT_EQ(Places(t), placesBefore);
    EXPECT_EQ(AsShown(*client), before) << "the client area shows what it showed";
    // At a ratio of 1.5 an offset of 1 would give 1.5 and fail, while an offset of 2 gives 3 and
    // passes. On a fractional position the content would be smoothed and no longer match the
    // earlier picture.
    const QPointF device =
        QPointF(client->mapTo(t.Window(), QPoint(0, 0))) * t.Window()->devicePixelRatioF();
    EXPECT_EQ(device, QPointF(device.toPoint())) << "the client area on a whole device pixel";

    // The caption and the frame line lie around the client area, the caption above it;
    // the window is fixed at the size of all three.
    QWidget* window = t.Window();
    const QRect area(client->mapTo(window, QPoint(0, 0)), client->size());
    // QRect::right is the last column inside, hence the 1 taken off. For a window 330 wide and a
    // client area 320 wide from x 5, right is 324 and the margin 330 - 1 - 324 = 5.
    const QMargins around(area.left(), area.top(), window->width() - 1 - area.right(),
                          window->height() - 1 - area.bottom());
    EXPECT_GT(around.left(), 0);
    EXPECT_EQ(around.right(), around.left());
    EXPECT_EQ(around.bottom(), around.left());
    // The top margin has room for the frame line as well as the caption; the other three sides are
    // the frame line alone.
    EXPECT_GE(around.top(), around.left() + t.Caption()->height());
    EXPECT_FALSE(t.Caption()->geometry().intersects(area));
    EXPECT_EQ(window->minimumSize(), area.size().grownBy(around));
    EXPECT_EQ(window->maximumSize(), area.size().grownBy(around));
}

TEST(WindowCaption, AWindowThatDoesNotFitIsShownOnTheScreenCaptionIncluded)
{
    const TOnWayland onWayland;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    TestForm t;
    // The corner is on the screen, but 320 by 200 from there runs past the right and the bottom
    // edge, so the form must be moved in both directions.
    t.Form->SetBounds(area.right() - 100, area.bottom() - 50, 320, 200);
    t.Show();
    QWidget* window = t.Window();
    const QMargins frame = window->windowHandle()->frameMargins();
    // The right edge plus 1 is the first column outside the area. With an area of columns 0 to
    // 799, a window 326 wide and no outer frame, Left must be 800 - 326 = 474. Left and Top thus
    // report the corrected place, not the one set.
    EXPECT_EQ(QPoint(t.Form->Left(), t.Form->Top()),
              QPoint(area.right() + 1 - window->width() - frame.left() - frame.right(),
                     area.bottom() + 1 - window->height() - frame.top() - frame.bottom()))
        << "the caption and the frame inside the area too";
    EXPECT_EQ(window->pos(), QPoint(t.Form->Left(), t.Form->Top()));
}

// Records the close events that reach a window and accepts them or not.
class TCloseWatch : public QObject
{
public:
    // As an event filter it sees a close event before the window does. It belongs to the test, not
    // to the window, and Qt drops the filter when the watch is destroyed.
    TCloseWatch(QWidget& Window, bool Accept) : FAccept(Accept) { Window.installEventFilter(this); }

    int Closes = 0;
    int FromTheWindowSystem = 0;

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        if (Event->type() != QEvent::Close)
            return false;
        ++Closes;
        // Qt marks an event as spontaneous when it came from the window system. A plain call of
        // QWidget::close sends one that is not, so this count tells the two ways of closing apart.
        FromTheWindowSystem += Event->spontaneous() ? 1 : 0;
        if (FAccept)
            return false;
        // Close events start out accepted, so returning true alone would stop the window's handler
        // but still let the window close. Ignoring the event is what refuses it.
        Event->ignore();
        return true;
    }

private:
    bool FAccept;
};

// The two ways to press Close: a mouse click, and the press action that assistive software uses.
enum class Press : uint8_t { Mouse, AccessibleAction };

struct CloseCase
{
    const char* Name;
    Press Way;
    bool Accept;
};

class CaptionClose : public ::testing::TestWithParam<CloseCase>
{};

TEST_P(CaptionClose, ClosesTheWindowThroughTheWindowSystemsCloseEvent)
{
    const CloseCase& c = GetParam();
    const TOnWayland onWayland;
    TestForm t;
    t.Show();
    QWidget* window = t.Window();
    // Declared after the form so that it goes first, and installed after Show so that it counts
    // closes of the shown window.
    const TCloseWatch watch(*window, c.Accept);
    QAbstractButton* close = t.Caption()->CloseButton();
    QSignalSpy clicked(close, &QAbstractButton::clicked);
    switch (c.Way) {
    case Press::Mouse:
        QTest::mouseClick(close, Qt::LeftButton);
        break;
    case Press::AccessibleAction:
        QAccessible::queryAccessibleInterface(close)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
        break;
    }
    // An accessible press may be carried out later from the event loop. QSignalSpy::wait waits for
    // a further signal, so it is called just when none has arrived; after a mouse click already
    // counted it would time out.
    ASSERT_TRUE(!clicked.isEmpty() || clicked.wait());
    EXPECT_EQ(watch.Closes, 1);
    EXPECT_EQ(watch.FromTheWindowSystem, 1) << "closed as the window system closes a window";
    // A refused close leaves the window on the screen, so visibility is the opposite of Accept.
    EXPECT_EQ(window->isVisible(), !c.Accept);
}

INSTANTIATE_TEST_SUITE_P(Decoration, CaptionClose,
                         ::testing::Values(CloseCase{"Mouse", Press::Mouse, true},
                                           CloseCase{"AccessiblePress", Press::AccessibleAction,
                                                     true},
                                           CloseCase{"RefusedByTheWindow", Press::Mouse, false}),
                         TestRows::CaseName);

TEST(WindowCaption, TheTitleFollowsTheFormsCaption)
{
    const TOnWayland onWayland;
    TestForm t("First");
    t.Show();
    const QImage first = t.Caption()->grab().toImage();
    t.Form->SetCaption("Second");
    EXPECT_EQ(t.Window()->windowTitle(), QStringLiteral("Second"));
    EXPECT_EQ(t.Caption()->Title(), QStringLiteral("Second"));
    const QImage second = t.Caption()->grab().toImage();
    // Title and windowTitle could change without a repaint, so the pictures are compared too. The
    // fresh form below then shows that nothing of "First" is left in the drawing.
    EXPECT_NE(second, first);
    t.Form->Close();

    TestForm fresh("Second");
    fresh.Show();
    EXPECT_EQ(fresh.Caption()->grab().toImage(), second)
        << "the caption shows the new title as a window made with it";
}

TEST(WindowCaption, TheTabStopsAndTheShortcutsAreTheClientAreasAlone)
{
    const TOnWayland onWayland;
    TestForm t;
    t.Show();
    // Starts with the widget focused on showing, then adds one per Tab. Bar, Area, Bar, Area shows
    // that the order wraps around after two stops, with neither Close nor the speed button among
    // them. The focus widget is looked up anew for each key because Tab moves it.
    std::vector<QWidget*> stops{QApplication::focusWidget()};
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        stops.push_back(QApplication::focusWidget());
    }
    EXPECT_EQ(stops, (std::vector<QWidget*>{t.Bar->Widget(), t.Area->Widget(), t.Bar->Widget(),
                                            t.Area->Widget()}));
    // The focus is on Area by now, so the click arrives through the shortcut and not through a key
    // sent to the button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(t.Clicks, 1);
}

struct BoxCase
{
    const char* Name;
    TMsgDlgButtons Buttons;
    bool ClosedByClose; // a box closes only where it has an escape button
    const char* Then;   // the button clicked when Close left the box open
    int Result;
};

// Runs Inspect on the message box MessageDlg shows, then returns what MessageDlg returned.
// Whatever Inspect found, the box is gone by then.
int WithMessageBox(TMsgDlgButtons Buttons, const std::function<void(QMessageBox&)>& Inspect)
{
    // MessageDlg blocks in an event loop of its own, so the inspection is queued beforehand and
    // runs inside that loop. The captured references stay valid because this function is still
    // waiting in MessageDlg at that time.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible())
                continue;
            Inspect(*box);
            // An inspection that ended early on a failed ASSERT may leave the box open, and
            // MessageDlg would then never return. Ending it with mrNone makes the test fail
            // instead of hang.
            if (box->isVisible())
                box->done(mrNone);
        }
    });
    return MessageDlg("Thirty points are the most.", TMsgDlgType::mtWarning, Buttons, 0);
}

class BoxCaption : public ::testing::TestWithParam<BoxCase>
{};

// The outcome of Close goes out through a reference because a function using ASSERT has to return
// void. When an ASSERT ends it early, ClosedByClose keeps the caller's false.
void InspectBox(QMessageBox& Box, const BoxCase& C, bool& ClosedByClose)
{
    const TWindowCaption* caption = TWindowCaption::Of(Box);
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(Box.windowHandle(), nullptr);
    EXPECT_TRUE(Box.windowHandle()->flags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(caption->Title(), QStringLiteral("Warning"));
    const QList<QAbstractButton*> captionButtons = caption->findChildren<QAbstractButton*>();
    ASSERT_EQ(captionButtons.size(), 1);
    EXPECT_EQ(captionButtons.front()->accessibleName(), QStringLiteral("Close"));
    // The box's own content keeps clear of the caption, and its size is fixed.
    EXPECT_EQ(Box.minimumSize(), Box.size());
    EXPECT_EQ(Box.maximumSize(), Box.size());
    for (QWidget* part : Box.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // The caption is itself a direct child of the box, so it is left out, as are hidden parts,
        // whose geometry says nothing about the layout.
        if (part != caption && part->isVisible()) {
            EXPECT_TRUE(Box.contentsRect().contains(part->geometry()))
                << part->metaObject()->className() << " under the caption";
        }
    }
    QTest::mouseClick(captionButtons.front(), Qt::LeftButton);
    ClosedByClose = !Box.isVisible();
    if (!ClosedByClose) {
        // These are the box's own buttons; the caption's Close is not among them. For
        // "YesOkHasNoEscape" Close leaves the box open, and the click on "OK" then gives mrOk.
        for (QAbstractButton* b : Box.buttons()) {
            if (b->text() == QString::fromLatin1(C.Then))
                b->click();
        }
    }
}

TEST_P(BoxCaption, TheMessageBoxOffersOnlyCloseWhichClosesItAsTheWindowSystemWould)
{
    const BoxCase& c = GetParam();
    const TOnWayland onWayland;
    // The checks run inside a callback, so seen proves that a box was found at all. Without it a
    // box that never appeared would pass unnoticed through the checks in InspectBox.
    bool seen = false, closedByClose = false;
    const int result = WithMessageBox(c.Buttons, [&](QMessageBox& Box) {
        seen = true;
        InspectBox(Box, c, closedByClose);
    });
    ASSERT_TRUE(seen);
    EXPECT_EQ(closedByClose, c.ClosedByClose);
    EXPECT_EQ(result, c.Result);
}

// Qt takes a lone button as the escape button, so Close on an OK box gives mrOk. With Yes and No
// it is No, which gives mrNo. Yes with OK has none, so Close does nothing and the row names the
// button to click next.
INSTANTIATE_TEST_SUITE_P(
    Decoration, BoxCaption,
    ::testing::Values(BoxCase{"OneButtonIsItsEscape", mbOK, true, "", mrOk},
                      BoxCase{"NoIsTheEscapeOfYesNo", mbYes | mbNo, true, "", mrNo},
                      BoxCase{"YesOkHasNoEscape", mbYes | mbOK, false, "OK", mrOk}),
    TestRows::CaseName);

TEST(WindowCaption, OffWaylandTheMessageBoxKeepsTheWindowSystemsDecoration)
{
    bool seen = false;
    // The callback presses nothing, so WithMessageBox ends the box itself, and its result is of no
    // interest here.
    WithMessageBox(mbOK, [&](QMessageBox& Box) {
        seen = true;
        EXPECT_EQ(TWindowCaption::Of(Box), nullptr);
        EXPECT_FALSE(Box.windowFlags().testFlag(Qt::FramelessWindowHint));
    });
    EXPECT_TRUE(seen);
}

} // namespace
