#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Label.h"
#include "platform/Timer.h"

enum class TTextStyle : uint8_t { tsNone = 0, tsRaised = 1, tsRecessed = 2 };
enum class TScrollDirection : uint8_t { sdNone = 0, sdLeft = 1, sdRight = 2 };

// A label that draws its caption turned by any angle about its centre, raised or
// recessed, optionally on a plate in its colour, and that can scroll its caption like
// a marquee on a timer of its own. It sizes itself while painting: a square whose side
// is the caption's width followed by three spaces.
class TRotateable3DLabel : public TCustomLabel
{
public:
    explicit TRotateable3DLabel(TComponent* AOwner);

    std::string GetAbout() const { return FAbout; }
    void SetAbout(const std::string& Value);
    TTextStyle TextStyle() const { return FTextStyle; }
    void SetTextStyle(TTextStyle Value);
    TScrollDirection ScrlDir() const { return FScrlDir; }
    void SetScrlDir(TScrollDirection Value);
    int16_t GetScrollNow() const { return FScrollNow; }
    // Stores the value and performs one scroll step, whatever the value.
    void SetScrollNow(int16_t Value);
    int16_t ScrollStep() const { return FScrollStep; }
    void SetScrollStep(int16_t Value);
    int16_t Interval() const { return FInterval; }
    void SetInterval(int16_t Value);
    bool Continuous() const { return FContinuous; }
    void SetContinuous(bool Value);
    int32_t Angle() const { return FAngle; }
    void SetAngle(int32_t Value);

    // The cosine and sine of Angle, cached by the Angle writer for painting.
    double CosAngle() const { return FCosAngle; }
    double SinAngle() const { return FSinAngle; }

    // One scroll step: the timer's handler, also run by a ScrollNow write.
    void ScrollCaption(TObject* Sender);

    // The side of the square the label makes itself when it paints: the width of its
    // caption followed by three spaces, in its font. Whoever places the label by its
    // centre measures with this.
    int SquareSide();

    void Paint() override;
    void GetPublished(TPropList& List) override;

private:
    void CacheAngle();

    std::string FAbout;
    int16_t FScrollStep = 1;
    int16_t FScrollNow = 0;
    TTextStyle FTextStyle = TTextStyle::tsRecessed;
    int16_t FInterval = 100;
    bool FContinuous = false;
    TScrollDirection FScrlDir = TScrollDirection::sdLeft;
    int32_t FAngle = 45;
    double FDegToRad = 0.0;
    double FCosAngle = 0.0;
    double FSinAngle = 0.0;
    std::unique_ptr<TTimer> FTimer; // present exactly while FContinuous
};
