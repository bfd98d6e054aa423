// A window's focus: the control that has it (or had it when the window was last active or a menu
// opened), Tab's order, and where the focus goes when its control is hidden.

#include <windows.h>

#include <algorithm>

#include "gui/win32/controls.h"

namespace gui::win32 {

void Win32Window::SetTabOrder(const std::vector<core::NativeControl*>& chain) {
    chain_.clear();
    for (core::NativeControl* control : chain)
        chain_.push_back(static_cast<Win32Control*>(control));
}

Control* Win32Window::FocusControl() const {
    return focus_ != nullptr ? focus_->State().self : nullptr;
}

bool Win32Window::IsActive() const {
    return hwnd_ != nullptr && GetActiveWindow() == hwnd_ && IsWindowVisible(hwnd_);
}

void Win32Window::ControlFocused(Win32Control* control) {
    focus_ = control;
}

void Win32Window::FocusOn(Win32Control* control) {
    focus_ = control;
    // Only the active window moves the keyboard; another keeps the control for when it is
    // activated (Windows would otherwise activate it, hidden or not).
    if (control != nullptr && IsActive() && control->Visible() && control->Hwnd() != nullptr) {
        ::SetFocus(control->Hwnd());
    }
}

void Win32Window::ControlHidden(Win32Control* control) {
    if (focus_ != control) return;
    // As the user's Tab would, the focus goes on to the next control that can take it.
    const auto at = std::find(chain_.begin(), chain_.end(), control);
    if (at != chain_.end()) {
        for (std::size_t step = 1; step < chain_.size(); ++step) {
            const std::size_t index =
                (static_cast<std::size_t>(at - chain_.begin()) + step) % chain_.size();
            if (chain_[index]->CanTakeFocus()) {
                FocusOn(chain_[index]);
                return;
            }
        }
    }
    focus_ = nullptr;
    if (IsActive()) ::SetFocus(hwnd_);
}

void Win32Window::MoveFocus(Win32Control* from, bool forward) {
    if (chain_.empty()) return;
    const auto at = std::find(chain_.begin(), chain_.end(), from);
    const std::size_t size = chain_.size();
    std::size_t index = at != chain_.end() ? static_cast<std::size_t>(at - chain_.begin())
                                           : (forward ? size - 1 : 0);
    for (std::size_t step = 0; step < size; ++step) {
        index = forward ? (index + 1) % size : (index + size - 1) % size;
        if (chain_[index] == from) return;
        if (chain_[index]->CanTakeFocus()) {
            FocusOn(chain_[index]);
            return;
        }
    }
}

void Win32Window::Activated() {
    if (focus_ != nullptr && focus_->CanTakeFocus()) {
        ::SetFocus(focus_->Hwnd());
        return;
    }
    // As on first showing a dialog: the first control that Tab reaches, or the window itself.
    for (Win32Control* control : chain_) {
        if (control->CanTakeFocus()) {
            FocusOn(control);
            return;
        }
    }
    focus_ = nullptr;
    ::SetFocus(hwnd_);
}

}  // namespace gui::win32
