#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/WinControl.h"

class QObject;
class QScreen;

enum class TFormBorderStyle : uint8_t { bsNone, bsSingle, bsSizeable, bsDialog };

// A top-level window. Its Left and Top are the screen position of its frame (the window
// manager's title bar and borders, where there is one); its Width and Height are those
// of its client area. Where the window system's decoration would offer more than a
// dialog's Close (on Wayland), a dialog-framed form is shown in a window of its own that
// adds the program's caption bar and frame line around the client area (TWindowCaption). Positions,
// sizes and fonts in its form description are pixels at PixelsPerInch; on a screen of another
// resolution the whole window is scaled in proportion when the description has been read.
class TForm : public TWinControl
{
public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;

    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle Value);
    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int Value) { FPixelsPerInch = Value; }

    // Shows the window where it is placed, or, where its frame would not fit the screen's
    // available area there, moved onto it as far as it fits. The frame is known only
    // once the window manager has put it around the shown window: the window is fitted
    // by its client area first and by its whole frame as soon as that is known.
    void Show();
    void Close();

    void ScaleBy(int M, int D) override;
    void GetPublished(TPropList& List) override;

    // Whether a form of border style Style on the Qt platform PlatformName is shown with
    // the program's own caption bar.
    static bool OwnCaption(const QString& PlatformName, TFormBorderStyle Style);
    // The top-level widget the form is shown in: its own widget, or the window that holds
    // the program's caption bar and the form's widget as its client area.
    QWidget* Window() const;

    // The logical resolution of the screen the program runs on.
    static int ScreenPixelsPerInch();
    // The top-left corner of Window moved the least that it lies inside Available; where
    // it is larger, its top-left corner lies on Available's.
    static QPoint FitWithin(const QRect& Window, const QRect& Available);
    // The scale M / D for a window of Size, where it fits Room at that scale; else the
    // largest scale at which it fits, as a ratio of the limiting side's sizes.
    static std::pair<int, int> ScaleToFit(const QSize& Size, const QSize& Room, int M, int D);

    // Once its description is read: scales the whole window from PixelsPerInch to the
    // screen's resolution, before any of its controls is told it is loaded. Where the window
    // would not fit the screen's available area at that scale, it is scaled to the largest
    // that fits; once the window manager's frame is known, a frame that does not fit scales
    // the window down once more.
    void Loaded() override;

protected:
    void TextChanged() override;
    void VisibleChanged() override;
    void UpdateWidgetGeometry() override;

private:
    class TFrameWatch;
    class TMarginsWatch;

    void ApplyBorderStyle();
    // The form's widget as the client area inside the caption, the window fixed around it.
    void PlaceInCaptionWindow();
    // The screen the window is fitted to; none on a platform without a screen to see.
    const QScreen* Screen() const;
    // Moves the window onto the available area of its screen, its frame as far as known.
    void FitOnScreen();

    TFormBorderStyle FBorderStyle = TFormBorderStyle::bsSizeable;
    // With the program's own caption: the window around the form's widget, and the watch
    // that places the widget inside the caption anew when the caption's margins change.
    std::unique_ptr<QWidget> FCaptionWindow;
    std::unique_ptr<QObject> FMarginsWatch;
    int FPixelsPerInch = 96;
    // Waits, from the first Show, for the window manager's frame to fit the window once
    // more; gone once it has.
    std::unique_ptr<QObject> FFrameWatch;
};
