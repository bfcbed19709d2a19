#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <string>

#include <QAccessible>
#include <QObject>
#include <QRect>

class TGraphicControl;

// A part of a graphic control that a screen reader lists as the control's child: a
// point of a drawing. Bounds are in the control's coordinates.
struct TAccessibleItem
{
    std::string Name;
    QRect Bounds;
    friend bool operator==(const TAccessibleItem&, const TAccessibleItem&) = default;
};

// What a graphic control is to assistive technology.
enum class TAccessibleRole : uint8_t { Graphic, StaticText, Canvas };

// The controls as assistive technology sees them through Qt's accessibility interfaces:
// a windowed control that draws itself lists its graphic children (labels, the paint box,
// pictures) after its child widgets, each with its control's accessible name and
// description.
namespace Accessibility {

// Makes Qt ask the platform for the interfaces of its surfaces and graphic controls;
// once is enough, more calls change nothing.
void Install();

// The object Qt knows a graphic control by.
std::unique_ptr<QObject> MakeObject(TGraphicControl* Control);

// Tells assistive technology that Control's name changed, if it asked for Control yet
// and the name it read last differs: a caption that changes under a name of its own (a
// marquee's) raises nothing.
void NameChanged(TGraphicControl* Control);

// After input: tells assistive technology what changed of the names and parts of the
// graphic controls it has asked for (each change once).
void Refresh();

// Control gained or lost the keyboard focus (through its parent's widget).
void FocusChanged(TGraphicControl* Control, bool Focused);

// Sees every event the platform sends assistive technology, while set; for tests, as Qt
// passes events on only while a client listens.
using TEventTrace = std::function<void(QObject* Object, QAccessible::Event Type)>;
void SetEventTrace(TEventTrace Trace);

} // namespace Accessibility
