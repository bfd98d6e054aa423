#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "gui/controls.h"
#include "gui/menu.h"
#include "gui/props.h"

namespace gui {

// A top-level window. Program windows derive from it, build themselves in Layout and
// CreateControls, and are reached only through Instance<W>(): the layer's registry holds every
// open window under its class's full name. Closing a window takes it out of the registry at once,
// so the next Instance<W>() builds a fresh one; the closed window itself is destroyed only once
// no program code runs any more (not inside a handler, nor inside a message box that a handler
// shows), so code may go on using its own window after closing it.
class Window {
  public:
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    const std::string& FullName() const;

    void Show();   // makes the window visible and brings it to the front
    void Hide();   // keeps the instance, its controls and their state
    void Close();  // as the close button: the Close event, then the window goes
    bool Visible() const;

    MenuBar* GetMenuBar() const;

    // The window's control or timer of that name, typed; throws std::logic_error if there is none.
    template <class C>
    C& Get(std::string_view name) const {
        if constexpr (std::is_same_v<C, Timer>) {
            return FindTimer(name);
        } else {
            C* control = dynamic_cast<C*>(&FindControl(name));
            if (control == nullptr) ThrowWrongKind(name);
            return *control;
        }
    }

    // A key or press that no control took: keys while no control has the focus, presses on the
    // bare background or on a label over it.
    void OnKeyDown(KeyDownHandler handler);
    void OnMouseDown(MouseDownHandler handler);
    void OnClose(ActionHandler handler);

    // Builds, registers and (if its Visible property says so) shows a new window.
    static Window& Open(std::unique_ptr<Window> window);

  protected:
    explicit Window(std::string_view fullName);

    virtual void Layout() = 0;
    virtual void CreateControls() = 0;

    void SetMenuBar(MenuBar& menuBar);
    void ApplyProperties(const WindowProps& props);

    // Each creates an empty control of its kind in this window under its name.
    Control& AddControl(ControlKind kind, std::string_view name);
    TextField& AddTextField(std::string_view name);
    Label& AddLabel(std::string_view name);
    Canvas& AddCanvas(std::string_view name);
    Separator& AddSeparator(std::string_view name);
    TextArea& AddTextArea(std::string_view name);
    Timer& AddTimer(std::string_view name);

  private:
    friend struct core::Access;

    Control& FindControl(std::string_view name) const;
    Timer& FindTimer(std::string_view name) const;
    [[noreturn]] static void ThrowWrongKind(std::string_view name);

    std::unique_ptr<core::WindowState> state_;
};

// The open window registered under that full name, or nullptr. (Not FindWindow, which
// <windows.h> makes a macro: the layer's names stay clear of the Win32 API's.)
Window* FindOpenWindow(std::string_view fullName);

// The single-instance accessor: the open window of class W (registered under W::kFullName), or a
// new one, built and shown.
template <class W>
W& Instance() {
    if (Window* open = FindOpenWindow(W::kFullName)) return static_cast<W&>(*open);
    return static_cast<W&>(Window::Open(std::make_unique<W>()));
}

}  // namespace gui
