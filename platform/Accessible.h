#pragma once

#include <memory>

#include <QObject>

class TGraphicControl;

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

// Tells assistive technology that Control's name changed, if it asked for Control yet.
void NameChanged(TGraphicControl* Control);

} // namespace Accessibility
