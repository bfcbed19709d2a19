/*
 * Holds the colour and style a canvas outlines and fills with, and the pen's width, as plain
 * values. A colour is kept as given, so a negative system colour stays unresolved until ColorToRGB
 * is applied to it.
 */
#pragma once

#include <functional>

#include "platform/Colors.h"

enum class TPenStyle : uint8_t { psSolid, psClear };
enum class TBrushStyle : uint8_t { bsSolid, bsClear };

// The canvas pen: a one-pixel solid black line unless changed.
class TPen
{
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    int Width() const { return FWidth; }
    // Anything below 1 is stored as 1: SetWidth(0) and SetWidth(-3) both give a width of one.
    void SetWidth(int Value) { FWidth = Value < 1 ? 1 : Value; }
    TPenStyle Style() const { return FStyle; }
    void SetStyle(TPenStyle Value) { FStyle = Value; }

private:
    TColor FColor = clBlack;
    int FWidth = 1;
    TPenStyle FStyle = TPenStyle::psSolid;
};

// The canvas brush: solid white unless changed.
class TBrush
{
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle Value) { FStyle = Value; }

private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = TBrushStyle::bsSolid;
};
