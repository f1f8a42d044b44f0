#pragma once
// Window descriptions: a form and its controls kept as text data, apart from
// the code, as a form designer keeps them. The form's class names the
// controls it publishes and the handlers that the description may attach.
//
//   object Form1: TForm1
//     Caption = 'Form1'
//     OnDestroy = FormDestroy
//     object Button1: TButton
//       Left = 32
//       OnClick = Button1Click
//     end
//   end

#include "vcl/controls.h"

#include <functional>
#include <map>

class TForm;

class TFormReader {
public:
    // After reading, `field` points to the component of that name.
    template <class T>
    void Field(const String &name, T *&field)
    {
        fields_[name] = [&field, name](TComponent *component) {
            field = dynamic_cast<T *>(component);
            if (!field)
                throw EReadError("Component " + name + " has the wrong class");
        };
    }
    void Handler(const String &name, TNotifyEvent handler) { notifyHandlers_[name] = std::move(handler); }
    void Handler(const String &name, TMouseEvent handler) { mouseHandlers_[name] = std::move(handler); }
    void Handler(const String &name, TMouseMoveEvent handler) { moveHandlers_[name] = std::move(handler); }

    // Reads a description into `form`: its own properties, then each control
    // in the order written, owned by the form and placed on it. A property
    // or class it does not know is an EReadError.
    void Read(TForm &form, const String &description);

    // One property value as written: an integer, a 'text', an identifier
    // or a [set].
    struct Value;

private:
    void Apply(TComponent &component, const String &property, const Value &value);
    TNotifyEvent NotifyHandler(const Value &value) const;
    TMouseEvent MouseHandler(const Value &value) const;
    TMouseMoveEvent MoveHandler(const Value &value) const;

    std::map<String, std::function<void(TComponent *)>> fields_;
    std::map<String, TNotifyEvent> notifyHandlers_;
    std::map<String, TMouseEvent> mouseHandlers_;
    std::map<String, TMouseMoveEvent> moveHandlers_;
};
