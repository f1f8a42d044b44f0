#pragma once
// The classes a window description may name: how a control of each is made,
// and the properties each takes, every one with the setter that applies a
// written value. A property is looked up in its class's own table first,
// then in those of the classes it derives from, so a property of TControl
// serves every control. A new class is one more entry in description_classes.cpp.

#include "vcl/controls.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

// One property value as written: an integer, a 'text', an identifier or a
// [set].
struct FormValue {
    enum Kind { Integer, Text, Identifier, Set } kind = Identifier;
    std::int64_t integer = 0;
    // A text's characters, or the identifier.
    String text;
    // A set's members.
    std::vector<String> items;
};

// The handlers a form lets its description attach, by name and kind.
class FormHandlers {
public:
    void Add(const String &name, TNotifyEvent handler) { notify_[name] = std::move(handler); }
    void Add(const String &name, TMouseEvent handler) { mouse_[name] = std::move(handler); }
    void Add(const String &name, TMouseMoveEvent handler) { mouseMove_[name] = std::move(handler); }

    // The handler of that kind that `name` names, or an EReadError.
    TNotifyEvent Notify(const String &name) const;
    TMouseEvent Mouse(const String &name) const;
    TMouseMoveEvent MouseMove(const String &name) const;

private:
    std::map<String, TNotifyEvent> notify_;
    std::map<String, TMouseEvent> mouse_;
    std::map<String, TMouseMoveEvent> mouseMove_;
};

// What a setter is given: the property's name as written (for messages),
// its value, and the handlers that a value may name.
struct PropertyInput {
    const String &name;
    const FormValue &value;
    const FormHandlers &handlers;
};

// Applies a value to a component of the class that holds the setter (or of
// a class derived from it). A value of the wrong kind is an EReadError
// "Invalid property value for <name>".
using PropertySetter = std::function<void(TComponent &, const PropertyInput &)>;

class FormClass {
public:
    using Factory = TComponent *(*)(TComponent *owner);

    FormClass(String name, const FormClass *base, Factory create, std::map<String, PropertySetter> properties);

    const String &Name() const noexcept { return name_; }
    const FormClass *Base() const noexcept { return base_; }

    // Whether a description can make a control of this class; the classes
    // that only serve as bases (TControl) and the form being read (TForm)
    // it cannot.
    bool Creatable() const noexcept { return create_ != nullptr; }
    // A new control of this class owned by `owner`.
    TComponent *Create(TComponent *owner) const;

    // The setter of a property, from this class or the nearest base class
    // that has it; null when none has.
    const PropertySetter *FindProperty(const String &property) const;
    // This class's own properties, without those of its base classes.
    const std::map<String, PropertySetter> &OwnProperties() const noexcept { return properties_; }

private:
    String name_;
    const FormClass *base_;
    Factory create_;
    std::map<String, PropertySetter> properties_;
};

// Every class a description may name, by name.
const std::map<String, FormClass> &FormClasses();
// The class of that name, or null.
const FormClass *FindFormClass(const String &name);
