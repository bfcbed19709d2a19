#include "platform/Form.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include "platform/WindowCaption.h"

// Under a window manager the frame appears after the window is mapped: the window then
// moves (it is reparented into the frame) and its frame margins become known. The first
// such move fits the window once more, by its whole frame, and ends the watch, so a
// window the user moves later is left where they put it.
class TForm::TFrameWatch : public QObject
{
public:
    explicit TFrameWatch(TForm& Form) : FForm(Form) {}

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        const QWidget* w = FForm.Window();
        if (Watched == w && (Event->type() == QEvent::Move || Event->type() == QEvent::Show)) {
            const QWindow* handle = w->windowHandle();
            if (handle && !handle->frameMargins().isNull()) {
                TForm& form = FForm;
                // The watch goes first; the form stays.
                form.FFrameWatch.reset();
                form.FitOnScreen();
            }
        }
        return false;
    }

private:
    TForm& FForm;
};

// The caption's margins follow the window's device pixel ratio: the client area then moves
// to their new inside, and the window's fixed size follows.
class TForm::TMarginsWatch : public QObject
{
public:
    explicit TMarginsWatch(TForm& Form) : FForm(Form) {}

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Watched == FForm.FCaptionWindow.get() && Event->type() == QEvent::ContentsRectChange)
            FForm.PlaceInCaptionWindow();
        return false;
    }

private:
    TForm& FForm;
};

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner)
{
    // A form is a fixed design: left to right whatever the application's layout direction
    // (-reverse), so that a scroll bar's arrows go the way its keys do.
    Widget()->setLayoutDirection(Qt::LeftToRight);
    // Hints of graphic controls show although the window may not be the active one.
    Widget()->setAttribute(Qt::WA_AlwaysShowToolTips);
    SetVisible(false);
    SetColor(clBtnFace);
    SetBounds(0, 0, 435, 300);
    ApplyBorderStyle();
}

TForm::~TForm()
{
    // The form's widget is the control's to delete, after its children: out of the window
    // first, which would delete it as its child.
    if (FCaptionWindow) {
        FMarginsWatch.reset();
        Widget()->setParent(nullptr);
        FCaptionWindow.reset();
    }
}

bool TForm::OwnCaption(const QString& PlatformName, TFormBorderStyle Style)
{
    return Style == TFormBorderStyle::bsDialog && TWindowCaption::DrawnFor(PlatformName);
}

QWidget* TForm::Window() const
{
    return FCaptionWindow ? FCaptionWindow.get() : Widget();
}

int TForm::ScreenPixelsPerInch()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 96;
}

void TForm::SetBorderStyle(TFormBorderStyle Value)
{
    if (Value != FBorderStyle) {
        FBorderStyle = Value;
        ApplyBorderStyle();
    }
}

void TForm::ApplyBorderStyle()
{
    QWidget* w = Widget();
    Qt::WindowFlags flags = Qt::Window;
    switch (FBorderStyle) {
    case TFormBorderStyle::bsDialog:
        flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        break;
    case TFormBorderStyle::bsSingle:
        flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;
        break;
    case TFormBorderStyle::bsNone:
        flags = Qt::Window | Qt::FramelessWindowHint;
        break;
    case TFormBorderStyle::bsSizeable:
        break;
    }
    const bool visible = Window()->isVisible();
    if (OwnCaption(TWindowCaption::PlatformName(), FBorderStyle)) {
        if (!FCaptionWindow) {
            FCaptionWindow = std::make_unique<QWidget>();
            FCaptionWindow->setLayoutDirection(Qt::LeftToRight);
            FCaptionWindow->setAttribute(Qt::WA_AlwaysShowToolTips);
            FCaptionWindow->setWindowTitle(w->windowTitle());
            w->setParent(FCaptionWindow.get(), Qt::Widget);
            w->show(); // with its window
        }
        FCaptionWindow->setWindowFlags(flags);
        TWindowCaption::Install(*FCaptionWindow);
        if (!FMarginsWatch) {
            FMarginsWatch = std::make_unique<TMarginsWatch>(*this);
            FCaptionWindow->installEventFilter(FMarginsWatch.get());
        }
    } else {
        if (FCaptionWindow) {
            FMarginsWatch.reset();
            w->setParent(nullptr);
            w->setWindowTitle(FCaptionWindow->windowTitle());
            FCaptionWindow.reset();
        }
        w->setWindowFlags(flags);
    }
    // From the constructor, TForm's own update is the one meant.
    UpdateWidgetGeometry(); // NOLINT(clang-analyzer-optin.cplusplus.VirtualCall)
    if (visible)
        Window()->show();
}

void TForm::UpdateWidgetGeometry()
{
    QWidget* w = Widget();
    // The frame's position: before the window exists Qt takes it so, and once the frame
    // is known it places the client area inside it.
    Window()->move(Left(), Top());
    if (FCaptionWindow) {
        PlaceInCaptionWindow();
    } else if (FBorderStyle == TFormBorderStyle::bsSizeable) {
        w->setMinimumSize(0, 0);
        w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        w->resize(Width(), Height());
    } else {
        w->setFixedSize(Width(), Height()); // not resizable
    }
}

void TForm::PlaceInCaptionWindow()
{
    // The client area inside the caption and the frame line, the window fixed around it.
    QWidget* w = Widget();
    const QMargins around = FCaptionWindow->contentsMargins();
    w->setFixedSize(Width(), Height());
    w->move(around.left(), around.top());
    FCaptionWindow->setFixedSize(QSize(Width(), Height()).grownBy(around));
}

void TForm::TextChanged()
{
    Window()->setWindowTitle(QString::fromLatin1(Caption().c_str()));
}

void TForm::VisibleChanged()
{
    TWinControl::VisibleChanged();
    if (FCaptionWindow)
        FCaptionWindow->setVisible(Visible());
}

QPoint TForm::FitWithin(const QRect& Window, const QRect& Available)
{
    // Right and bottom first, so that a window larger than the area keeps its top-left
    // corner on it.
    const int x =
        std::max(Available.left(), std::min(Window.left(), Available.right() + 1 - Window.width()));
    const int y =
        std::max(Available.top(), std::min(Window.top(), Available.bottom() + 1 - Window.height()));
    return QPoint(x, y);
}

std::pair<int, int> TForm::ScaleToFit(const QSize& Size, const QSize& Room, int M, int D)
{
    if (Size.isEmpty() || Room.isEmpty() || M <= 0 || D <= 0)
        return {M, D};
    // Scaled as ScaleBy rounds it, half up.
    const auto scaled = [&](int V) { return (int64_t{V} * M + D / 2) / D; };
    if (scaled(Size.width()) <= Room.width() && scaled(Size.height()) <= Room.height())
        return {M, D};
    // The side that limits the scale comes out exactly as large as the room.
    if (int64_t{Room.width()} * Size.height() <= int64_t{Room.height()} * Size.width())
        return {Room.width(), Size.width()};
    return {Room.height(), Size.height()};
}

const QScreen* TForm::Screen() const
{
    // The offscreen platform's screen is a fixed size that nobody sees: a window there keeps
    // its scale, whatever its size.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return nullptr;
    const QWindow* handle = Window()->windowHandle();
    const QScreen* screen =
        handle ? handle->screen() : QGuiApplication::screenAt(QPoint(Left(), Top()));
    return screen ? screen : QGuiApplication::primaryScreen();
}

void TForm::FitOnScreen()
{
    const QWindow* handle = Window()->windowHandle();
    const QPoint at(Left(), Top());
    const QScreen* screen = handle ? handle->screen() : QGuiApplication::screenAt(at);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame, as far as the window system has told it.
    QMargins frame = handle ? handle->frameMargins() : QMargins();
    if (FCaptionWindow)
        frame += FCaptionWindow->contentsMargins(); // the program's own caption
    // A window whose frame is larger than the area is laid out at the largest scale at which
    // it fits.
    if (Screen()) {
        const auto [m, d] = ScaleToFit(QSize(Width(), Height()),
                                       screen->availableGeometry().size().shrunkBy(frame), 1, 1);
        ScaleBy(m, d);
    }
    const QSize outer = QSize(Width(), Height()).grownBy(frame);
    const QPoint fitted = FitWithin(QRect(at, outer), screen->availableGeometry());
    if (fitted != at)
        SetBounds(fitted.x(), fitted.y(), Width(), Height());
}

void TForm::Show()
{
    QWidget* w = Widget();
    QWidget* window = Window();
    if (!window->isVisible()) {
        // Placed before the window exists, so that its position is its frame's.
        FitOnScreen();
        if (!FFrameWatch) {
            FFrameWatch = std::make_unique<TFrameWatch>(*this);
            window->installEventFilter(FFrameWatch.get());
        }
    }
    SetVisible(true);
    window->show();
    // The first tab stop has the focus from the start.
    if (!window->focusWidget()) {
        for (QWidget* c = w->nextInFocusChain(); c && c != w; c = c->nextInFocusChain()) {
            if ((c->focusPolicy() & Qt::TabFocus) && c->isEnabled() && c->isVisibleTo(w) &&
                c->window() == window) {
                c->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }
    window->activateWindow();
}

void TForm::Close()
{
    Window()->close();
}

void TForm::ScaleBy(int M, int D)
{
    if (M == D)
        return;
    // The window keeps its position; its client size, fonts and children scale.
    const int left = Left(), top = Top();
    TWinControl::ScaleBy(M, D);
    SetBounds(left, top, Width(), Height());
}

void TForm::Loaded()
{
    if (FPixelsPerInch > 0) {
        // To the screen's resolution, or smaller where the window would not fit its area.
        QSize room;
        if (const QScreen* screen = Screen()) {
            room = screen->availableGeometry().size();
            if (FCaptionWindow)
                room = room.shrunkBy(FCaptionWindow->contentsMargins());
        }
        const QSize size(Width(), Height());
        const int screen = ScreenPixelsPerInch();
        auto [m, d] = ScaleToFit(size, room, screen, FPixelsPerInch);
        if (m != screen || d != FPixelsPerInch) {
            // Too large: the window manager's frame, not known before the window is shown,
            // needs room too; a title bar and frame as the style draws them stand in for it.
            const QStyle* style = QApplication::style();
            const int edge = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
            const int title = style->pixelMetric(QStyle::PM_TitleBarHeight);
            std::tie(m, d) =
                ScaleToFit(size, room.shrunkBy(QMargins(edge, title + edge, edge, edge)), screen,
                           FPixelsPerInch);
        }
        ScaleBy(m, d);
    }
    TWinControl::Loaded();
}

void TForm::GetPublished(TPropList& List)
{
    TWinControl::GetPublished(List);
    List.push_back(MakeProp<TForm>("BorderStyle", [](TForm& f, const TPropValue& v) {
        f.SetBorderStyle(v.AsEnum<TFormBorderStyle>({{"bsNone", TFormBorderStyle::bsNone},
                                                     {"bsSingle", TFormBorderStyle::bsSingle},
                                                     {"bsSizeable", TFormBorderStyle::bsSizeable},
                                                     {"bsDialog", TFormBorderStyle::bsDialog}}));
    }));
    List.push_back(PropCaption());
    List.push_back(MakeProp<TForm>(
        "ClientHeight", [](TForm& f, const TPropValue& v) { f.SetClientHeight(v.AsInt16()); }));
    List.push_back(MakeProp<TForm>(
        "ClientWidth", [](TForm& f, const TPropValue& v) { f.SetClientWidth(v.AsInt16()); }));
    List.push_back(PropColor());
    List.push_back(PropFont());
    List.push_back(PropParentFont());
    List.push_back(PropShowHint());
    List.push_back(PropInert("Icon"));
    List.push_back(MakeProp<TForm>(
        "PixelsPerInch", [](TForm& f, const TPropValue& v) { f.SetPixelsPerInch(v.AsInt16()); }));
    List.push_back(PropInert("Position"));
    List.push_back(PropInert("TextHeight"));
    List.push_back(PropOnClick());
    List.push_back(PropOnMouseDown());
    List.push_back(PropOnMouseMove());
    List.push_back(PropOnMouseUp());
}
