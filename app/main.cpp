// Curvatrix: Bezier curves through the points the user places, among animated
// components.
#include "app/Main.h"
#include "bezmath/BezMath.h"
#include "platform/Application.h"

int main(int, char** argv)
{
    TApplication application(argv[0]);
    // The curve mathematics reports its one fatal error through the platform's box.
    SetFatalErrorHandler(&ShowFatalErrorBox);
    application.SetIcon(":/pictures/icon.bmp");
    application.CreateForm(Form1);
    return application.Run();
}
