#include "platform/WindowCaption.h"

#include <cmath>

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QWindow>

namespace {

// The least number of the window's pixels that is a whole number of device pixels at
// Ratio: 1 at ratios 1 and 2, 2 at 1.5, 4 at 1.25 and 1.75. At ratios off the quarters
// no step of a thin frame's width is whole, and 1 is taken.
int WholeStep(qreal Ratio)
{
    for (int step = 1; step <= 4; ++step) {
        const qreal device = Ratio * step;
        if (std::abs(device - std::round(device)) < 1e-6)
            return step;
    }
    return 1;
}

QString& ChosenPlatform()
{
    static QString name = QString();
    return name;
}

} // namespace

// The caption paints the button, as the style's title bar does; the button is there to be
// pressed, focused by the mouse only, and read by assistive technology.
class TWindowCaption::TCloseButton : public QAbstractButton
{
public:
    explicit TCloseButton(QWidget* Parent) : QAbstractButton(Parent)
    {
        setFocusPolicy(Qt::ClickFocus);
        setAttribute(Qt::WA_Hover); // the caption shows the pointer over it
        setAccessibleName(QStringLiteral("Close"));
    }

protected:
    void paintEvent(QPaintEvent*) override {}
};

bool TWindowCaption::DrawnFor(const QString& PlatformName)
{
    return PlatformName.startsWith(QLatin1String("wayland"));
}

QString TWindowCaption::PlatformName()
{
    const QString& chosen = ChosenPlatform();
    return chosen.isEmpty() ? QGuiApplication::platformName() : chosen;
}

void TWindowCaption::SetPlatformName(const QString& Name)
{
    ChosenPlatform() = Name;
}

TWindowCaption* TWindowCaption::Of(const QWidget& Window)
{
    for (QObject* child : Window.children()) {
        if (auto* caption = dynamic_cast<TWindowCaption*>(child))
            return caption;
    }
    return nullptr;
}

TWindowCaption* TWindowCaption::Install(QWidget& Window)
{
    // Without the window system's decoration: neither Qt's drawn one nor the compositor's.
    // Qt drops the frameless hint beside hints for the title bar, so those go.
    constexpr Qt::WindowFlags TitleBar =
        Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
        Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint |
        Qt::WindowShadeButtonHint;
    const Qt::WindowFlags frameless = (Window.windowFlags() & ~TitleBar) | Qt::FramelessWindowHint;
    if (Window.windowFlags() != frameless)
        Window.setWindowFlags(frameless);
    if (TWindowCaption* caption = Of(Window))
        return caption;
    auto* caption = new TWindowCaption(Window); // the window's child, deleted with it
    Window.setContentsMargins(caption->Margins());
    Window.installEventFilter(caption);
    caption->Arrange();
    return caption;
}

TWindowCaption::TWindowCaption(QWidget& Window)
    : QWidget(&Window), FWindow(Window), FClose(new TCloseButton(this))
{
    setFocusPolicy(Qt::NoFocus);
    setFont(QApplication::font("QMdiSubWindowTitleBar"));
    connect(FClose, &QAbstractButton::clicked, this, [this] { CloseWindow(); });
}

void TWindowCaption::CloseWindow()
{
    // As the window system closes a window: a close event to its native window, which
    // the widget gets as one from the window system and may refuse. A window behind a
    // modal one is not closed.
    const QWidget* modal = QApplication::activeModalWidget();
    QWindow* handle = FWindow.windowHandle();
    if (!handle || (modal && modal != &FWindow))
        return;
    QCloseEvent close;
    QCoreApplication::sendEvent(handle, &close);
}

QString TWindowCaption::Title() const
{
    return FWindow.windowTitle();
}

void TWindowCaption::InitStyleOption(QStyleOptionTitleBar& Option) const
{
    Option.initFrom(this);
    Option.rect = rect();
    Option.text = Title();
    // The system menu's flag lets the style keep the title clear of the button.
    Option.titleBarFlags =
        Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    Option.subControls = QStyle::SC_TitleBarLabel | QStyle::SC_TitleBarCloseButton;
    const bool active = FWindow.isActiveWindow();
    Option.titleBarState = active ? int(QStyle::State_Active) : 0;
    Option.state.setFlag(QStyle::State_Active, active);
    Option.activeSubControls = QStyle::SC_None;
    if (FClose->isDown() || FClose->underMouse()) {
        Option.activeSubControls = QStyle::SC_TitleBarCloseButton;
        Option.state |= FClose->isDown() ? QStyle::State_Sunken : QStyle::State_MouseOver;
    }
}

QMargins TWindowCaption::Margins() const
{
    QStyleOptionTitleBar option;
    InitStyleOption(option);
    const int height = style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, this);
    // The contents begin on a whole device pixel, so that they show exactly as they would
    // in a window of their own: the frame and the caption are rounded up to a whole step.
    const int step = WholeStep(FWindow.devicePixelRatioF());
    const int top = (step + height + step - 1) / step * step;
    return QMargins(step, top, step, step);
}

void TWindowCaption::FitMargins()
{
    const QMargins before = FWindow.contentsMargins();
    const QMargins after = Margins();
    if (after != before) {
        const bool fixed = FWindow.minimumSize() == FWindow.maximumSize();
        const QSize contents = FWindow.size().shrunkBy(before);
        FWindow.setContentsMargins(after);
        if (fixed)
            FWindow.setFixedSize(contents.grownBy(after));
    }
    Arrange();
}

void TWindowCaption::Arrange()
{
    const QMargins margins = Margins();
    setGeometry(margins.left(), margins.left(), FWindow.width() - 2 * margins.left(),
                margins.top() - margins.left());
    QStyleOptionTitleBar option;
    InitStyleOption(option);
    FClose->setGeometry(style()->subControlRect(QStyle::CC_TitleBar, &option,
                                                QStyle::SC_TitleBarCloseButton, this));
}

bool TWindowCaption::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == &FWindow) {
        switch (Event->type()) {
        case QEvent::Resize:
            Arrange();
            break;
        case QEvent::ScreenChangeInternal:
            // Qt's word that the window is on another screen, perhaps of another ratio,
            // sent while it moves the window there: the margins follow once the move is
            // done, so that nothing of the move sizes the window after them.
            QMetaObject::invokeMethod(
                this, [this] { FitMargins(); }, Qt::QueuedConnection);
            break;
        case QEvent::WindowTitleChange:
            update();
            break;
        case QEvent::Paint:
            // Under the window's own painting, which leaves its margins alone.
            PaintFrame();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

void TWindowCaption::changeEvent(QEvent* Event)
{
    switch (Event->type()) {
    case QEvent::ActivationChange:
        update();
        FWindow.update(QRegion(FWindow.rect()) - FWindow.contentsRect());
        break;
    case QEvent::FontChange:
    case QEvent::StyleChange:
        FitMargins();
        break;
    default:
        break;
    }
    QWidget::changeEvent(Event);
}

void TWindowCaption::PaintFrame() const
{
    // One device pixel wide, along the window's edges.
    QPainter painter(&FWindow);
    const QColor line = palette().color(
        FWindow.isActiveWindow() ? QPalette::Active : QPalette::Inactive, QPalette::Shadow);
    const qreal width = 1 / FWindow.devicePixelRatioF();
    const QRectF r = FWindow.rect();
    painter.fillRect(QRectF(r.left(), r.top(), r.width(), width), line);
    painter.fillRect(QRectF(r.left(), r.bottom() - width, r.width(), width), line);
    painter.fillRect(QRectF(r.left(), r.top(), width, r.height()), line);
    painter.fillRect(QRectF(r.right() - width, r.top(), width, r.height()), line);
}

void TWindowCaption::paintEvent(QPaintEvent*)
{
    QStyleOptionTitleBar option;
    InitStyleOption(option);
    QPainter painter(this);
    style()->drawComplexControl(QStyle::CC_TitleBar, &option, &painter, this);
}

void TWindowCaption::mousePressEvent(QMouseEvent* Event)
{
    // The window system moves the window while the button is held.
    if (Event->button() == Qt::LeftButton) {
        if (QWindow* handle = FWindow.windowHandle())
            handle->startSystemMove();
    }
    Event->accept();
}

void TWindowCaption::mouseDoubleClickEvent(QMouseEvent* Event)
{
    // A window that is not resizable is neither maximised nor shaded.
    Event->accept();
}
