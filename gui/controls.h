#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "gui/picture.h"
#include "gui/props.h"

namespace gui {

class Window;

namespace core {
struct Access;
struct ControlState;
struct TimerState;
struct WindowState;
}  // namespace core

// Key text as the layer delivers it: the UTF-8 text of a key that makes characters, or a single
// character with a code below 32, 127, or in the private-use area for a key that makes none (see
// keys.h). Control with a letter arrives as that letter's control character (Ctrl+B as 2), unless
// it is a menu shortcut, which never reaches a handler; nor does F10 in a window with a menu bar,
// which opens the menu bar. Alt with a key is a command, never text, on every platform: Alt with
// a menu's letter opens that menu, Alt+F4 and Alt+Space are the window system's, and any other
// (Alt with a digit, say) arrives as its character but is never typed: a text field or area
// refuses it with the beep. Returns true when the key was taken and must not reach the control.
using KeyDownHandler = std::function<bool(std::string_view key)>;
// Press position in the control's (or window's) pixels. Returns true when handled.
using MouseDownHandler = std::function<bool(std::int64_t x, std::int64_t y)>;
using ActionHandler = std::function<void()>;

enum class ControlKind { TextField, Label, Canvas, Separator, TextArea };

// A control lives in its window and goes with it. The layer runs every handler through one
// guard: an exception that escapes it is reported (ReportUnhandledError) and the event goes on as
// if the handler had answered false.
class Control {
  public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& Name() const;
    ControlKind Kind() const;
    Window& Owner() const;

    void ApplyProperties(const ControlProps& props);
    void SetVisible(bool visible);
    bool Visible() const;  // its own flag: a control of a hidden window may still be "visible"
    void SetFocus();
    // Whether it is its window's focus control, whether or not that window is the active one.
    bool HasFocus() const;

  protected:
    explicit Control(std::unique_ptr<core::ControlState> state);

  private:
    friend struct core::Access;
    std::unique_ptr<core::ControlState> state_;
};

// A one-line entry field.
class TextField : public Control {
  public:
    using Control::Control;
    std::string Text() const;
    void SetText(std::string_view text);
    // Every key press that reaches the field goes here first; a character it lets through that
    // would overfill the field is refused with the beep. Text that arrives any other way (paste
    // by Ctrl+V, Shift+Insert, the menu or the middle button, a drop, an input method, assistive
    // technology) is trimmed of surrounding white space and goes in only if it fits the field's
    // maximum length (checked first), holds no control character and each of its characters
    // passes this handler; otherwise nothing changes and the beep sounds. A drag passing over
    // the field asks the same rule, quietly, so that its source knows before the drop.
    void OnKeyDown(KeyDownHandler handler);
};

// A caption. Labels never take presses: a press on one goes to what lies beneath it, a control
// (the credit line over the title picture) or the window.
class Label : public Control {
  public:
    using Control::Control;
    std::string Text() const;
    void SetText(std::string_view text);
};

// A picture area that draws its backdrop and nothing else, scaled smoothly into its rectangle
// (a picture drawn at twice the canvas's size stays sharp at 200 %) and decoded at no more pixels
// than it is shown at.
class Canvas : public Control {
  public:
    using Control::Control;
    void SetBackdrop(Picture picture);
    const Picture& Backdrop() const;
    // A press acts on mouse-down, with the primary button; the other buttons do nothing. The
    // canvas takes the press whatever the handler answers; without a handler the press goes on to
    // the window. With a handler the canvas is a push button to assistive technology, named by
    // its accessible name, whose press action runs the handler as a press at its centre; it
    // never takes the keyboard focus.
    void OnMouseDown(MouseDownHandler handler);
};

class Separator : public Control {
  public:
    using Control::Control;
};

// A multi-line text area. Its keys are its own; text that arrives any other way (a paste, a drop)
// goes in whole or not at all, with the beep: within the area's maximum length (32,767 characters
// unless its table sets fewer) and making no line longer than 2,048 characters.
class TextArea : public Control {
  public:
    using Control::Control;
    std::string Text() const;
    void SetText(std::string_view text);
};

// A timer placed on a window. It goes with its window, and never keeps it alive; closing the
// window stops it for good.
class Timer {
  public:
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    const std::string& Name() const;
    Window* OwnerWindow() const;  // nullptr once the window is closed

    void ApplyProperties(const TimerProps& props);  // Period, then RunMode
    void SetPeriod(int milliseconds);
    void SetRunMode(RunMode mode);  // starts the countdown anew
    void OnAction(ActionHandler handler);
    bool Pending() const;  // will it fire?

    explicit Timer(std::unique_ptr<core::TimerState> state);

  private:
    friend struct core::Access;
    std::unique_ptr<core::TimerState> state_;
};

}  // namespace gui
