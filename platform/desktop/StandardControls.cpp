#include "platform/StandardControls.h"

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
        return true;
    }();
    (void)registered;
}
