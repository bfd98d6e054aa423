// Captions and separators: STATIC controls. A caption keeps its colour whatever Enabled says
// (Windows would grey a disabled one) and, without a colour of its own over a picture, draws only
// its text.

#include <windows.h>

#include "gui/win32/controls.h"

namespace gui::win32 {

namespace {

DWORD Alignment(gui::Alignment alignment) {
    switch (alignment) {
        case gui::Alignment::Center:
            return SS_CENTER;
        case gui::Alignment::Right:
            return SS_RIGHT;
        case gui::Alignment::Default:
        case gui::Alignment::Left:
            break;
    }
    return SS_LEFT;
}

}  // namespace

// The window is made here, not in the base constructor, because virtual calls made while the base
// is being built would not reach this Class().
LabelControl::LabelControl(Win32Window& window, core::ControlState& state)
    : Win32Control(window, state) {
    Create();
}

Win32Control::NativeClass LabelControl::Class() const {
    // SS_NOPREFIX shows '&' as it stands instead of underlining the next letter.
    return {L"STATIC", SS_NOPREFIX | Alignment(props_.alignment), 0};
}

void LabelControl::ApplyOwn(const ControlProps& props) {
    // The type bits hold one value, not separate flags, so the old one must be cleared first:
    // SS_RIGHT (2) laid over SS_CENTER (1) would give 3, which is SS_ICON.
    const LONG_PTR style =
        GetWindowLongPtrW(hwnd_, GWL_STYLE) & ~static_cast<LONG_PTR>(SS_TYPEMASK);
    SetWindowLongPtrW(hwnd_, GWL_STYLE, style | static_cast<LONG_PTR>(Alignment(props_.alignment)));
    SetText(props.text);
}

void LabelControl::ApplyFont(UINT dpi) {
    // WM_SETFONT does not hand the font over: it must outlive its use by the label.
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(App().FontFor(props_.font, dpi)),
                 TRUE);
}

std::string LabelControl::Text() const {
    return Narrow(WindowText(hwnd_));
}

void LabelControl::SetText(std::string_view text) {
    if (hwnd_ == nullptr) return;
    SetWindowTextW(hwnd_, Wide(text).c_str());
    // A transparent label erases nothing itself, so the old text would show through the new unless
    // the parent repaints the area.
    RedrawBeneath();
}

bool LabelControl::Transparent() const {
    return !props_.hasBackgroundColor && parent_ != nullptr;
}

void LabelControl::RedrawBeneath() {
    if (!Transparent() || hwnd_ == nullptr) return;
    const HWND parent = GetParent(hwnd_);
    RECT area;
    GetWindowRect(hwnd_, &area);
    // Screen to parent client coordinates; the 2 is because a RECT is passed as two POINTs.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&area), 2);
    RedrawWindow(parent, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// The null brush leaves the parent's pixels in place. The background mode is transparent in both
// cases, since a label with its own colour gets it from the brush.
LRESULT LabelControl::Colors(HDC dc) {
    SetTextColor(dc, ToColorRef(props_.textColor));
    SetBkMode(dc, TRANSPARENT);
    return reinterpret_cast<LRESULT>(Transparent() ? GetStockObject(NULL_BRUSH)
                                                   : BackgroundBrush());
}

SeparatorControl::SeparatorControl(Win32Window& window, core::ControlState& state)
    : Win32Control(window, state) {
    Create();
}

Win32Control::NativeClass SeparatorControl::Class() const {
    // With this style the STATIC class draws the line itself, so no painting is needed here.
    return {L"STATIC", SS_ETCHEDHORZ, 0};
}

}  // namespace gui::win32
