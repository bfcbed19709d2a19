/*
 * Passes what the controls report on to a single process-wide listener, kept as a borrowed pointer
 * that the setter writes and the forwarding functions test before each call.
 */
#include "platform/Accessibility.h"

#include <QObject>

namespace {

// Handing out a reference lets SetListener assign through it; the pointer starts null, so notices
// sent earlier are dropped.
Accessibility::TListener*& Installed()
{
    static Accessibility::TListener* listener = nullptr;
    return listener;
}

} // namespace

namespace Accessibility {

void SetListener(TListener* Listener)
{
    Installed() = Listener;
}

std::unique_ptr<QObject> MakeObject(TGraphicControl& Control)
{
    return Installed() ? Installed()->MakeObject(Control) : nullptr;
}

void NameChanged(TGraphicControl& Control)
{
    if (Installed())
        Installed()->NameChanged(Control);
}

void FocusChanged(TGraphicControl& Control, bool Focused)
{
    if (Installed())
        Installed()->FocusChanged(Control, Focused);
}

void InputHandled()
{
    if (Installed())
        Installed()->InputHandled();
}

void Announce(TGraphicControl& Control, const std::string& Text)
{
    if (Installed())
        Installed()->Announce(Control, Text);
}

} // namespace Accessibility
