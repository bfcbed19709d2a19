// One instance of the program on an X display of its own, for the tests that give two
// instances the same work and compare their screens.
#pragma once

#include <QPoint>
#include <string>

#include "XSession.h"

struct ProgramInstance
{
    XSession X;
    std::string Window;
    QPoint Origin; // of the window's client area on the screen

    // Starts the program and finds its window; false when no painted window showed.
    bool Start(const std::string& Program)
    {
        Window = X.StartProgram(Program);
        if (Window.empty())
            return false;
        const auto [x, y] = X.Position(Window);
        Origin = QPoint(x, y);
        return true;
    }
};

// xdotool's command that moves the pointer to a point of the screen.
inline std::string MouseMoveTo(QPoint OnScreen)
{
    return " mousemove " + std::to_string(OnScreen.x()) + " " + std::to_string(OnScreen.y());
}
