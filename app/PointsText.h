#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bezmath/BezMath.h"

// The control points as text, one a line as "x y" in the drawing area's pixels: what Copy
// puts on the clipboard and Paste reads back.

// The most text Paste reads, in bytes: thirty points take far less.
inline constexpr std::size_t MaxPointsText = 64 * 1024;
// The range of a coordinate: what a mouse position in the drawing area can take.
inline constexpr double MinCoordinate = -32768.0;
inline constexpr double MaxCoordinate = 32767.0;

// Each point on a line of its own, its values printed in the fewest digits that read back
// to the same values.
std::string FormatPointsText(std::span<const TRealPoint> Points);

// A number printed in the fewest digits that read back to the same double; every RNUMBER is
// exactly a double, so it reads back to the same RNUMBER too.
std::string ShortestText(double Value);

// What Paste makes of a text: the points, or why there are none.
struct TPointsParse
{
    std::vector<TRealPoint> Points;
    std::string Error; // empty when the text is good: "line 4: 'abc' is not two numbers"
};

// Reads up to MaxPoints points from Text, one a line: two numbers apart by spaces, tabs or
// a comma; blank lines and a carriage return before a line feed are skipped. Anything else
// fails as a whole, naming the first bad line and why.
TPointsParse ParsePointsText(std::string_view Text, int MaxPoints);
