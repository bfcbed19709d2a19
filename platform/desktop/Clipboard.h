#pragma once

#include <string>

class TGraphicControl;

// The system clipboard, for the drawing taken out and points brought in.
namespace Clipboard {

// Puts one entry on the clipboard that offers the same drawing three ways: "image/png",
// Control's pixels as its parent's surface holds them (device pixels, without the keyboard
// overlay); "image/svg+xml", Svg; and "text/plain", Text. The pixels are taken now and
// encoded only when a program asks for them.
void CopyDrawing(TGraphicControl& Control, const std::string& Svg, const std::string& Text);

// What the clipboard offers to paste.
struct TContent
{
    bool HasText = false;
    std::string Text; // its bytes as UTF-8
    bool HasImage = false;
    bool Empty = true; // nothing at all
};
TContent Read();

} // namespace Clipboard
