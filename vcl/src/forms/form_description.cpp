/*
 * Builds a form's controls from a written description, one line at a time. Fields and handlers are
 * registered first; Read then keeps a stack of open objects, makes each control inside the
 * innermost one and applies properties through the setters of its class. Registered fields are
 * bound only after the last line. Problems throw EReadError, and what earlier lines did to the
 * form is not undone.
 */
#include "vcl/form_description.h"

#include "forms/description_classes_p.h"
#include "vcl/forms.h"

#include <charconv>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

struct TFormReader::Data {
    std::map<String, std::function<void(TComponent *)>> fields;
    FormHandlers handlers;
};

TFormReader::TFormReader() : d_(std::make_unique<Data>()) {}
// Defined here, where Data is complete, because the unique_ptr must be able to delete it.
TFormReader::~TFormReader() = default;

void TFormReader::AddField(const String &name, std::function<void(TComponent *)> bind)
{
    // Adding a name again replaces the earlier binding.
    d_->fields[name] = std::move(bind);
}

void TFormReader::Handler(const String &name, TNotifyEvent handler)
{
    d_->handlers.Add(name, std::move(handler));
}

void TFormReader::Handler(const String &name, TMouseEvent handler)
{
    d_->handlers.Add(name, std::move(handler));
}

void TFormReader::Handler(const String &name, TMouseMoveEvent handler)
{
    d_->handlers.Add(name, std::move(handler));
}

namespace {

// The pieces of `text` between the separators, in order; no piece after a
// separator at the end. (No string streams: those would set up the C++
// locales, which nothing else in the program needs, at every start-up.)
std::vector<String> Split(std::string_view text, char separator)
{
    std::vector<String> pieces;
    // Empty pieces in the middle are kept: "a,,b," gives "a", "" and "b". Read relies on this to
    // count blank lines.
    while (!text.empty()) {
        const auto end = text.find(separator);
        pieces.emplace_back(text.substr(0, end));
        // Without this stop, end + 1 would wrap to 0, nothing would be removed and the loop would
        // not end.
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return pieces;
}

String Trim(const String &s)
{
    // The carriage return is trimmed too, so lines may end in CR LF.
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

FormValue ParseValue(const String &text, int line)
{
    FormValue value;
    if (text.empty())
        Fail(line, "missing value");
    if (text.front() == '\'') {
        value.kind = FormValue::Text;
        for (std::size_t i = 1;; ++i) {
            if (i >= text.size())
                Fail(line, "unterminated string");
            if (text[i] == '\'') {
                // A doubled quote stands for one quote and a single one ends the text: 'It''s'
                // becomes It's. The extra step skips the second quote of the pair.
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
        value.kind = FormValue::Set;
        // A lone "[" fails here as well, so the text has at least two characters when the brackets
        // are cut off below.
        if (text.back() != ']')
            Fail(line, "unterminated set");
        for (const String &item : Split(std::string_view(text).substr(1, text.size() - 2), ','))
            if (!Trim(item).empty())
                value.items.push_back(Trim(item));
    } else if (text.front() == '-' || text.front() == '+' || (text.front() >= '0' && text.front() <= '9')) {
        value.kind = FormValue::Integer;
        // std::from_chars takes a minus sign but no plus, so a plus is skipped first.
        const char *begin = text.data() + (text.front() == '+' ? 1 : 0);
        const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value.integer);
        // The whole text must be a number, so 12px fails. The 32-bit limits are what lets AsInt
        // narrow the value.
        if (error != std::errc() || end != text.data() + text.size()
            || value.integer < INT32_MIN || value.integer > INT32_MAX)
            Fail(line, "bad integer " + text);
    } else {
        // Anything else stays an identifier, the default kind; whether it means something is left
        // to the property's setter.
        value.text = text;
    }
    return value;
}

void Apply(TComponent &component, const FormClass &componentClass, const String &property, const FormValue &value,
           const FormHandlers &handlers)
{
    const PropertySetter *setter = componentClass.FindProperty(property);
    if (!setter)
        throw EReadError("Error reading " + component.Name() + "." + property + ": Property does not exist");
    (*setter)(component, PropertyInput{property, value, handlers});
}

} // namespace

void TFormReader::Read(TForm &form, const String &description)
{
    // The objects being read, innermost last, each with its class.
    struct Open {
        TComponent *component;
        const FormClass *componentClass;
    };
    std::vector<Open> open;
    int number = 0;
    for (const String &raw : Split(description, '\n')) {
        ++number;
        const String line = Trim(raw);
        if (line.empty())
            continue;
        if (line.rfind("object ", 0) == 0) {
            // For "object Button1: TButton" the colon is at 14, so the name is the 7 characters
            // from position 7.
            const auto colon = line.find(':');
            if (colon == String::npos)
                Fail(number, "object without class");
            const String name = Trim(line.substr(7, colon - 7));
            const String className = Trim(line.substr(colon + 1));
            if (open.empty()) {
                // The form's own class is the program's; it takes the
                // properties of TForm.
                form.SetName(name);
                open.push_back({&form, FindFormClass("TForm")});
                continue;
            }
            auto *parent = dynamic_cast<TWinControl *>(open.back().component);
            if (!parent)
                Fail(number, name + " inside a control that cannot hold controls");
            const FormClass *componentClass = FindFormClass(className);
            if (!componentClass || !componentClass->Creatable())
                Fail(number, "Class " + className + " not found");
            // The form owns every control, however deeply nested; the enclosing object becomes
            // only its parent.
            TComponent *component = componentClass->Create(&form);
            component->SetName(name);
            if (auto *control = dynamic_cast<TControl *>(component))
                control->SetParent(parent);
            open.push_back({component, componentClass});
        } else if (line == "end") {
            if (open.empty())
                Fail(number, "end without object");
            open.pop_back();
        } else {
            // Only the first equals sign divides the line, so a quoted value may contain more of
            // them.
            const auto equals = line.find('=');
            if (equals == String::npos || open.empty())
                Fail(number, "expected a property");
            Apply(*open.back().component, *open.back().componentClass, Trim(line.substr(0, equals)),
                  ParseValue(Trim(line.substr(equals + 1)), number), d_->handlers);
        }
    }
    if (!open.empty())
        Fail(number, "missing end");

    // Every object exists by now, so a field can name a control from anywhere in the description.
    for (const auto &[name, bind] : d_->fields) {
        TComponent *component = form.FindComponent(name);
        if (!component)
            throw EReadError("Component " + name + " not found in the window description");
        bind(component);
    }
    // Reading TabOrder only stores a number, so the order is worked out once, when all controls
    // have theirs.
    form.UpdateTabOrder();
}
