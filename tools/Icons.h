#pragma once

#include <array>
#include <string>

#include <QImage>

// The desktop icon: a navy curve through three red control points and their yellow
// polygon on a grey tile, described once as vector shapes on a 256-unit square and
// painted from them at every size, or written out as SVG.
namespace Icons {

// The sizes the icon theme gets as pictures.
inline constexpr std::array<int, 6> Sizes = {16, 32, 48, 64, 128, 256};

// The shapes painted at Size x Size pixels, antialiased, on a transparent ground.
QImage Render(int Size);

// The same shapes as a scalable SVG document.
std::string Svg();

// How many shapes the icon has.
int ShapeCount();

} // namespace Icons
