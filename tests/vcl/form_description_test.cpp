// Window descriptions: every property of every class that a description may
// name, applied and read back, and what the reader refuses and how it says so.
#include "forms/description_classes_p.h"
#include "vcl/buttons.h"
#include "vcl/form_description.h"
#include "vcl/forms.h"
#include "vcl/images.h"
#include "vcl/labels.h"
#include "vcl/panels.h"

#include "case_name.h"
#include "expect_error.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

// Reads descriptions into a form of its own, with three handlers that
// record their calls.
class Reading {
public:
    // Registers handlers of three event types before a description can name them. The lambdas hold
    // `this` and append to calls, so a Reading must stay where it was made.
    Reading()
    {
        reader_.Handler("Clicked", TNotifyEvent([this](TObject *) { calls.push_back("Clicked"); }));
        reader_.Handler("Pressed",
                        TMouseEvent([this](TObject *, TMouseButton, TShiftState, int, int) { calls.push_back("Pressed"); }));
        reader_.Handler("Moved", TMouseMoveEvent([this](TObject *, TShiftState, int, int) { calls.push_back("Moved"); }));
    }

    void Read(const String &description) { reader_.Read(form, description); }

    // A description that sets one property on the form itself (className
    // TForm) or on its one control, named Thing, of that class.
    static String OneProperty(const String &className, const String &property, const String &value)
    {
        if (className == "TForm")
            return "object Form: TForm\n  " + property + " = " + value + "\nend\n";
        return "object Form: TForm\n  object Thing: " + className + "\n    " + property + " = " + value +
               "\n  end\nend\n";
    }

    TComponent &Target(const String &className)
    {
        if (className == "TForm")
            return form;
        TComponent *thing = form.FindComponent("Thing");
        EXPECT_NE(thing, nullptr);
        return *thing;
    }

    TForm form{nullptr};
    // Names of the handlers that ran, oldest first; comparing the whole list also shows that no
    // other handler ran.
    std::vector<String> calls;

private:
    TFormReader reader_;
};

// Checks the class that the reader made as well as giving access to it. C may be a base: a TPanel
// asked for as TControl gives its inherited properties, while a label asked for as TPanel fails
// the test.
template <class C>
C &As(TComponent &component)
{
    auto *c = dynamic_cast<C *>(&component);
    EXPECT_NE(c, nullptr) << "made as another class";
    return *c;
}

// One row drives both tests of Property and the coverage check. holder and made differ for
// inherited properties: OnMouseDown is in TControl's table but is described on a TImage, so the
// coverage check looks for TControl with OnMouseDown while the description says TImage.
struct PropertyCase {
    const char *holder;    // the class whose table has the property
    const char *made;      // the class described, which has it from `holder`
    const char *property;
    const char *written;   // a value that the property takes
    std::function<void(TComponent &, const std::vector<String> &calls)> readBack;
    const char *wrongKind; // a value of a kind that the property does not take
};

// Rows are grouped by the class that holds the property. A wrong value may be another kind of
// literal, such as '12' for Left, or a name that the property does not know, such as
// clNoSuchColour or bvDeep. Width and Height take the two ends of the int range; the lower one is
// spelled -2147483647 - 1 because 2147483648 by itself does not fit an int. A doubled quote inside
// a string stands for one, so 'It''s here' reads back as It's here.
const PropertyCase kProperties[] = {
    // TControl, on a panel.
    {"TControl", "TPanel", "Left", "12", [](TComponent &c, auto &) { EXPECT_EQ(As<TControl>(c).Left(), 12); }, "'12'"},
    {"TControl", "TPanel", "Top", "-7", [](TComponent &c, auto &) { EXPECT_EQ(As<TControl>(c).Top(), -7); }, "True"},
    {"TControl", "TPanel", "Width", "2147483647",
     [](TComponent &c, auto &) { EXPECT_EQ(As<TControl>(c).Width(), 2147483647); }, "[]"},
    {"TControl", "TPanel", "Height", "-2147483648",
     [](TComponent &c, auto &) { EXPECT_EQ(As<TControl>(c).Height(), -2147483647 - 1); }, "Height"},
    {"TControl", "TPanel", "Caption", "'It''s here'",
     [](TComponent &c, auto &) { EXPECT_EQ(As<TControl>(c).Caption(), "It's here"); }, "5"},
    {"TControl", "TPanel", "Visible", "False", [](TComponent &c, auto &) { EXPECT_FALSE(As<TControl>(c).Visible()); },
     "'False'"},
    {"TControl", "TPanel", "Color", "clWindow",
     [](TComponent &c, auto &) { EXPECT_EQ(As<TControl>(c).Color(), clWindow); }, "clNoSuchColour"},
    {"TControl", "TPanel", "ParentColor", "False",
     [](TComponent &c, auto &) { EXPECT_FALSE(As<TControl>(c).ParentColor()); }, "0"},
    {"TControl", "TPanel", "ParentFont", "False",
     [](TComponent &c, auto &) { EXPECT_FALSE(As<TControl>(c).ParentFont()); }, "No"},
    {"TControl", "TPanel", "Font.Name", "'Liberation Serif'",
     [](TComponent &c, auto &) { EXPECT_EQ(As<TControl>(c).Font().Name, "Liberation Serif"); }, "Arial"},
    {"TControl", "TPanel", "Font.Height", "-15",
     [](TComponent &c, auto &) { EXPECT_EQ(As<TControl>(c).Font().Height, -15); }, "'-15'"},
    {"TControl", "TPanel", "Font.Color", "clBtnText",
     [](TComponent &c, auto &) { EXPECT_EQ(As<TControl>(c).Font().Color, clBtnText); }, "[clBtnText]"},
    {"TControl", "TPanel", "Font.Style", "[fsBold, fsItalic]",
     [](TComponent &c, auto &) { EXPECT_EQ(As<TControl>(c).Font().Style, unsigned(fsBold | fsItalic)); },
     "fsBold"},
    {"TControl", "TPanel", "Font.Charset", "DEFAULT_CHARSET",
     [](TComponent &c, auto &) { EXPECT_EQ(As<TControl>(c).Font(), TFont{}) << "names no other font"; },
     "'DEFAULT_CHARSET'"},
    {"TControl", "TPanel", "Hint", "'The room'",
     [](TComponent &c, auto &) { EXPECT_EQ(As<TControl>(c).Hint, "The room"); }, "Room"},
    {"TControl", "TPanel", "ShowHint", "True", [](TComponent &c, auto &) { EXPECT_TRUE(As<TControl>(c).ShowHint); },
     "'True'"},
    {"TControl", "TPanel", "ParentShowHint", "False",
     [](TComponent &c, auto &) { EXPECT_FALSE(As<TControl>(c).ParentShowHint); }, "-1"},
    {"TControl", "TPanel", "OnClick", "Clicked",
     [](TComponent &c, const std::vector<String> &calls) {
         // Called by hand: a list holding exactly one Clicked shows that the name was bound to the
         // registered handler, and that reading the description did not fire it.
         As<TControl>(c).OnClick(&c);
         EXPECT_EQ(calls, std::vector<String>{"Clicked"});
     },
     "'Clicked'"},
    {"TControl", "TImage", "OnMouseDown", "Pressed",
     [](TComponent &c, const std::vector<String> &calls) {
         As<TControl>(c).OnMouseDown(&c, mbLeft, {}, 1, 2);
         EXPECT_EQ(calls, std::vector<String>{"Pressed"});
     },
     "5"},
    {"TControl", "TImage", "OnMouseUp", "Pressed",
     [](TComponent &c, const std::vector<String> &calls) {
         As<TControl>(c).OnMouseUp(&c, mbLeft, {}, 1, 2);
         EXPECT_EQ(calls, std::vector<String>{"Pressed"});
     },
     "[Pressed]"},
    {"TControl", "TImage", "OnMouseMove", "Moved",
     [](TComponent &c, const std::vector<String> &calls) {
         As<TControl>(c).OnMouseMove(&c, {}, 1, 2);
         EXPECT_EQ(calls, std::vector<String>{"Moved"});
     },
     "'Moved'"},
    // TWinControl, on a button.
    {"TWinControl", "TButton", "TabOrder", "3", [](TComponent &c, auto &) { EXPECT_EQ(As<TWinControl>(c).TabOrder, 3); },
     "'3'"},
    {"TWinControl", "TButton", "TabStop", "True",
     [](TComponent &c, auto &) { EXPECT_TRUE(As<TWinControl>(c).TabStop); }, "1"},
    // TForm: the form itself.
    {"TForm", "TForm", "AutoScroll", "False", [](TComponent &c, auto &) { EXPECT_FALSE(As<TForm>(c).AutoScroll); },
     "0"},
    {"TForm", "TForm", "PixelsPerInch", "120",
     [](TComponent &c, auto &) { EXPECT_EQ(As<TForm>(c).PixelsPerInch, 120); }, "'120'"},
    {"TForm", "TForm", "TextHeight", "16", [](TComponent &c, auto &) { EXPECT_EQ(As<TForm>(c).TextHeight, 16); },
     "Sixteen"},
    {"TForm", "TForm", "OnDestroy", "Clicked",
     [](TComponent &c, const std::vector<String> &calls) {
         As<TForm>(c).OnDestroy(&c);
         EXPECT_EQ(calls, std::vector<String>{"Clicked"});
     },
     "1"},
    // TPanel.
    {"TPanel", "TPanel", "BevelOuter", "bvLowered",
     [](TComponent &c, auto &) { EXPECT_EQ(As<TPanel>(c).BevelOuter(), bvLowered); }, "'bvLowered'"},
    {"TPanel", "TPanel", "BevelInner", "bvRaised",
     [](TComponent &c, auto &) { EXPECT_EQ(As<TPanel>(c).BevelInner(), bvRaised); }, "bvDeep"},
    {"TPanel", "TPanel", "BevelWidth", "3", [](TComponent &c, auto &) { EXPECT_EQ(As<TPanel>(c).BevelWidth(), 3); },
     "bvNone"},
    // TImage.
    {"TImage", "TImage", "Picture.Resource", "'test/rgb24.bmp'",
     [](TComponent &c, auto &) {
         // The name of the resource is not read back, so the size of the loaded picture, 127 by
         // 64, stands as proof that it was found.
         EXPECT_EQ(As<TImage>(c).Picture().Width(), 127);
         EXPECT_EQ(As<TImage>(c).Picture().Height(), 64);
     },
     "rgb24"},
    {"TImage", "TImage", "Stretch", "True", [](TComponent &c, auto &) { EXPECT_TRUE(As<TImage>(c).Stretch()); }, "1"},
    {"TImage", "TImage", "Proportional", "True",
     [](TComponent &c, auto &) { EXPECT_TRUE(As<TImage>(c).Proportional()); }, "'True'"},
    {"TImage", "TImage", "Transparent", "True",
     [](TComponent &c, auto &) { EXPECT_TRUE(As<TImage>(c).Transparent()); }, "[True]"},
    {"TImage", "TImage", "Center", "True", [](TComponent &c, auto &) { EXPECT_TRUE(As<TImage>(c).Center()); },
     "Yes"},
    {"TImage", "TImage", "AutoSize", "True", [](TComponent &c, auto &) { EXPECT_TRUE(As<TImage>(c).AutoSize()); },
     "2"},
    // TLabel.
    {"TLabel", "TLabel", "AutoSize", "False", [](TComponent &c, auto &) { EXPECT_FALSE(As<TLabel>(c).AutoSize()); },
     "'False'"},
    {"TLabel", "TLabel", "Transparent", "True",
     [](TComponent &c, auto &) { EXPECT_TRUE(As<TLabel>(c).Transparent()); }, "-1"},
};

// How ctest shows a case, after its name.
void PrintTo(const PropertyCase &c, std::ostream *out)
{
    *out << c.made << "." << c.property << " = " << c.written;
}

class Property : public ::testing::TestWithParam<PropertyCase> {};

TEST_P(Property, IsAppliedAndReadsBack)
{
    const PropertyCase &c = GetParam();
    Reading reading;
    reading.Read(Reading::OneProperty(c.made, c.property, c.written));
    c.readBack(reading.Target(c.made), reading.calls);
}

// Uses the same description with wrongKind in place of written. The message has the full dotted
// name but no component: Font.Height = '-15' gives "Invalid property value for Font.Height".
TEST_P(Property, ValueOfAnotherKindIsRefusedNamingTheProperty)
{
    const PropertyCase &c = GetParam();
    Reading reading;
    EXPECT_EQ(MessageOf<EReadError>([&] { reading.Read(Reading::OneProperty(c.made, c.property, c.wrongKind)); }),
              "Invalid property value for " + String(c.property));
}

INSTANTIATE_TEST_SUITE_P(EveryClass, Property, ::testing::ValuesIn(kProperties),
                         [](const ::testing::TestParamInfo<PropertyCase> &info) {
                             // GoogleTest takes letters, digits and underscores in these names,
                             // which rules out the dot of Font.Name, and they must not repeat: the
                             // class in front keeps TImage_AutoSize apart from TLabel_AutoSize.
                             return String(info.param.made) + "_" + CaseName(info.param.property);
                         });

// Guards the table above against new properties: an entry added to a class without a row in
// kProperties fails here by name. Rows are matched by holder, so an inherited property needs one
// row for the class that declares it, not one for every descendant.
TEST(FormClasses, EveryPropertyOfEveryClassHasACaseAbove)
{
    std::set<std::pair<String, String>> covered;
    for (const PropertyCase &c : kProperties)
        covered.emplace(c.holder, c.property);
    for (const auto &[name, formClass] : FormClasses())
        for (const auto &[property, setter] : formClass.OwnProperties())
            EXPECT_TRUE(covered.count({name, property})) << name << "." << property << " has no case";
}

TEST(FormClasses, PropertiesAreFoundThroughTheClassChain)
{
    const FormClass *label = FindFormClass("TLabel");
    ASSERT_NE(label, nullptr);
    // Compares addresses and not contents: a lookup must end at the very entry in the table of the
    // class that declares the property. For a label, Left comes from TControl's table and AutoSize
    // from its own.
    EXPECT_EQ(label->FindProperty("Left"), &FindFormClass("TControl")->OwnProperties().at("Left"));
    EXPECT_EQ(label->FindProperty("AutoSize"), &label->OwnProperties().at("AutoSize"));
    EXPECT_NE(label->FindProperty("AutoSize"), FindFormClass("TImage")->FindProperty("AutoSize"))
        << "a label's AutoSize is its own, not the picture's";
    EXPECT_EQ(label->FindProperty("TabOrder"), nullptr) << "a drawn control is not windowed";
}

// A class and a property that it lacks. The rows also show that names are matched whole and with
// their case: Font.Weight is refused though other Font properties exist, and left is not Left.
struct UnknownCase {
    const char *className;
    const char *property;
};

// Each property of another class, or of none.
const UnknownCase kUnknown[] = {
    {"TButton", "Stretch"},   {"TLabel", "BevelOuter"},    {"TImage", "TabOrder"},
    {"TPanel", "AutoSize"},   {"TLabel", "Picture.Resource"}, {"TForm", "Stretch"},
    {"TButton", "Font.Weight"}, {"TPanel", "Name"},        {"TForm", "left"},
};

void PrintTo(const UnknownCase &c, std::ostream *out)
{
    *out << c.className << "." << c.property;
}

class UnknownProperty : public ::testing::TestWithParam<UnknownCase> {};

TEST_P(UnknownProperty, IsRefusedNamingTheComponentAndTheProperty)
{
    const UnknownCase &c = GetParam();
    Reading reading;
    // The error is about the name, so it reports the component and the property and not the value,
    // which is 1 throughout. TButton with Stretch gives "Error reading Thing.Stretch: Property
    // does not exist"; for TForm the component is Form, its name in the text.
    const String component = String(c.className) == "TForm" ? "Form" : "Thing";
    EXPECT_EQ(MessageOf<EReadError>([&] { reading.Read(Reading::OneProperty(c.className, c.property, "1")); }),
              "Error reading " + component + "." + c.property + ": Property does not exist");
}

INSTANTIATE_TEST_SUITE_P(OfAnotherClass, UnknownProperty, ::testing::ValuesIn(kUnknown),
                         [](const ::testing::TestParamInfo<UnknownCase> &info) {
                             return String(info.param.className) + "_" + CaseName(info.param.property);
                         });

TEST(FormDescription, EachClassThatADescriptionMayNameIsMadeAsThatClass)
{
    Reading reading;
    reading.Read("object Form: TForm\n"
                 "  object Button: TButton\n  end\n"
                 "  object Picture: TImage\n  end\n"
                 "  object Text: TLabel\n  end\n"
                 "  object Frame: TPanel\n"
                 "    object Inner: TButton\n    end\n"
                 "  end\n"
                 "end\n");
    EXPECT_NE(dynamic_cast<TButton *>(reading.form.FindComponent("Button")), nullptr);
    EXPECT_NE(dynamic_cast<TImage *>(reading.form.FindComponent("Picture")), nullptr);
    EXPECT_NE(dynamic_cast<TLabel *>(reading.form.FindComponent("Text")), nullptr);
    auto *frame = dynamic_cast<TPanel *>(reading.form.FindComponent("Frame"));
    ASSERT_NE(frame, nullptr);
    auto *inner = dynamic_cast<TButton *>(reading.form.FindComponent("Inner"));
    ASSERT_NE(inner, nullptr);
    // Nesting in the text decides the parent but not the owner: Inner sits on Frame and is still
    // found, and owned, through the form.
    EXPECT_EQ(inner->Parent(), frame);
    EXPECT_EQ(inner->Owner(), &reading.form) << "the form owns every control of its description";
    EXPECT_EQ(frame->Parent(), &reading.form);
}

TEST(FormDescription, ClassesThatOnlyServeAsBasesOrAreUnknownAreNotFound)
{
    // The list mixes base classes, TForm, which is accepted as the outermost object but not inside
    // one, and names that no class answers to; tbutton shows that case counts.
    for (const char *className : {"TControl", "TGraphicControl", "TWinControl", "TForm", "TEdit", "tbutton"}) {
        SCOPED_TRACE(className);
        Reading reading;
        EXPECT_EQ(MessageOf<EReadError>([&] {
                      reading.Read("object Form: TForm\n  object Thing: " + String(className) + "\n  end\nend\n");
                  }),
                  "Error reading window description, line 2: Class " + String(className) + " not found");
    }
}

TEST(FormDescription, HandlerOfAnotherKindOrNoneIsRefusedByName)
{
    // Nowhere is not registered at all; the other names are, but for another event type than the
    // property takes. Both give the same message, which names the handler and not the property:
    // Pressed for OnClick gives "Invalid handler Pressed".
    const struct {
        const char *property;
        const char *handler;
    } cases[] = {{"OnClick", "Nowhere"}, {"OnClick", "Pressed"}, {"OnMouseDown", "Clicked"}, {"OnMouseMove", "Pressed"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.property);
        Reading reading;
        EXPECT_EQ(MessageOf<EReadError>([&] { reading.Read(Reading::OneProperty("TImage", c.property, c.handler)); }),
                  "Invalid handler " + String(c.handler));
    }
}

TEST(FormDescription, ColourIsAnRgbValueOrASystemColour)
{
    // Descriptions write these colours as signed 32-bit decimals, so a system colour, which has
    // the top bit set, is negative: -2147483633 is -2147483648 + 15, that is 0x8000000F. The rows
    // are the ends of the two accepted ranges, 0 to 0xFFFFFF and 0x80000000 to 0x800000FF, and one
    // value inside the second.
    const std::pair<const char *, TColor> cases[] = {
        {"0", 0x000000},
        {"16777215", 0xFFFFFF},
        {"-2147483648", 0x80000000},
        {"-2147483633", 0x8000000F},
        {"-2147483393", 0x800000FF},
    };
    for (const auto &[written, color] : cases) {
        SCOPED_TRACE(written);
        Reading reading;
        reading.Read(Reading::OneProperty("TPanel", "Color", written));
        EXPECT_EQ(As<TControl>(reading.Target("TPanel")).Color(), color);
    }
}

TEST(FormDescription, IntegerThatIsNoColourIsRefused)
{
    // Values outside the accepted ranges: -1 is just below 0, 16777216 is 0x1000000, just above
    // 0xFFFFFF, and -2147483392 is 0x80000100, just above 0x800000FF; 2147483647 is the largest
    // int. The reader is stricter than SetColor, which takes 0xFFFFFFFF from code in
    // graphics_test.cpp.
    for (const char *property : {"Color", "Font.Color"})
        for (const char *written : {"-1", "16777216", "2147483647", "-2147483392"}) {
            SCOPED_TRACE(String(property) + " = " + written);
            Reading reading;
            EXPECT_EQ(MessageOf<EReadError>([&] { reading.Read(Reading::OneProperty("TPanel", property, written)); }),
                      "Invalid property value for " + String(property));
        }
}

TEST(FormDescription, MissingPictureResourceIsAnOpenError)
{
    Reading reading;
    // The value is a string, as the property wants, so this is no invalid property value: the
    // failure comes through as an EFOpenError that gives the resource name without its quotes.
    EXPECT_EQ(MessageOf<EFOpenError>([&] {
                  reading.Read(Reading::OneProperty("TImage", "Picture.Resource", "'test/none.bmp'"));
              }),
              "Cannot open file test/none.bmp");
}

} // namespace
