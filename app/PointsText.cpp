/*
 * Turns points into lines of text and such text back into points. Parsing cuts the text at line
 * feeds, refuses control characters, skips blank lines and hands each other line to one reader,
 * which takes two numbers from a view that shrinks as they are consumed. Helpers return an empty
 * string for success or the reason for failure, and the parser puts the line number in front. A
 * failed parse returns no points, even when earlier lines were good.
 */
#include "app/PointsText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

std::string ShortestText(double Value)
{
    // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308,
    // so 32 leave room.
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, Value);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

std::string FormatPointsText(std::span<const TRealPoint> Points)
{
    std::string out;
    for (const TRealPoint& p : Points) {
        out += ShortestText(static_cast<double>(static_cast<long double>(p.X)));
        out += ' ';
        out += ShortestText(static_cast<double>(static_cast<long double>(p.Y)));
        out += '\n';
    }
    return out;
}

namespace {

bool Blank(char C)
{
    return C == ' ' || C == '\t';
}

// The line as a message quotes it: at most 40 characters, anything but printable ASCII as
// '?', so that a message box shows what it says.
std::string Quoted(std::string_view Line)
{
    std::string out = "'";
    for (size_t i = 0; i < Line.size() && i < 40; ++i) {
        const auto c = static_cast<unsigned char>(Line[i]);
        out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    }
    if (Line.size() > 40)
        out += "...";
    return out + "'";
}

// The number at the start of S, read as far as it goes (a leading '+' taken too); nothing
// read returns false.
bool ReadNumber(std::string_view& S, double& Value)
{
    std::string_view s = S;
    // from_chars takes no leading '+', so it is dropped here. A second sign is refused, or "+-5"
    // would read as -5.
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && (s.front() == '+' || s.front() == '-'))
            return false;
    }
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), Value);
    if (ec == std::errc::invalid_argument || end == s.data())
        return false;
    // from_chars leaves Value unset here, so the text decides: "1e-400" has a minus after its 'e'
    // and becomes 0, "1e400" becomes infinity, which the caller's range check then refuses.
    if (ec == std::errc::result_out_of_range) {
        // Too large is out of range; too small to tell from zero is zero.
        const std::string_view digits(s.data(), static_cast<size_t>(end - s.data()));
        const size_t e = digits.find_first_of("eE");
        const bool tiny = e != digits.npos && e + 1 < digits.size() && digits[e + 1] == '-';
        const bool negative = digits.front() == '-';
        Value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        if (negative)
            Value = -Value;
    }
    // Counted from S, not s, so that a dropped '+' is consumed too.
    S.remove_prefix(static_cast<size_t>(end - S.data()));
    return true;
}

// One line that is not blank: its two numbers, or why not.
std::string ReadLine(std::string_view Line, TRealPoint& Point)
{
    std::string_view s = Line;
    while (!s.empty() && Blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && Blank(s.back()))
        s.remove_suffix(1);
    double v[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        if (i == 1) {
            // Apart by blanks, a comma, or both.
            const size_t before = s.size();
            while (!s.empty() && Blank(s.front()))
                s.remove_prefix(1);
            if (!s.empty() && s.front() == ',')
                s.remove_prefix(1);
            while (!s.empty() && Blank(s.front()))
                s.remove_prefix(1);
            // Nothing skipped means nothing stood between the numbers: "1-2" stops after the 1 and
            // would otherwise pass as 1 and -2.
            if (s.size() == before)
                return Quoted(Line) + " is not two numbers";
        }
        const std::string_view at = s;
        if (!ReadNumber(s, v[i]))
            return Quoted(Line) + " is not two numbers";
        const std::string_view number = at.substr(0, at.size() - s.size());
        // Only a spelled-out "inf" or "nan" is called not finite. An infinity from overflow has no
        // letter i in its text, so "1e400" goes on to the range message.
        if (std::isnan(v[i]) || (std::isinf(v[i]) && number.find_first_of("iI") != number.npos))
            return Quoted(number) + " is not a finite number";
        if (!(v[i] >= MinCoordinate && v[i] <= MaxCoordinate))
            return Quoted(number) + " lies outside " + ShortestText(MinCoordinate) + " to " +
                   ShortestText(MaxCoordinate);
    }
    // Trailing blanks went at the start, so what is left is a surplus: "1 2 3" leaves " 3".
    if (!s.empty())
        return Quoted(Line) + " is not two numbers";
    Point.X = RNUMBER(static_cast<long double>(v[0]));
    Point.Y = RNUMBER(static_cast<long double>(v[1]));
    return "";
}

} // namespace

TPointsParse ParsePointsText(std::string_view Text, int MaxPoints)
{
    TPointsParse out;
    if (Text.size() > MaxPointsText) {
        out.Error = "the text is " + std::to_string(Text.size()) + " bytes: at most " +
                    std::to_string(MaxPointsText);
        return out;
    }
    int lines = 0;
    int points = 0;
    // With pos equal to the size, one last empty line is read and skipped as blank: "1 2\n" gives
    // lines at 0 and 4, then pos is 5 and the loop ends.
    for (size_t pos = 0; pos <= Text.size();) {
        ++lines;
        size_t end = Text.find('\n', pos);
        if (end == Text.npos)
            end = Text.size();
        std::string_view line = Text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::string at = "line " + std::to_string(lines) + ": ";
        // Bytes from 0x80 up pass here; where a number should stand, they fail in ReadLine and are
        // quoted as '?'.
        for (const char c : line) {
            const auto u = static_cast<unsigned char>(c);
            if ((u < 0x20 && c != '\t') || u == 0x7F) {
                out.Points.clear();
                out.Error = at + "not text (a control character)";
                return out;
            }
        }
        if (line.find_first_not_of(" \t") == line.npos)
            continue;
        TRealPoint p;
        if (std::string why = ReadLine(line, p); !why.empty()) {
            out.Points.clear();
            out.Error = at + why;
            return out;
        }
        // Counted on to the end, so that the message gives the whole count.
        if (++points <= MaxPoints)
            out.Points.push_back(p);
    }
    // Tested after the loop, so a bad line beyond the limit is reported before the excess.
    if (points > MaxPoints) {
        out.Points.clear();
        out.Error = std::to_string(points) + " points: at most " + std::to_string(MaxPoints);
    } else if (points == 0) {
        out.Error = "no points in the text";
    }
    return out;
}
