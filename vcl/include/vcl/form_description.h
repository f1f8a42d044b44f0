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
#include <memory>

class TForm;

class TFormReader {
public:
    TFormReader();
    ~TFormReader();
    TFormReader(const TFormReader &) = delete;
    TFormReader &operator=(const TFormReader &) = delete;

    // After reading, `field` points to the component of that name.
    template <class T>
    void Field(const String &name, T *&field)
    {
        AddField(name, [&field, name](TComponent *component) {
            field = dynamic_cast<T *>(component);
            if (!field)
                throw EReadError("Component " + name + " has the wrong class");
        });
    }
    void Handler(const String &name, TNotifyEvent handler);
    void Handler(const String &name, TMouseEvent handler);
    void Handler(const String &name, TMouseMoveEvent handler);
    // The handler `name` calls `method` on `form`, with the event type that
    // the method's parameters give.
    template <class C, class... Args>
    void Handler(const String &name, C *form, void (C::*method)(TObject *, Args...))
    {
        Handler(name, EventHandler(form, method));
    }

    // Reads a description into `form`: its own properties (those of TForm),
    // then each control in the order written, made by its class, owned by
    // the form and placed on the control it is written in. A class or a
    // property that the toolkit does not have, or a value that its property
    // does not take, is an EReadError.
    void Read(TForm &form, const String &description);

private:
    void AddField(const String &name, std::function<void(TComponent *)> bind);

    struct Data;
    std::unique_ptr<Data> d_;
};
