#pragma once

#include <string>
#include <string_view>

#include "platform/WinControl.h"

enum class TFormBorderStyle : uint8_t { bsNone, bsSingle, bsSizeable, bsDialog };

// A top-level window. Its Left and Top are its screen position; its Width and Height
// are those of its client area. Positions, sizes and fonts in its form description are
// pixels at PixelsPerInch; on a screen of another resolution the whole window is scaled
// in proportion when the description has been read.
class TForm : public TWinControl
{
public:
    explicit TForm(TComponent* AOwner);

    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle Value);
    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int Value) { FPixelsPerInch = Value; }

    void Show();
    void Close();

    void ScaleBy(int M, int D) override;
    void GetPublished(TPropList& List) override;

    // The logical resolution of the screen the program runs on.
    static int ScreenPixelsPerInch();

protected:
    // Builds the form from its description: the class name of its root object must
    // be RootClass. Raises EReadError naming Source, the line and the property.
    void ReadDescription(const std::string& RootClass, std::string_view Text,
                         const std::string& Source);

    void TextChanged() override;
    void UpdateWidgetGeometry() override;

private:
    void ApplyBorderStyle();

    TFormBorderStyle FBorderStyle = TFormBorderStyle::bsSizeable;
    int FPixelsPerInch = 96;
};
