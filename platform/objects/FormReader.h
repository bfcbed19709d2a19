#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"

// Form descriptions are text in the classic form-file layout:
//
//   object Form1: TForm1
//     Caption = 'Curvatrix'
//     Font.Height = -14
//     object Panel1: TPanel
//       Align = alTop
//     end
//   end
//
// Values are integers, strings ('...', '' for a quote, #nn for a character code,
// joined with +), identifiers, sets ([a, b]) and binary data ({hex digits}).

using TComponentFactory = std::function<TComponent*(TComponent* Owner)>;

// Makes a class known to the reader under its name.
void RegisterComponentClass(const std::string& Name, TComponentFactory Factory);

template <class T> void RegisterComponentClass(const std::string& Name)
{
    RegisterComponentClass(Name, [](TComponent* Owner) -> TComponent* { return new T(Owner); });
}

// One object of a description, as parsed.
struct TFormObject
{
    std::string Name;
    std::string ClassName;
    int Line = 0;
    struct Property
    {
        std::vector<std::string> Path; // "Font.Height" is {"Font", "Height"}
        TPropValue Value;
    };
    std::vector<Property> Properties;
    std::vector<TFormObject> Children;
};

// The text of a form description embedded in the program as the resource Resource (a
// path such as ":/Main.dfm"); raises EReadError "form description Resource not found"
// when the program holds none there.
std::string EmbeddedFormDescription(const std::string& Resource);

// Parses a description; raises EReadError "Source:line: ..." when it is malformed.
TFormObject ParseFormDescription(std::string_view Text, const std::string& Source);

// Reads a description into Root, whose class is RootClass: applies the root's values,
// creates every child object by its registered class with Root as owner, hands it the
// enclosing object to take as its parent (SetParentComponent), applies each object's
// values in the order its class records them (GetRecorded), sets Root's published field of the same
// name, and binds events to Root's published methods. Once all is read, Root's Loaded
// runs, then every created component's. Raises EReadError naming Source, the line and
// the property.
void ReadComponentDescription(TComponent* Root, const std::string& RootClass, std::string_view Text,
                              const std::string& Source);
