#include "platform/StandardControls.h"

#include "platform/Accessible.h"
#include "platform/FormReader.h"
#include "platform/Label.h"
#include "platform/PaintBox.h"
#include "platform/Panel.h"
#include "platform/ScrollBar.h"
#include "platform/SpeedButton.h"
#include "platform/Timer.h"

void RegisterStandardControls()
{
    static const bool registered = [] {
        RegisterComponentClass<TPanel>("TPanel");
        RegisterComponentClass<TLabel>("TLabel");
        RegisterComponentClass<TPaintBox>("TPaintBox");
        RegisterComponentClass<TScrollBar>("TScrollBar");
        RegisterComponentClass<TSpeedButton>("TSpeedButton");
        RegisterComponentClass<TTimer>("TTimer");
        // Their interfaces for assistive technology, for a window read without an
        // application made first (TApplication installs them itself).
        Accessibility::Install();
        return true;
    }();
    (void)registered;
}
