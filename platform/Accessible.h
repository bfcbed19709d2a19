#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QAccessible>
#include <QObject>

class TGraphicControl;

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

// Sees every event the platform sends assistive technology, while set; for tests, as Qt
// passes events on only while a client listens.
using TEventTrace = std::function<void(QObject* Object, QAccessible::Event Type)>;
void SetEventTrace(TEventTrace Trace);

} // namespace Accessibility
