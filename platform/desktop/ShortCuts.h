#pragma once

#include <functional>
#include <string>

class TControl;

// Keys ("Ctrl+Z", portable text) that run Action while the window holding Control is the
// active one; for a graphic control, only while it has the keyboard focus. The keys go with
// the control's widget (a graphic control's parent's).
void AddShortCut(TControl& Control, const std::string& Keys, std::function<void()> Action);
