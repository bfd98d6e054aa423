// What every control of the Win32 backend shares: its native window made from its kind, placed in
// content coordinates at the window's dpi, shown and hidden, focused, and found again from a HWND.

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>

#include "gui/win32/controls.h"

namespace gui::win32 {

namespace {

// Id and procedure together name one subclass of a window, so SetWindowSubclass and
// RemoveWindowSubclass must be given the same pair.
constexpr UINT_PTR kSubclassId = 1;
// The layer's control behind a native window of ours.
constexpr wchar_t kControlProperty[] = L"VelmoraControl";

}  // namespace

// Picks the class by state.kind and hands the new control to the caller, who owns it. A value
// outside the listed kinds leaves the switch and throws, so a new kind needs a case here.
std::unique_ptr<Win32Control> Win32Control::Make(Win32Window& window, core::ControlState& state) {
    switch (state.kind) {
        case ControlKind::TextField:
        case ControlKind::TextArea:
            return std::make_unique<EditControl>(window, state);
        case ControlKind::Label:
            return std::make_unique<LabelControl>(window, state);
        case ControlKind::Separator:
            return std::make_unique<SeparatorControl>(window, state);
        case ControlKind::Canvas:
            return std::make_unique<CanvasControl>(window, state);
    }
    throw std::logic_error("gui: a control of no known kind");
}

// Makes no window: Create asks the derived class for its native class, and during this constructor
// the derived part does not exist yet. CanvasControl calls Create from its own constructor for
// that reason.
Win32Control::Win32Control(Win32Window& window, core::ControlState& state)
    : window_(window), state_(state) {}

Win32Control::~Win32Control() {
    // When a derived destructor has already destroyed the window, Detach has set hwnd_ to null by
    // now and nothing is destroyed twice.
    if (hwnd_ != nullptr) DestroyWindow(hwnd_);
}

Win32Control* Win32Control::Of(HWND hwnd) {
    if (hwnd == nullptr) return nullptr;
    return static_cast<Win32Control*>(GetPropW(hwnd, kControlProperty));
}

// The window starts at zero size, and Layout gives it its place. While CreateWindowExW runs, hwnd_
// does not yet hold the new handle, so CanvasControl::WindowProc leaves the messages of creation
// to Windows.
void Win32Control::Create() {
    const NativeClass native = Class();
    const DWORD style = WS_CHILD | WS_CLIPSIBLINGS | (visible_ ? WS_VISIBLE : 0) | native.style;
    const HWND parent = parent_ != nullptr ? parent_->hwnd_ : window_.Hwnd();
    const HWND made = CreateWindowExW(native.exStyle, native.name, L"", style, 0, 0, 0, 0, parent,
                                      nullptr, GetModuleHandleW(nullptr), this);
    if (made == nullptr) throw std::runtime_error("gui: cannot create the control " + state_.name);
    hwnd_ = made;
    SetPropW(hwnd_, kControlProperty, this);
    Created();
}

void Win32Control::Subclass() {
    SetWindowSubclass(hwnd_, SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

LRESULT CALLBACK Win32Control::SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                            UINT_PTR id, DWORD_PTR data) {
    auto* self = reinterpret_cast<Win32Control*>(data);
    // These two messages are handled ahead of the Dying test below, so that cleaning up also
    // happens while the whole window goes down.
    if (message == WM_DESTROY && self->hwnd_ == hwnd) self->Destroying();
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(hwnd, SubclassProc, id);
        self->Detach(hwnd);
        return DefSubclassProc(hwnd, message, wParam, lParam);
    }
    if (self->window_.Dying() || self->hwnd_ != hwnd) {
        return DefSubclassProc(hwnd, message, wParam, lParam);
    }
    return Guarded([&] { return self->Message(message, wParam, lParam); },
                   [&] { return DefSubclassProc(hwnd, message, wParam, lParam); });
}

// Clears hwnd_ only if it still names the window that is going, so that the end of an old window
// cannot wipe the handle of its successor.
void Win32Control::Detach(HWND hwnd) {
    RemovePropW(hwnd, kControlProperty);
    if (hwnd_ == hwnd) hwnd_ = nullptr;
}

LRESULT Win32Control::Message(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETOBJECT) {
        if (LRESULT answer = AnswerGetObject(hwnd_, wParam, lParam)) return answer;
    }
    return DefSubclassProc(hwnd_, message, wParam, lParam);
}

// The names are copied into strings of the control's own, as the caller's table need not outlive
// the call. ApplyOwn gets the caller's table, because the kept copy has its text emptied.
void Win32Control::ApplyProperties(const ControlProps& props, core::NativeControl* parent) {
    const ControlProps before = props_;
    Win32Control* const parentBefore = parent_;
    fontName_ = std::string(props.font.name);
    accessibleName_ = std::string(props.accessibleName);
    props_ = props;
    props_.text = {};
    props_.initialParent = {};
    props_.accessibleName = {};
    props_.font.name = fontName_;
    parent_ = static_cast<Win32Control*>(parent);
    // Both tests need the new values in place: they compare them with the old ones, and Create
    // then builds from the new parent_ and props_.
    if (parent_ != parentBefore || FixedAtCreation(before)) {
        DestroyWindow(hwnd_);
        hwnd_ = nullptr;
        Create();
    }
    // Placed and given its font before its text: an edit control that wraps its text anew (a
    // new font or width) leaves behind under Wine the layout of the lines it joins.
    Layout();
    ApplyOwn(props);
    SetVisible(props_.visible);
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void Win32Control::Layout() {
    if (hwnd_ == nullptr) return;
    const UINT dpi = window_.Dpi();
    // Edges rather than sizes are scaled, so that neighbouring controls stay flush at any scale;
    // positions are content coordinates, also under an initial parent.
    int left = Scale(props_.left, dpi);
    int top = Scale(props_.top, dpi);
    int right = Scale(props_.left + props_.width, dpi);
    int bottom = Scale(props_.top + props_.height, dpi);
    // Native children are placed relative to their parent. At a scale of two, a left of 30 under a
    // parent at 10 gives 60 - 20 = 40.
    if (parent_ != nullptr) {
        const int originX = Scale(parent_->props_.left, dpi);
        const int originY = Scale(parent_->props_.top, dpi);
        left -= originX;
        right -= originX;
        top -= originY;
        bottom -= originY;
    }
    SetWindowPos(hwnd_, nullptr, left, top, std::max(0, right - left), std::max(0, bottom - top),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    ApplyFont(dpi);
}

void Win32Control::SetVisible(bool visible) {
    // Remembered even without a window, since Create reads visible_ to decide on WS_VISIBLE.
    visible_ = visible;
    if (hwnd_ == nullptr) return;
    ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE);
    if (!visible) window_.ControlHidden(this);
}

bool Win32Control::CanTakeFocus() const {
    return hwnd_ != nullptr && state_.IsText() && visible_ && IsWindowEnabled(hwnd_);
}

void Win32Control::SetFocus() {
    window_.FocusOn(this);
}

bool Win32Control::HasFocus() const {
    return window_.FocusControl() == state_.self;
}

// The nearest colour wins: the control's own, then its parent's, and so on upwards until the
// window's brush ends the search.
HBRUSH Win32Control::BackgroundBrush() const {
    if (props_.hasBackgroundColor) return App().Brush(ToColorRef(props_.backgroundColor));
    if (parent_ != nullptr) return parent_->BackgroundBrush();
    return window_.BackgroundBrush();
}

LRESULT Win32Control::Colors(HDC dc) {
    SetBkMode(dc, TRANSPARENT);
    return reinterpret_cast<LRESULT>(BackgroundBrush());
}

}  // namespace gui::win32
