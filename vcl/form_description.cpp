/*
 * Turns the text description of a form into live components, line by line. Read keeps a stack of
 * the objects still open: an object line creates a component inside the top one, a property line
 * passes through ParseValue and then Apply to the top one, and an end line closes it. ParseValue
 * settles only how a value is written; the conversion helpers and handler lookups decide whether
 * it suits the property. Fields are bound and the tab order is updated only after the whole text
 * is read. Errors leave as EReadError, and what was set on the form before one is not undone.
 */
#include "vcl/form_description.h"

#include "vcl/buttons.h"
#include "vcl/forms.h"
#include "vcl/images.h"
#include "vcl/labels.h"
#include "vcl/panels.h"
#include "vcl/resources.h"

#include <charconv>
#include <sstream>
#include <vector>

struct TFormReader::Value {
    // Says which member holds the value: `integer` for Integer, `text` for Text and Identifier,
    // `items` for Set. The others keep their defaults.
    enum Kind { Integer, Text, Identifier, Set } kind = Identifier;
    std::int64_t integer = 0;
    String text;
    std::vector<String> items;
};

namespace {

// Strips carriage returns as well as blanks, because Read splits at line feeds only and lines
// ending in CR LF would otherwise keep the CR. A string of nothing but these characters gives an
// empty one.
String Trim(const String &s)
{
    const auto first = s.find_first_not_of(" \t\r");
    if (first == String::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

[[noreturn]] void Fail(int line, const String &what)
{
    throw EReadError("Error reading window description, line " + std::to_string(line) + ": " + what);
}

// Expects `text` already trimmed: the string and set branches take its last character as the
// closing mark. `line` serves only for error messages.
TFormReader::Value ParseValue(const String &text, int line)
{
    TFormReader::Value value;
    if (text.empty())
        Fail(line, "missing value");
    if (text.front() == '\'') {
        value.kind = TFormReader::Value::Text;
        for (std::size_t i = 1;; ++i) {
            if (i >= text.size())
                Fail(line, "unterminated string");
            if (text[i] == '\'') {
                // A doubled quote stands for one quote in the text: 'It''s' gives It's. The second
                // quote is skipped here so that it is not taken for the closing one.
                if (i + 1 < text.size() && text[i + 1] == '\'') {
                    value.text += '\'';
                    ++i;
                    continue;
                }
                if (i + 1 != text.size())
                    Fail(line, "text after a string");
                break;
            }
            value.text += text[i];
        }
    } else if (text.front() == '[') {
        value.kind = TFormReader::Value::Set;
        if (text.back() != ']')
            Fail(line, "unterminated set");
        // The brackets are cut off and the rest is split at commas, dropping empty parts: [fsBold,
        // fsItalic] gives two items and [] gives none.
        std::stringstream items(text.substr(1, text.size() - 2));
        for (String item; std::getline(items, item, ',');)
            if (!Trim(item).empty())
                value.items.push_back(Trim(item));
    } else if (text.front() == '-' || text.front() == '+' || (text.front() >= '0' && text.front() <= '9')) {
        value.kind = TFormReader::Value::Integer;
        // std::from_chars accepts a leading minus but not a plus, so the plus is stepped over.
        const char *begin = text.data() + (text.front() == '+' ? 1 : 0);
        const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value.integer);
        // The whole text must be used up, so 12px fails. 2147483648 fits the 64-bit result but is
        // refused here, which is why AsInt can narrow to int without loss.
        if (error != std::errc() || end != text.data() + text.size()
            || value.integer < INT32_MIN || value.integer > INT32_MAX)
            Fail(line, "bad integer " + text);
    } else {
        // Whatever is left counts as an identifier and is not checked here; the property that
        // receives it accepts or refuses the name.
        value.text = text;
    }
    return value;
}

TComponent *CreateComponent(const String &className, TComponent *owner)
{
    if (className == "TButton")
        return new TButton(owner);
    if (className == "TImage")
        return new TImage(owner);
    if (className == "TLabel")
        return new TLabel(owner);
    if (className == "TPanel")
        return new TPanel(owner);
    // Null lets Read report the unknown class with its line number. A class must be listed above
    // before a description can use it.
    return nullptr;
}

int AsInt(const TFormReader::Value &value, const String &property)
{
    if (value.kind != TFormReader::Value::Integer)
        throw EReadError("Invalid property value for " + property);
    return static_cast<int>(value.integer);
}

bool AsBool(const TFormReader::Value &value, const String &property)
{
    // The spelling is exact: true in lower case or a quoted 'True' is refused.
    if (value.kind == TFormReader::Value::Identifier && (value.text == "True" || value.text == "False"))
        return value.text == "True";
    throw EReadError("Invalid property value for " + property);
}

const String &AsText(const TFormReader::Value &value, const String &property)
{
    if (value.kind != TFormReader::Value::Text)
        throw EReadError("Invalid property value for " + property);
    return value.text;
}

TColor AsColor(const TFormReader::Value &value, const String &property)
{
    static const std::map<String, TColor> names{
        {"clBtnFace", clBtnFace},       {"clBtnShadow", clBtnShadow}, {"clBtnHighlight", clBtnHighlight},
        {"clWindow", clWindow},         {"clWindowText", clWindowText}, {"clBtnText", clBtnText},
        {"clBlack", clBlack},           {"clWhite", clWhite}};
    // Numbers above INT32_MAX never get this far, so a system colour given as a number has to be
    // negative: -2147483643 converts to 0x80000005, which is clWindowText.
    if (value.kind == TFormReader::Value::Integer)
        return static_cast<TColor>(value.integer);
    // The kind is tested too, so that a quoted 'clBlack' is not taken for the colour name.
    if (auto it = names.find(value.text); value.kind == TFormReader::Value::Identifier && it != names.end())
        return it->second;
    throw EReadError("Invalid property value for " + property);
}

TBevelCut AsBevel(const TFormReader::Value &value, const String &property)
{
    static const std::map<String, TBevelCut> names{
        {"bvNone", bvNone}, {"bvLowered", bvLowered}, {"bvRaised", bvRaised}, {"bvSpace", bvSpace}};
    if (auto it = names.find(value.text); value.kind == TFormReader::Value::Identifier && it != names.end())
        return it->second;
    throw EReadError("Invalid property value for " + property);
}

unsigned AsFontStyle(const TFormReader::Value &value, const String &property)
{
    static const std::map<String, TFontStyle> names{
        {"fsBold", fsBold}, {"fsItalic", fsItalic}, {"fsUnderline", fsUnderline}, {"fsStrikeOut", fsStrikeOut}};
    if (value.kind != TFormReader::Value::Set)
        throw EReadError("Invalid property value for " + property);
    unsigned style = 0;
    for (const String &item : value.items) {
        auto it = names.find(item);
        if (it == names.end())
            throw EReadError("Invalid property value for " + property);
        // The styles are separate bits: [fsBold, fsUnderline] gives 1 | 4 = 5. A repeated name
        // changes nothing, and an empty set gives 0, the plain style.
        style |= it->second;
    }
    return style;
}

} // namespace

void TFormReader::Read(TForm &form, const String &description)
{
    // Objects begun but not yet ended, innermost last; the form is at the bottom.
    std::vector<TComponent *> open;
    std::istringstream lines(description);
    int number = 0;
    for (String raw; std::getline(lines, raw);) {
        ++number;
        const String line = Trim(raw);
        if (line.empty())
            continue;
        if (line.rfind("object ", 0) == 0) {
            const auto colon = line.find(':');
            if (colon == String::npos)
                Fail(number, "object without class");
            // In "object Button1: TButton" the name starts at 7, after "object ", and the colon is
            // at 14, so 7 characters are taken.
            const String name = Trim(line.substr(7, colon - 7));
            const String className = Trim(line.substr(colon + 1));
            // The outermost object is the form passed in: it is only renamed, nothing is created,
            // and its class name is not compared with anything.
            if (open.empty()) {
                form.SetName(name);
                open.push_back(&form);
                continue;
            }
            auto *parent = dynamic_cast<TWinControl *>(open.back());
            if (!parent)
                Fail(number, name + " inside a control that cannot hold controls");
            // The form owns the component however deeply it is nested, while the enclosing object
            // becomes its parent. The field lookup below therefore asks only the form.
            TComponent *component = CreateComponent(className, &form);
            if (!component)
                Fail(number, "Class " + className + " not found");
            component->SetName(name);
            if (auto *control = dynamic_cast<TControl *>(component))
                control->SetParent(parent);
            open.push_back(component);
        } else if (line == "end") {
            if (open.empty())
                Fail(number, "end without object");
            open.pop_back();
        } else {
            // Only the first equals sign splits the line, so a quoted value may contain others, as
            // in Caption = 'a=b'.
            const auto equals = line.find('=');
            if (equals == String::npos || open.empty())
                Fail(number, "expected a property");
            Apply(*open.back(), Trim(line.substr(0, equals)), ParseValue(Trim(line.substr(equals + 1)), number));
        }
    }
    if (!open.empty())
        Fail(number, "missing end");

    // Binding waits until here because a field's component may stand anywhere in the description.
    // Each registered field must be found, and its binder throws if the class does not fit.
    for (const auto &[name, bind] : fields_) {
        TComponent *component = form.FindComponent(name);
        if (!component)
            throw EReadError("Component " + name + " not found in the window description");
        bind(component);
    }
    // Has to come last: Apply merely stores each TabOrder, and by now all controls exist and have
    // their values.
    form.UpdateTabOrder();
}

TNotifyEvent TFormReader::NotifyHandler(const Value &value) const
{
    // Each event type has its own map, so a name registered only as a mouse handler is not found
    // for OnClick or OnDestroy.
    if (auto it = notifyHandlers_.find(value.text); it != notifyHandlers_.end())
        return it->second;
    throw EReadError("Invalid handler " + value.text);
}

TMouseEvent TFormReader::MouseHandler(const Value &value) const
{
    if (auto it = mouseHandlers_.find(value.text); it != mouseHandlers_.end())
        return it->second;
    throw EReadError("Invalid handler " + value.text);
}

TMouseMoveEvent TFormReader::MoveHandler(const Value &value) const
{
    if (auto it = moveHandlers_.find(value.text); it != moveHandlers_.end())
        return it->second;
    throw EReadError("Invalid handler " + value.text);
}

// Tries the groups of properties for each class the component belongs to; the first match sets the
// value and returns. Values take effect in the order written. A new property needs a line in the
// group of its class, or reading it throws.
void TFormReader::Apply(TComponent &component, const String &p, const Value &v)
{
    auto *control = dynamic_cast<TControl *>(&component);
    auto *form = dynamic_cast<TForm *>(&component);
    auto *image = dynamic_cast<TImage *>(&component);
    auto *label = dynamic_cast<TLabel *>(&component);
    auto *panel = dynamic_cast<TPanel *>(&component);
    auto *windowed = dynamic_cast<TWinControl *>(&component);

    if (control) {
        if (p == "Left") return control->SetLeft(AsInt(v, p));
        if (p == "Top") return control->SetTop(AsInt(v, p));
        if (p == "Width") return control->SetWidth(AsInt(v, p));
        if (p == "Height") return control->SetHeight(AsInt(v, p));
        if (p == "Caption") return control->SetCaption(AsText(v, p));
        if (p == "Visible") return control->SetVisible(AsBool(v, p));
        if (p == "Color") return control->SetColor(AsColor(v, p));
        if (p == "ParentColor") return control->SetParentColor(AsBool(v, p));
        if (p == "ParentFont") return control->SetParentFont(AsBool(v, p));
        if (p == "Hint") { control->Hint = AsText(v, p); return; }
        if (p == "ShowHint") { control->ShowHint = AsBool(v, p); return; }
        if (p == "ParentShowHint") { control->ParentShowHint = AsBool(v, p); return; }
        if (p == "OnClick") { control->OnClick = NotifyHandler(v); return; }
        if (p == "OnMouseDown") { control->OnMouseDown = MouseHandler(v); return; }
        if (p == "OnMouseUp") { control->OnMouseUp = MouseHandler(v); return; }
        if (p == "OnMouseMove") { control->OnMouseMove = MoveHandler(v); return; }
        if (p.rfind("Font.", 0) == 0) {
            // Works on a copy of the current font and sets it back whole, so that Font.Height, for
            // example, leaves the name, colour and style as they were.
            TFont font = control->Font();
            const String part = p.substr(5);
            if (part == "Name") font.Name = AsText(v, p);
            else if (part == "Height") font.Height = AsInt(v, p);
            else if (part == "Color") font.Color = AsColor(v, p);
            else if (part == "Style") font.Style = AsFontStyle(v, p);
            else if (part == "Charset") {
                // The one charset accepted changes nothing in the font; another is an error rather
                // than being silently dropped.
                if (v.text != "DEFAULT_CHARSET")
                    throw EReadError("Invalid property value for " + p);
            } else throw EReadError("Property " + p + " does not exist");
            return control->SetFont(font);
        }
    }
    if (windowed) {
        if (p == "TabOrder") { windowed->TabOrder = AsInt(v, p); return; }
        if (p == "TabStop") { windowed->TabStop = AsBool(v, p); return; }
    }
    if (form) {
        if (p == "AutoScroll") { form->AutoScroll = AsBool(v, p); return; }
        if (p == "PixelsPerInch") { form->PixelsPerInch = AsInt(v, p); return; }
        if (p == "TextHeight") { form->TextHeight = AsInt(v, p); return; }
        if (p == "OnDestroy") { form->OnDestroy = NotifyHandler(v); return; }
    }
    if (image) {
        // LoadFromData only stores the resource's bytes; they are decoded when the picture's image
        // is first asked for.
        if (p == "Picture.Resource") return image->Picture().LoadFromData(ReadResource(AsText(v, p)));
        if (p == "Stretch") return image->SetStretch(AsBool(v, p));
        if (p == "Proportional") return image->SetProportional(AsBool(v, p));
        if (p == "Transparent") return image->SetTransparent(AsBool(v, p));
        if (p == "Center") return image->SetCenter(AsBool(v, p));
        if (p == "AutoSize") return image->SetAutoSize(AsBool(v, p));
    }
    if (label) {
        if (p == "AutoSize") return label->SetAutoSize(AsBool(v, p));
        if (p == "Transparent") return label->SetTransparent(AsBool(v, p));
    }
    if (panel) {
        if (p == "BevelOuter") return panel->SetBevelOuter(AsBevel(v, p));
        if (p == "BevelInner") return panel->SetBevelInner(AsBevel(v, p));
        if (p == "BevelWidth") return panel->SetBevelWidth(AsInt(v, p));
    }
    // Also reached when the name is known but belongs to another class, such as Stretch on a
    // component that is not a TImage.
    throw EReadError("Error reading " + component.Name() + "." + p + ": Property does not exist");
}
