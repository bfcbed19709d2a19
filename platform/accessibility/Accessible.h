#pragma once

#include <functional>

#include <QAccessible>
#include <QObject>

#include "platform/Accessibility.h"

// The controls as assistive technology sees them through Qt's accessibility interfaces:
// a windowed control that draws itself lists its graphic children (labels, the paint box,
// pictures) after its child widgets, each with its control's accessible name and
// description.
namespace Accessibility {

// Makes Qt ask the platform for the interfaces of its surfaces and graphic controls, and
// makes this the listener of what the controls tell assistive technology
// (platform/Accessibility.h); once is enough, more calls change nothing. The application
// installs it before it makes its first window.
void Install();

// Sees every event the platform sends assistive technology, while set; for tests, as Qt
// passes events on only while a client listens. While assistive technology is active, Qt's
// own events on their way to the platform are seen too.
using TEventTrace = std::function<void(QObject* Object, QAccessible::Event Type)>;
void SetEventTrace(TEventTrace Trace);

} // namespace Accessibility
