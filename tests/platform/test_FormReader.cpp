// Reading form descriptions: values of every kind, the order they are applied in,
// event and field binding, and errors that name the place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Form.h"
#include "platform/FormReader.h"
#include "platform/Label.h"
#include "platform/Panel.h"
#include "platform/StandardControls.h"

#include "../support/NamedRows.h"

namespace {

using TestRows::PrintTo;

// A component that logs the order its properties arrive in.
class TProbe : public TComponent
{
public:
    explicit TProbe(TComponent* AOwner) : TComponent(AOwner) {}
    // One "name=value" entry for each integer setter that ran, in the order it ran, so a test can
    // check the sequence as well as the final values.
    std::vector<std::string> Log;
    std::string Text;
    std::vector<uint8_t> Data;

    // The order of the push_back calls matters: the tests expect values to be applied in this
    // order, whatever order the description gives them in.
    void GetPublished(TPropList& List) override
    {
        TComponent::GetPublished(List);
        // Each setter captures the name pointer by value. It points to a string literal, so it
        // stays valid after the loop and this call have ended.
        for (const char* name : {"First", "Second", "Third"}) {
            List.push_back(MakeProp<TProbe>(name, [name](TProbe& p, const TPropValue& v) {
                // The OutOfRange case relies on these bounds: its 101 lies just past the upper
                // one. Widening them would let that value through.
                p.Log.push_back(std::string(name) + "=" + std::to_string(v.AsInteger(-100, 100)));
            }));
        }
        List.push_back(MakeProp<TProbe>(
            "Text", [](TProbe& p, const TPropValue& v) { p.Text = v.AsString(); }));
        List.push_back(MakeProp<TProbe>(
            "Data", [](TProbe& p, const TPropValue& v) { p.Data = v.AsBinary(); }));
        // The event's type decides which published methods fit: Pinged takes a single TObject* and
        // binds, while Moved takes four parameters and is refused.
        List.push_back(MakeEventProp<TProbe, TNotifyEvent>("OnPing", &TProbe::OnPing));
    }
    TNotifyEvent OnPing;
};

// The root object of the descriptions below. What it publishes is what a description can bind to
// by name: an object called Probe1 or Label1 fills the member, and an event value names one of the
// two methods.
class TTestForm : public TForm
{
public:
    explicit TTestForm(TComponent* AOwner) : TForm(AOwner)
    {
        PublishField("Probe1", Probe1);
        PublishField("Label1", Label1);
        PublishMethod("Pinged", &TTestForm::Pinged);
        // Published only so that MethodOfAnotherSignature finds a method that exists but does not
        // fit OnPing.
        PublishMethod("Moved", &TTestForm::Moved);
    }
    void Read(std::string_view Text)
    {
        // The last argument is the source name that error messages start with, as in
        // "Test.dfm:3:". The cases below spell it out, so both must change together.
        ReadComponentDescription(this, "TTestForm", Text, "Test.dfm");
    }
    void Pinged(TObject*) { ++Pings; }
    void Moved(TObject*, TShiftState, int16_t, int16_t) {}

    // Null until a description holds an object of this name, which is why the tests assert on the
    // pointer before using it.
    TProbe* Probe1 = nullptr;
    TLabel* Label1 = nullptr;
    int Pings = 0;
};

// Its one static object registers the classes during static initialisation, before any test runs.
// The reader creates objects by class name and reports a name that is not registered as an error.
struct Registered
{
    Registered()
    {
        RegisterStandardControls();
        RegisterComponentClass<TProbe>("TProbe");
    }
} registered;

TEST(FormReader, AppliesValuesInTheOrderTheClassPublishesThem)
{
    TTestForm form(nullptr);
    form.Read(R"(object TestForm: TTestForm
  PixelsPerInch = 120
  object Probe1: TProbe
    Third = 3
    First = -1
    Text = 'It''s ' + #65 +
      'B'
    Second = +2
    Data = {00 ff
            7A}
    OnPing = Pinged
  end
end
)");
    ASSERT_NE(form.Probe1, nullptr);
    EXPECT_EQ(form.Probe1->Name(), "Probe1");
    EXPECT_EQ(form.Probe1->Owner(), &form);
    // The description gives Third, First, Second; the log shows the published order instead. The
    // sign in "+2" is accepted and leaves 2.
    EXPECT_EQ(form.Probe1->Log, (std::vector<std::string>{"First=-1", "Second=2", "Third=3"}));
    // The doubled quote stands for one quote, #65 is the character A, and the + carries the value
    // on to the next line: "It's ", "A" and "B" joined.
    EXPECT_EQ(form.Probe1->Text, "It's AB");
    EXPECT_EQ(form.Probe1->Data, (std::vector<uint8_t>{0x00, 0xFF, 0x7A}));
    // Calling through the event shows that it is bound to this very form, whose counter goes up.
    // Pinged ignores its sender, so null will do.
    form.Probe1->OnPing(nullptr);
    EXPECT_EQ(form.Pings, 1);
}

TEST(FormReader, ControlsGetTheirParentAndSubPropertiesTheirObject)
{
    TTestForm form(nullptr);
    form.Read(R"(object TestForm: TTestForm
  ClientWidth = 300
  ClientHeight = 200
  PixelsPerInch = 120
  Font.Name = 'Arial'
  Font.Height = -14
  Font.Style = [fsBold, fsItalic]
  object Panel: TPanel
    Align = alTop
    Height = 40
    object Label1: TLabel
      Left = 5
      Caption = 'Hi'
      Color = clWhite
    end
  end
end
)");
    ASSERT_NE(form.Label1, nullptr);
    // The field is filled although the label sits one level down, inside a panel that has no
    // published field of its own.
    EXPECT_EQ(form.Label1->Parent()->Name(), "Panel");
    EXPECT_EQ(form.Label1->Left(), 5);
    EXPECT_EQ(form.Label1->Color(), clWhite);
    EXPECT_EQ(form.Label1->Font()->Height(), -14) << "follows the form's font";
    EXPECT_TRUE(form.Label1->Font()->Style().Has(TFontStyle::fsItalic));
    const TControl* panel = form.Label1->Parent();
    // The description gives the panel only a height; its width of 300 is the form's client width,
    // taken through alTop.
    EXPECT_EQ(panel->BoundsRect(), QRect(0, 0, 300, 40)) << "aligned once loaded";
}

// Message is searched for as a part of the error text, so a case may leave out the place, as
// WrongRoot and BadEnum do.
struct BadCase
{
    const char* Name;
    const char* Text;
    const char* Message; // what the error must say
};

class FormReaderErrors : public ::testing::TestWithParam<BadCase>
{};

TEST_P(FormReaderErrors, NameTheSourceLineAndProperty)
{
    TTestForm form(nullptr);
    try {
        form.Read(GetParam().Text);
        // Reached only if Read returns normally. The handler takes EReadError alone, so an
        // exception of an unrelated type also fails the test.
        FAIL() << "no error raised";
    } catch (const EReadError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().Message), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormReaderErrors,
    ::testing::Values(
        BadCase{"UnknownProperty",
                "object F: TTestForm\n  object Probe1: TProbe\n    Fourth = 1\n  end\nend\n",
                "Test.dfm:3: TProbe 'Probe1': unknown property 'Fourth'"},
        BadCase{"WrongKind",
                "object F: TTestForm\n  object Probe1: TProbe\n    First = 'one'\n  end\nend\n",
                "Test.dfm:3: TProbe 'Probe1': property 'First': expected an integer"},
        BadCase{"OutOfRange",
                "object F: TTestForm\n  object Probe1: TProbe\n\n    Second = 101\n  end\nend\n",
                "Test.dfm:4: TProbe 'Probe1': property 'Second': 101 is out of range"},
        BadCase{"UnknownClass", "object F: TTestForm\n  object X: TNoSuchThing\n  end\nend\n",
                "Test.dfm:2: TNoSuchThing 'X': class TNoSuchThing is not registered"},
        BadCase{"UnknownMethod",
                "object F: TTestForm\n  object Probe1: TProbe\n    OnPing = Nowhere\n  end\nend\n",
                "Test.dfm:3: TProbe 'Probe1': property 'OnPing': no published method 'Nowhere'"},
        BadCase{"MethodOfAnotherSignature",
                "object F: TTestForm\n  object Probe1: TProbe\n    OnPing = Moved\n  end\nend\n",
                "property 'OnPing': method 'Moved' does not fit OnPing"},
        BadCase{"FieldOfAnotherClass", "object F: TTestForm\n  object Label1: TProbe\n  end\nend\n",
                "Test.dfm:2: TProbe 'Label1': the field 'Label1' is of another class"},
        BadCase{"MissingEnd", "object F: TTestForm\n  object Probe1: TProbe\n    First = 1\n",
                "Test.dfm:4: 'end' of object 'Probe1' missing"},
        BadCase{"UnterminatedString", "object F: TTestForm\n  Caption = 'open\nend\n",
                "Test.dfm:2: unterminated string"},
        BadCase{"OddHex",
                "object F: TTestForm\n  object Probe1: TProbe\n    Data = {ABC}\n  end\nend\n",
                "Test.dfm:3: odd number of hexadecimal digits"},
        BadCase{"Twice", "object F: TTestForm\n  Caption = 'a'\n  Caption = 'b'\nend\n",
                "Test.dfm:3: TTestForm 'F': property 'Caption' given twice"},
        BadCase{"SubPropertyOfAPlainOne", "object F: TTestForm\n  Caption.Size = 1\nend\n",
                "Test.dfm:2: TTestForm 'F': property 'Caption' has no sub-property 'Size'"},
        BadCase{"ValueForAClassProperty", "object F: TTestForm\n  Font = 1\nend\n",
                "Test.dfm:2: TTestForm 'F': property 'Font' takes sub-properties"},
        BadCase{"ControlInsideAComponent",
                "object F: TTestForm\n  object Probe1: TProbe\n    object Label1: TLabel\n"
                "    end\n  end\nend\n",
                "Test.dfm:3: TLabel 'Label1': a control needs a windowed parent"},
        BadCase{"UnknownColour", "object F: TTestForm\n  Color = clNoSuch\nend\n",
                "Test.dfm:2: TTestForm 'F': property 'Color': 'clNoSuch' is not a colour"},
        BadCase{"UnknownFontColour", "object F: TTestForm\n  Font.Color = clNoSuch\nend\n",
                "Test.dfm:2: TTestForm 'F': property 'Font.Color': 'clNoSuch' is not a colour"},
        BadCase{"WrongRoot", "object F: TOtherForm\nend\n", "the root object is a TOtherForm"},
        BadCase{"BadEnum", "object F: TTestForm\n  BorderStyle = bsRound\nend\n",
                "property 'BorderStyle': 'bsRound' is not a valid value"}),
    TestRows::CaseName);

TEST(EmbeddedFormDescription, MissingOneSaysSo)
{
    try {
        EmbeddedFormDescription(":/NoSuch.dfm");
        FAIL() << "no error raised";
    } catch (const EReadError& e) {
        // Compared as a whole, unlike the cases above: the message carries no line or object, just
        // the resource path.
        EXPECT_STREQ(e.what(), "form description :/NoSuch.dfm not found");
    }
}

} // namespace
