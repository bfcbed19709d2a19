#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QRect>

class QObject;
class TGraphicControl;

// What a control tells assistive technology. The controls know nothing of Qt's
// accessibility interfaces: they say what they are and what changed, and the listener
// installed above them (platform/Accessible.h, installed by the application) turns that
// into interfaces and events. While none is installed the notices go nowhere.

// A part of a graphic control that a screen reader lists as the control's child: a
// point of a drawing. Bounds are in the control's coordinates.
struct TAccessibleItem
{
    std::string Name;
    QRect Bounds;
    friend bool operator==(const TAccessibleItem&, const TAccessibleItem&) = default;
};

// Something a screen reader can do with a graphic control: its name ("Undo"), the keys that
// do the same ("Ctrl+Z", portable text) and what it does.
struct TAccessibleAction
{
    std::string Name;
    std::string Keys;
    std::function<void()> Run;
};

// What a graphic control is to assistive technology.
enum class TAccessibleRole : uint8_t { Graphic, StaticText, Canvas };

namespace Accessibility {

// Who hears the notices below.
class TListener
{
public:
    virtual ~TListener() = default;
    virtual std::unique_ptr<QObject> MakeObject(TGraphicControl& Control) = 0;
    virtual void NameChanged(TGraphicControl& Control) = 0;
    virtual void FocusChanged(TGraphicControl& Control, bool Focused) = 0;
    virtual void InputHandled() = 0;
    virtual void Announce(TGraphicControl& Control, const std::string& Text) = 0;
};

// Listener hears every notice from now on (nullptr: none does); it must outlive them.
void SetListener(TListener* Listener);

// The object Qt knows a graphic control by; nullptr while no listener is installed.
std::unique_ptr<QObject> MakeObject(TGraphicControl& Control);
// Control's name may have changed.
void NameChanged(TGraphicControl& Control);
// Control gained or lost the keyboard focus (through its parent's widget).
void FocusChanged(TGraphicControl& Control, bool Focused);
// An input was handled (a mouse event or key routed to a control, a button clicked):
// what it changed of the names and parts of the graphic controls may be told now.
void InputHandled();
// What a step just did to Control ("Point 3 deleted"), to be told once: the text is the
// control's value until the next, and one value change is sent with it.
void Announce(TGraphicControl& Control, const std::string& Text);

} // namespace Accessibility
