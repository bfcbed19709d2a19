#pragma once

#include <QAbstractButton>
#include <QMargins>
#include <QString>
#include <QWidget>

class QStyleOptionTitleBar;

// The program's own caption bar, for a top-level window that offers only Close where the
// window system's decoration would offer more: on Wayland, Qt's own decoration draws
// minimise and maximise whatever a window's flags say. The window is then left without
// the window system's decoration, and the caption is a child of it at its top, inside a
// thin frame line: the window's title, and at its right a Close button that closes the
// window as the window system's close does (the same spontaneous close event). Pressing
// and dragging the caption moves the window; nothing else is offered (no double-click,
// no resizing). Its height, font and look are the style's title bar.
class TWindowCaption : public QWidget
{
public:
    // Whether windows that offer only Close get this caption on the Qt platform named
    // PlatformName: on Qt's Wayland platforms ("wayland", "wayland-egl", ...).
    static bool DrawnFor(const QString& PlatformName);
    // The platform the windows of the program are decorated for: Qt's own, unless a test
    // chose another (an empty Name gives back Qt's).
    static QString PlatformName();
    static void SetPlatformName(const QString& Name);

    // Puts the caption into Window, a top-level widget not yet shown, and turns off its
    // decoration by the window system. Window's contents margins then leave room for the
    // caption and the frame line, so its layout (or whoever places its children at its
    // contents rectangle) keeps what it shows whole. They follow the window's device pixel
    // ratio when the window moves to a screen of another. Once per window: a window that
    // has its caption already keeps it.
    static TWindowCaption* Install(QWidget& Window);
    // The caption of Window; nullptr when it has none.
    static TWindowCaption* Of(const QWidget& Window);

    QAbstractButton* CloseButton() const { return FClose; }
    // The title shown: the window's.
    QString Title() const;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;

private:
    class TCloseButton;

    explicit TWindowCaption(QWidget& Window);
    void CloseWindow();
    // The style's title bar for the caption as it stands.
    void InitStyleOption(QStyleOptionTitleBar& Option) const;
    // The room the caption and the frame line take at the window's edges, at the window's
    // device pixel ratio as it stands.
    QMargins Margins() const;
    // Gives the window the margins of its present ratio, font and style; a window of a
    // fixed size keeps the size of its contents.
    void FitMargins();
    // Places the caption and its button for the window's present size.
    void Arrange();
    // The frame line, painted onto the window under its own painting.
    void PaintFrame() const;

    QWidget& FWindow;
    QAbstractButton* FClose;
};
