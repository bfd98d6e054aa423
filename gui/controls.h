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
struct ControlImpl;
struct TimerImpl;

// Key text as the layer delivers it: the UTF-8 text of a key that makes characters, or a single
// character with a code below 32, 127, or in the private-use area for a key that makes none (see
// keys.h). Returns true when the key was taken and must not reach the control.
using KeyDownHandler = std::function<bool(std::string_view key)>;
// Press position in the control's (or window's) pixels. Returns true when handled.
using MouseDownHandler = std::function<bool(std::int64_t x, std::int64_t y)>;
using ActionHandler = std::function<void()>;

enum class ControlKind { TextField, Label, Canvas, Separator, TextArea };

// A control lives in its window and goes with it.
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
    bool Visible() const;
    void SetFocus();
    bool HasFocus() const;

    ControlImpl& Impl() const { return *impl_; }

  protected:
    explicit Control(std::unique_ptr<ControlImpl> impl);

  private:
    std::unique_ptr<ControlImpl> impl_;
};

class TextField : public Control {
  public:
    using Control::Control;
    std::string Text() const;
    void SetText(std::string_view text);
    // Every key press that reaches the field goes here first. Pasted and dropped text is trimmed of
    // surrounding white space and goes in only if each character passes this handler and the
    // result fits the field's maximum length; otherwise nothing changes and the beep sounds.
    void OnKeyDown(KeyDownHandler handler);
};

class Label : public Control {
  public:
    using Control::Control;
    std::string Text() const;
    void SetText(std::string_view text);
};

class Canvas : public Control {
  public:
    using Control::Control;
    // Set before the property table; a canvas draws its backdrop and nothing else.
    void SetBackdrop(Picture picture);
    const Picture& Backdrop() const;
    // A press acts on mouse-down. Without a handler the press goes on to the window.
    void OnMouseDown(MouseDownHandler handler);
};

class Separator : public Control {
  public:
    using Control::Control;
};

class TextArea : public Control {
  public:
    using Control::Control;
    std::string Text() const;
    void SetText(std::string_view text);
};

// A timer placed on a window. It goes with its window, and never keeps it alive.
class Timer {
  public:
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    const std::string& Name() const;
    Window* OwnerWindow() const;

    void ApplyProperties(const TimerProps& props);  // Period, then RunMode
    void SetPeriod(int milliseconds);
    void SetRunMode(int mode);  // 0 off, 1 once, 2 repeating; starts the countdown anew
    void OnAction(ActionHandler handler);
    bool Pending() const;  // will it fire?

    TimerImpl& Impl() const { return *impl_; }
    explicit Timer(std::unique_ptr<TimerImpl> impl);

  private:
    std::unique_ptr<TimerImpl> impl_;
};

}  // namespace gui
