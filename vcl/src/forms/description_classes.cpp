// The classes a window description may name.
//
//   Handlers and classes    the named handlers, FormClass
//   Reading written values  a value as the kind a property takes, or an
//                           EReadError
//   Setters                 applying a value to a component
//   The classes             every class with its own properties

#include "forms/description_classes_p.h"

#include "vcl/buttons.h"
#include "vcl/forms.h"
#include "vcl/images.h"
#include "vcl/labels.h"
#include "vcl/panels.h"
#include "vcl/resources.h"

#include <QtGlobal>

#include <type_traits>

// Handlers and classes ----------------------------------------------------

TNotifyEvent FormHandlers::Notify(const String &name) const
{
    // Each kind of handler has its own map, so a name added only as a mouse handler is unknown
    // here and throws.
    if (auto it = notify_.find(name); it != notify_.end())
        return it->second;
    throw EReadError("Invalid handler " + name);
}

TMouseEvent FormHandlers::Mouse(const String &name) const
{
    if (auto it = mouse_.find(name); it != mouse_.end())
        return it->second;
    throw EReadError("Invalid handler " + name);
}

TMouseMoveEvent FormHandlers::MouseMove(const String &name) const
{
    if (auto it = mouseMove_.find(name); it != mouseMove_.end())
        return it->second;
    throw EReadError("Invalid handler " + name);
}

FormClass::FormClass(String name, const FormClass *base, Factory create,
                     std::map<String, PropertySetter> properties)
    : name_(std::move(name)), base_(base), create_(create), properties_(std::move(properties))
{
}

TComponent *FormClass::Create(TComponent *owner) const
{
    // Callers ask Creatable() first, as TFormReader::Read does, because the factory of a base
    // class or of TForm is null.
    Q_ASSERT_X(create_, "FormClass::Create", "a class that a description cannot make");
    return create_(owner);
}

const PropertySetter *FormClass::FindProperty(const String &property) const
{
    // The walk goes from this class towards its bases and stops at the first table that has the
    // name. For a TLabel, "AutoSize" is found at once, while "Font.Height" is found only after
    // TLabel and TGraphicControl, in TControl. The pointer refers into the class's own map, so it
    // lasts as long as the FormClass does.
    for (const FormClass *c = this; c; c = c->base_)
        if (auto it = c->properties_.find(property); it != c->properties_.end())
            return &it->second;
    return nullptr;
}

namespace {

// Reading written values --------------------------------------------------

[[noreturn]] void BadValue(const PropertyInput &in)
{
    throw EReadError("Invalid property value for " + in.name);
}

bool IsIdentifier(const PropertyInput &in, const char *identifier)
{
    // The kind must match as well as the spelling: the quoted text 'True' is not the identifier
    // True, and neither is true in lower case.
    return in.value.kind == FormValue::Identifier && in.value.text == identifier;
}

int AsInt(const PropertyInput &in)
{
    if (in.value.kind != FormValue::Integer)
        BadValue(in);
    // The cast loses nothing for a parsed value, since ParseValue refuses integers outside the
    // 32-bit range.
    return static_cast<int>(in.value.integer);
}

bool AsBool(const PropertyInput &in)
{
    if (IsIdentifier(in, "True"))
        return true;
    if (IsIdentifier(in, "False"))
        return false;
    BadValue(in);
}

String AsText(const PropertyInput &in)
{
    // Only a quoted value counts as text, so Caption = OK without quotes is refused. ParseValue
    // has already removed the quotes.
    if (in.value.kind != FormValue::Text)
        BadValue(in);
    return in.value.text;
}

// An identifier from `names`.
template <class T>
T AsNamed(const PropertyInput &in, const std::map<String, T> &names)
{
    // An identifier that is not in the table ends in the same error as a value of another kind.
    if (in.value.kind == FormValue::Identifier)
        if (auto it = names.find(in.value.text); it != names.end())
            return it->second;
    BadValue(in);
}

TColor AsColor(const PropertyInput &in)
{
    static const std::map<String, TColor> names{
        {"clBtnFace", clBtnFace}, {"clBtnShadow", clBtnShadow},   {"clBtnHighlight", clBtnHighlight},
        {"clWindow", clWindow},   {"clWindowText", clWindowText}, {"clBtnText", clBtnText},
        {"clBlack", clBlack},     {"clWhite", clWhite}};
    // A colour is written as a number or by name. Whatever is not a number goes to AsNamed, which
    // also refuses texts and sets.
    if (in.value.kind != FormValue::Integer)
        return AsNamed(in, names);
    // Any integer that could be parsed gets this far, so IsColorValue decides which numbers are
    // colours.
    const auto color = static_cast<TColor>(in.value.integer);
    if (!IsColorValue(color))
        BadValue(in);
    return color;
}

TBevelCut AsBevel(const PropertyInput &in)
{
    static const std::map<String, TBevelCut> names{
        {"bvNone", bvNone}, {"bvLowered", bvLowered}, {"bvRaised", bvRaised}, {"bvSpace", bvSpace}};
    return AsNamed(in, names);
}

unsigned AsFontStyle(const PropertyInput &in)
{
    static const std::map<String, TFontStyle> names{
        {"fsBold", fsBold}, {"fsItalic", fsItalic}, {"fsUnderline", fsUnderline}, {"fsStrikeOut", fsStrikeOut}};
    if (in.value.kind != FormValue::Set)
        BadValue(in);
    // An empty set [] leaves this at 0, which is how a description writes a font with no style.
    unsigned style = 0;
    for (const String &item : in.value.items) {
        auto it = names.find(item);
        if (it == names.end())
            BadValue(in);
        // The styles are combined bit by bit, so their order does not matter and a name given
        // twice adds nothing. One unknown name refuses the whole set.
        style |= it->second;
    }
    return style;
}

// A handler is named by an identifier.
const String &HandlerName(const PropertyInput &in)
{
    if (in.value.kind != FormValue::Identifier)
        BadValue(in);
    // This refers into the value being read, so it must be used before that value goes; the
    // callers look it up at once.
    return in.value.text;
}

TNotifyEvent AsNotifyHandler(const PropertyInput &in)
{
    // The handler is looked up while the property is read, so it must have been added before the
    // description is read. The control gets a copy and needs nothing from the FormHandlers
    // afterwards.
    return in.handlers.Notify(HandlerName(in));
}

TMouseEvent AsMouseHandler(const PropertyInput &in)
{
    return in.handlers.Mouse(HandlerName(in));
}

TMouseMoveEvent AsMouseMoveHandler(const PropertyInput &in)
{
    return in.handlers.MouseMove(HandlerName(in));
}

// Setters -----------------------------------------------------------------

// The component as the class whose table holds the setter; the lookup
// through the class chain guarantees that it is one.
template <class C>
C &As(TComponent &component)
{
    // The static_cast below checks nothing itself. A setter placed in the table of the wrong class
    // shows up only here, in builds that have Qt's assertions enabled.
    Q_ASSERT_X(dynamic_cast<C *>(&component), "FormClass", "a property applied to a component of another class");
    return static_cast<C &>(component);
}

// A property set through a member function.
template <class C, class V>
PropertySetter Set(void (C::*set)(V), std::decay_t<V> (*read)(const PropertyInput &))
{
    // The decayed type lets a setter that takes a const String & go with a reader that returns a
    // String. The value is read before the member function is called, so a bad value throws and
    // leaves the component as it was.
    return [set, read](TComponent &component, const PropertyInput &in) { (As<C>(component).*set)(read(in)); };
}

// A property that is a data member.
template <class C, class M>
PropertySetter Field(M C::*field, M (*read)(const PropertyInput &))
{
    // The member is assigned directly and no setter of the control runs, so this suits only
    // members whose change needs no further action at that moment.
    return [field, read](TComponent &component, const PropertyInput &in) { As<C>(component).*field = read(in); };
}

// A part of the control's font, such as Font.Height.
template <class M>
PropertySetter FontPart(M TFont::*part, M (*read)(const PropertyInput &))
{
    return [part, read](TComponent &component, const PropertyInput &in) {
        // The font is copied, changed in one part and set again as a whole. Font.Height after
        // Font.Name therefore keeps the name, and SetFont learns of each change.
        TControl &control = As<TControl>(component);
        TFont font = control.Font();
        font.*part = read(in);
        control.SetFont(font);
    };
}

// Fonts are picked by name alone; the only character set a description
// may give is the default one.
void SetFontCharset(TComponent &component, const PropertyInput &in)
{
    (void)component;
    if (!IsIdentifier(in, "DEFAULT_CHARSET"))
        BadValue(in);
}

void SetPictureResource(TComponent &component, const PropertyInput &in)
{
    // The description holds only the name of the resource; the picture's data comes from
    // ReadResource.
    As<TImage>(component).Picture().LoadFromData(ReadResource(AsText(in)));
}

// Gives each creatable class a plain function pointer, as FormClass::Factory requires.
template <class C>
TComponent *Make(TComponent *owner)
{
    return new C(owner);
}

// The classes --------------------------------------------------------------

std::map<String, FormClass> MakeClasses()
{
    std::map<String, FormClass> classes;
    const auto add = [&classes](const String &name, const char *base, FormClass::Factory create,
                                std::map<String, PropertySetter> properties) {
        // A base must be added before the classes derived from it, or at() throws. The address
        // stays good as more classes are added, because a std::map does not move its elements.
        const FormClass *baseClass = base ? &classes.at(base) : nullptr;
        classes.emplace(name, FormClass(name, baseClass, create, std::move(properties)));
    };

    // A dotted name such as "Font.Height" is a single key and is looked up whole; nothing splits
    // it at the dot. The null factory makes this class a base only.
    add("TControl", nullptr, nullptr,
        {
            {"Left", Set(&TControl::SetLeft, AsInt)},
            {"Top", Set(&TControl::SetTop, AsInt)},
            {"Width", Set(&TControl::SetWidth, AsInt)},
            {"Height", Set(&TControl::SetHeight, AsInt)},
            {"Caption", Set(&TControl::SetCaption, AsText)},
            {"Visible", Set(&TControl::SetVisible, AsBool)},
            {"Color", Set(&TControl::SetColor, AsColor)},
            {"ParentColor", Set(&TControl::SetParentColor, AsBool)},
            {"ParentFont", Set(&TControl::SetParentFont, AsBool)},
            {"Font.Name", FontPart(&TFont::Name, AsText)},
            {"Font.Height", FontPart(&TFont::Height, AsInt)},
            {"Font.Color", FontPart(&TFont::Color, AsColor)},
            {"Font.Style", FontPart(&TFont::Style, AsFontStyle)},
            {"Font.Charset", SetFontCharset},
            {"Hint", Field(&TControl::Hint, AsText)},
            {"ShowHint", Field(&TControl::ShowHint, AsBool)},
            {"ParentShowHint", Field(&TControl::ParentShowHint, AsBool)},
            {"OnClick", Field(&TControl::OnClick, AsNotifyHandler)},
            {"OnMouseDown", Field(&TControl::OnMouseDown, AsMouseHandler)},
            {"OnMouseUp", Field(&TControl::OnMouseUp, AsMouseHandler)},
            {"OnMouseMove", Field(&TControl::OnMouseMove, AsMouseMoveHandler)},
        });
    // It has no properties of its own, but it links TImage and TLabel to the table of TControl.
    add("TGraphicControl", "TControl", nullptr, {});
    add("TWinControl", "TControl", nullptr,
        {
            {"TabOrder", Field(&TWinControl::TabOrder, AsInt)},
            {"TabStop", Field(&TWinControl::TabStop, AsBool)},
        });
    // The form exists before its description is read, so there is no factory. TFormReader::Read
    // uses this entry for the outermost object, and a TForm inside another object is refused as
    // not found.
    add("TForm", "TWinControl", nullptr,
        {
            {"AutoScroll", Field(&TForm::AutoScroll, AsBool)},
            {"PixelsPerInch", Field(&TForm::PixelsPerInch, AsInt)},
            {"TextHeight", Field(&TForm::TextHeight, AsInt)},
            {"OnDestroy", Field(&TForm::OnDestroy, AsNotifyHandler)},
        });
    // The empty table is enough: Caption and OnClick come from TControl, TabOrder and TabStop from
    // TWinControl.
    add("TButton", "TWinControl", Make<TButton>, {});
    add("TPanel", "TWinControl", Make<TPanel>,
        {
            {"BevelOuter", Set(&TPanel::SetBevelOuter, AsBevel)},
            {"BevelInner", Set(&TPanel::SetBevelInner, AsBevel)},
            {"BevelWidth", Set(&TPanel::SetBevelWidth, AsInt)},
        });
    add("TImage", "TGraphicControl", Make<TImage>,
        {
            {"Picture.Resource", SetPictureResource},
            {"Stretch", Set(&TImage::SetStretch, AsBool)},
            {"Proportional", Set(&TImage::SetProportional, AsBool)},
            {"Transparent", Set(&TImage::SetTransparent, AsBool)},
            {"Center", Set(&TImage::SetCenter, AsBool)},
            {"AutoSize", Set(&TImage::SetAutoSize, AsBool)},
        });
    // AutoSize and Transparent appear here as well as under TImage because each class has its own
    // member functions for them.
    add("TLabel", "TGraphicControl", Make<TLabel>,
        {
            {"AutoSize", Set(&TLabel::SetAutoSize, AsBool)},
            {"Transparent", Set(&TLabel::SetTransparent, AsBool)},
        });
    // The elements keep their addresses when the map is returned or moved. A copy would have base
    // pointers that still lead into the old map.
    return classes;
}

} // namespace

const std::map<String, FormClass> &FormClasses()
{
    // Built on the first call and not changed afterwards, so pointers to its classes and setters
    // can be kept while the program runs.
    static const std::map<String, FormClass> classes = MakeClasses();
    return classes;
}

const FormClass *FindFormClass(const String &name)
{
    const auto &classes = FormClasses();
    auto it = classes.find(name);
    return it == classes.end() ? nullptr : &it->second;
}
