#pragma once

// What an X display shows, read straight from the server through xcb: the screen as a
// QImage and the windows by name. The end-to-end tests and their driver use it in their
// own process; scripts use it through curvatrix_screen (screen.cpp).
#include <cstdint>
#include <optional>
#include <string>

#include <QImage>
#include <QRect>

struct xcb_connection_t;

class TXScreen
{
public:
    // A connection to Display (":57"); Connected() tells whether it opened.
    explicit TXScreen(const std::string& Display);
    ~TXScreen();
    TXScreen(const TXScreen&) = delete;
    TXScreen& operator=(const TXScreen&) = delete;

    bool Connected() const { return FConnection != nullptr; }

    // The whole screen as it stands, opaque RGB; a null image when it cannot be read
    // (no connection, or a screen that is not 24 or 32 bits deep).
    QImage Grab() const;

    // A window found by its name: its id and where its inside lies on the screen.
    struct TWindow
    {
        uint32_t Id = 0;
        QRect Rect;
    };
    // The first viewable window named Name exactly (WM_NAME), searched depth first from
    // the root as xwininfo -name does; nothing when none is viewable.
    std::optional<TWindow> ViewableWindow(const std::string& Name) const;

    // Whether Part of Screen holds more than the one colour of an empty window; only
    // what lies on the screen is looked at.
    static bool Painted(const QImage& Screen, const QRect& Part);

private:
    std::optional<TWindow> Search(uint32_t Window, const std::string& Name) const;

    xcb_connection_t* FConnection = nullptr;
    uint32_t FRoot = 0;
};
