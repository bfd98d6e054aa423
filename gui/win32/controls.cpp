/*
 * Wraps one native child window for a control: EDIT for the text kinds, STATIC for labels and
 * separators, the program's own class for canvases. The constructor makes the window;
 * ApplyProperties then copies in a property table, remakes the window where a change cannot be
 * made in place, and places, fills and shows it. EDIT and STATIC messages arrive through EditProc,
 * canvas messages through CanvasProc, and both forget the handle at WM_NCDESTROY. Keys and
 * characters for text go to core::KeyDown first and reach the EDIT window only if it declines
 * them. Code that calls out compares hwnd_ with a copy taken before, since the window may be gone
 * afterwards.
 */
#include <windows.h>

#include <commctrl.h>
#include <imm.h>
#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "gui/win32/win32_backend.h"

namespace gui::win32 {

namespace {

// The same id must be given when the subclass is set and when it is removed, as id and procedure
// together identify it.
constexpr UINT_PTR kSubclassId = 1;
// The layer's control behind an EDIT or STATIC window.
constexpr wchar_t kControlProperty[] = L"VelmoraControl";

// A top-down 32-bit DIB section holding the image; its pixels' address in bits, if asked.
HBITMAP MakeBitmap(const Image& image, void** bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = image.width;
    // The negative height puts the first row at the top, the order of image.pixels. Rows of 32-bit
    // pixels need no padding, so one copy suffices: 3 by 2 pixels are 6 values, 24 bytes.
    info.bmiHeader.biHeight = -image.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    // On failure bits stays untouched, so a caller has to clear its pointer beforehand, as Decode
    // does.
    if (bitmap == nullptr || pixels == nullptr) return bitmap;
    std::memcpy(pixels, image.pixels.data(), image.pixels.size() * sizeof(std::uint32_t));
    if (bits != nullptr) *bits = pixels;
    return bitmap;
}

// Characters (code points) in UTF-16 text.
std::size_t CountCharacters(std::wstring_view text) {
    // A surrogate pair counts once and a lone half counts as one character too: a letter, a pair
    // and another letter are 4 units but 3 characters.
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IS_HIGH_SURROGATE(text[i]) && i + 1 < text.size() && IS_LOW_SURROGATE(text[i + 1])) ++i;
        ++count;
    }
    return count;
}

// The buffer has one unit more than the reported length for the terminating null. That length may
// be larger than the real one, so the text is cut to what was actually copied; a failed call gives
// an empty string.
std::wstring WindowText(HWND hwnd) {
    if (hwnd == nullptr) return {};
    const int length = GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int got = GetWindowTextW(hwnd, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(std::max(got, 0)));
    return text;
}

DWORD EditAlignment(Alignment alignment) {
    switch (alignment) {
        case Alignment::Center:
            return ES_CENTER;
        case Alignment::Right:
            return ES_RIGHT;
        case Alignment::Default:
        case Alignment::Left:
            break;
    }
    return ES_LEFT;
}

// These styles are numbers in one field of the style, not separate bits, which matters when
// ApplyProperties swaps one for another.
DWORD LabelAlignment(Alignment alignment) {
    switch (alignment) {
        case Alignment::Center:
            return SS_CENTER;
        case Alignment::Right:
            return SS_RIGHT;
        case Alignment::Default:
        case Alignment::Left:
            break;
    }
    return SS_LEFT;
}

}  // namespace

// Meant for the three button-down messages; a message other than the right or middle one counts as
// the primary button.
core::MouseButton ButtonOf(UINT message) {
    switch (message) {
        case WM_RBUTTONDOWN:
            return core::MouseButton::Secondary;
        case WM_MBUTTONDOWN:
            return core::MouseButton::Middle;
        default:
            return core::MouseButton::Primary;
    }
}

// The window exists from here on, but at zero size and without text, until ApplyProperties brings
// the real values.
Win32Control::Win32Control(Win32Window& window, core::ControlState& state)
    : window_(window), state_(state) {
    Create();
}

Win32Control::~Win32Control() {
    // DestroyWindow sends its messages before it returns, and EditProc looks at dropTarget_ to
    // revoke the registration. The reference is therefore released only afterwards.
    if (hwnd_ != nullptr) DestroyWindow(hwnd_);
    if (decoded_ != nullptr) DeleteObject(decoded_);
    if (dropTarget_ != nullptr) dropTarget_->Release();
}

// Canvases keep their object in the window's user data, the other kinds in a window property; the
// class atom tells which to read. A null handle or a window without the property gives null.
Win32Control* Win32Control::Of(HWND hwnd) {
    if (hwnd == nullptr) return nullptr;
    if (GetClassWord(hwnd, GCW_ATOM) == App().CanvasClass()) {
        return reinterpret_cast<Win32Control*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    return static_cast<Win32Control*>(GetPropW(hwnd, kControlProperty));
}

// Builds the window from the current props_, visible_ and parent_, so those must be up to date
// before a remake. A parent control must already have its own window, or the new one has no parent
// to sit in. Throws if Windows refuses.
void Win32Control::Create() {
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | (visible_ ? WS_VISIBLE : 0);
    DWORD exStyle = 0;
    const wchar_t* windowClass = L"STATIC";
    switch (state_.kind) {
        case ControlKind::TextField:
            windowClass = L"EDIT";
            style |= ES_AUTOHSCROLL | EditAlignment(props_.alignment);
            if (props_.readOnly) style |= ES_READONLY;
            if (props_.hasBorder) exStyle |= WS_EX_CLIENTEDGE;
            break;
        case ControlKind::TextArea:
            windowClass = L"EDIT";
            style |= ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | ES_NOHIDESEL |
                     EditAlignment(props_.alignment);
            if (props_.readOnly) style |= ES_READONLY;
            if (props_.hasVerticalScrollbar) style |= WS_VSCROLL;
            // Without a horizontal scroll bar the lines wrap at the area's width.
            if (props_.hasHorizontalScrollbar) style |= WS_HSCROLL | ES_AUTOHSCROLL;
            if (props_.hasBorder) exStyle |= WS_EX_CLIENTEDGE;
            break;
        case ControlKind::Label:
            // SS_NOPREFIX shows an ampersand as it is instead of underlining the letter after it.
            style |= SS_NOPREFIX | LabelAlignment(props_.alignment);
            break;
        case ControlKind::Separator:
            style |= SS_ETCHEDHORZ;
            break;
        case ControlKind::Canvas:
            windowClass = MAKEINTATOM(App().CanvasClass());
            break;
    }
    const HWND parent = parent_ != nullptr ? parent_->hwnd_ : window_.Hwnd();
    // The last argument reaches CanvasProc at WM_NCCREATE. Until the call returns, hwnd_ does not
    // name the new window, so a canvas leaves the rest of its creation messages to Windows.
    const HWND made = CreateWindowExW(exStyle, windowClass, L"", style, 0, 0, 0, 0, parent, nullptr,
                                      GetModuleHandleW(nullptr), this);
    if (made == nullptr) throw std::runtime_error("gui: cannot create the control " + state_.name);
    hwnd_ = made;
    // A canvas has CanvasProc as its class procedure and needs neither the property nor a
    // subclass.
    if (state_.kind != ControlKind::Canvas) {
        SetPropW(hwnd_, kControlProperty, this);
        SetWindowSubclass(hwnd_, EditProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
    }
    // Text dragged from another program: a field made anew needs a target of its own.
    if (state_.kind == ControlKind::TextField) {
        // After a remake the old target is already revoked, by EditProc when the old window was
        // destroyed; only the reference held here is left to give up.
        if (dropTarget_ != nullptr) dropTarget_->Release();
        dropTarget_ = nullptr;
        RegisterDropTarget();
    }
}

// Takes over a new property table. The old values are saved first, the new ones stored next, and
// only then is it decided whether the window can stay, because Create reads the stored ones.
void Win32Control::ApplyProperties(const ControlProps& props, core::NativeControl* parent) {
    const ControlProps before = props_;
    Win32Control* const parentBefore = parent_;
    // The table's strings need not outlive the call, so the names are copied and props_.font.name
    // is pointed at the copy. Text is not kept in props_: it lives in the native window, and
    // SetText below takes it from the caller's table.
    fontName_ = std::string(props.font.name);
    accessibleName_ = std::string(props.accessibleName);
    props_ = props;
    props_.text = {};
    props_.initialParent = {};
    props_.accessibleName = {};
    props_.font.name = fontName_;
    parent_ = static_cast<Win32Control*>(parent);

    // Windows fixes an edit control's alignment, kind and scroll bars when it is made: a table
    // that changes them gets a new control, with the old one's text.
    const bool isEdit = state_.IsText();
    // Read-only is not among the reasons, since EM_SETREADONLY changes it in place. A new parent
    // remakes a control of any kind.
    const bool remake =
        parent_ != parentBefore ||
        (isEdit && (props_.alignment != before.alignment || props_.hasBorder != before.hasBorder ||
                    props_.hasVerticalScrollbar != before.hasVerticalScrollbar ||
                    props_.hasHorizontalScrollbar != before.hasHorizontalScrollbar));
    if (remake) {
        // Destroyed while hwnd_ still names it, so that the window procedure recognises its own
        // window and drops the handle.
        DestroyWindow(hwnd_);
        hwnd_ = nullptr;
        Create();
    } else if (state_.kind == ControlKind::Label) {
        // The old alignment must be cleared before the new one goes in. Merely adding SS_RIGHT (2)
        // to SS_CENTER (1) would give 3, which is SS_ICON.
        SetWindowLongPtrW(hwnd_, GWL_STYLE,
                          static_cast<LONG_PTR>((GetWindowLongPtrW(hwnd_, GWL_STYLE) &
                                                 ~static_cast<LONG_PTR>(SS_TYPEMASK)) |
                                                LabelAlignment(props_.alignment)));
    }

    // Placed and given its font before its text: an edit control that wraps its text anew (a
    // new font or width) leaves behind under Wine the layout of the lines it joins.
    Layout();
    switch (state_.kind) {
        case ControlKind::TextField:
        case ControlKind::TextArea:
            // For the limit below, a maxLength of 10 gives 20 units, room for ten surrogate pairs.
            // Zero or less counts as 1, because Windows takes a limit of 0 as the largest possible
            // one, which is what a text area asks for.
            SendMessageW(hwnd_, EM_SETREADONLY, props_.readOnly, 0);
            // The core keeps the field's length; the native limit (in UTF-16 units) only stops
            // what would bypass it.
            SendMessageW(hwnd_, EM_SETLIMITTEXT,
                         state_.kind == ControlKind::TextField
                             ? static_cast<WPARAM>(std::max(state_.maxLength, 1)) * 2
                             : 0,
                         0);
            SetText(props.text);
            EnableWindow(hwnd_, props_.enabled);
            break;
        case ControlKind::Label:
            // A label keeps its colour whatever Enabled says: Windows would grey a disabled one.
            SetText(props.text);
            break;
        case ControlKind::Canvas:
            EnableWindow(hwnd_, props_.enabled);
            break;
        case ControlKind::Separator:
            break;
    }
    applied_ = true;
    // Comes after place, font and text, so that a control hidden until now appears with all three.
    SetVisible(props_.visible);
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// Also to be run when the dpi changes, as both the place and the font depend on it. It reads the
// parent's stored position, so the parent's properties have to be current first.
void Win32Control::Layout() {
    if (hwnd_ == nullptr) return;
    const UINT dpi = window_.Dpi();
    // Edges rather than sizes are scaled, so that neighbouring controls stay flush at any scale;
    // positions are content coordinates, also under an initial parent.
    int left = Scale(props_.left, dpi);
    int top = Scale(props_.top, dpi);
    int right = Scale(props_.left + props_.width, dpi);
    int bottom = Scale(props_.top + props_.height, dpi);
    // Windows places a child relative to its parent. At a scale of two, a left of 30 and a width
    // of 50 give edges 60 and 160; under a parent at left 10 they become 40 and 140, and the width
    // stays 100.
    if (parent_ != nullptr) {
        const int originX = Scale(parent_->props_.left, dpi);
        const int originY = Scale(parent_->props_.top, dpi);
        left -= originX;
        right -= originX;
        top -= originY;
        bottom -= originY;
    }
    // A negative width or height in the table becomes an empty window instead of reaching Windows.
    SetWindowPos(hwnd_, nullptr, left, top, std::max(0, right - left), std::max(0, bottom - top),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (state_.kind == ControlKind::TextField || state_.kind == ControlKind::TextArea ||
        state_.kind == ControlKind::Label) {
        SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(App().FontFor(props_.font, dpi)),
                     TRUE);
    }
    if (state_.IsText()) {
        // These margins are computed from the control's font, so they have to be set after
        // WM_SETFONT.
        SendMessageW(hwnd_, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                     MAKELPARAM(EC_USEFONTINFO, EC_USEFONTINFO));
    }
}

// The wish is stored even without a window, for Create to use. SW_SHOWNA shows the control without
// activating it, and the window is told of a hidden control so that it can react, for instance
// when that one had the focus.
void Win32Control::SetVisible(bool visible) {
    visible_ = visible;
    if (hwnd_ == nullptr) return;
    ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE);
    if (!visible) window_.ControlHidden(this);
}

// Asks Windows whether the control is enabled but its own visible_ whether it is shown; that flag
// says nothing about a hidden parent.
bool Win32Control::CanTakeFocus() const {
    return hwnd_ != nullptr && state_.IsText() && visible_ && IsWindowEnabled(hwnd_);
}

void Win32Control::SetFocus() {
    window_.FocusOn(this);
}

// Goes by the window's own record of the focused control, not by what Windows reports as focused.
bool Win32Control::HasFocus() const {
    return window_.FocusControl() == state_.self;
}

// Read from the native window each time, as the user may have changed it since it was set. Without
// a window the result is empty.
std::string Win32Control::Text() const {
    if (state_.kind == ControlKind::Canvas || state_.kind == ControlKind::Separator) return {};
    return Narrow(WindowText(hwnd_));
}

void Win32Control::SetText(std::string_view text) {
    if (hwnd_ == nullptr) return;
    if (state_.kind == ControlKind::Canvas || state_.kind == ControlKind::Separator) return;
    const std::wstring wide = Wide(text);
    SetWindowTextW(hwnd_, wide.c_str());
    if (state_.kind == ControlKind::TextField) {
        // The caret after the text, as after typing it.
        const auto end = static_cast<WPARAM>(wide.size());
        SendMessageW(hwnd_, EM_SETSEL, end, static_cast<LPARAM>(end));
    }
    // A transparent label does not erase its old text itself; the parent has to paint over it
    // first.
    if (state_.kind == ControlKind::Label) RedrawBeneath();
}

// Forgetting the source forces a new decode at the next painting, even if the new picture's data
// lie at the same address. Child controls are redrawn too, since labels without a colour show the
// picture through.
void Win32Control::BackdropChanged() {
    decodedFrom_ = nullptr;
    if (hwnd_ != nullptr) {
        RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
}

// A snapshot taken from the native control. Other kinds, or a control without a window, give the
// default state.
core::EditState Win32Control::Editing() const {
    core::EditState editing;
    if (!state_.IsText() || hwnd_ == nullptr) return editing;
    const std::wstring text = WindowText(hwnd_);
    DWORD start = 0;
    DWORD end = 0;
    // The positions come back through the pointers because the packed return value holds only 16
    // bits for each.
    SendMessageW(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    // Text and selection are fetched by separate calls, so both ends are held within the text and
    // in order; substr below would throw on a start past the end.
    start = std::min<DWORD>(start, static_cast<DWORD>(text.size()));
    end = std::clamp<DWORD>(end, start, static_cast<DWORD>(text.size()));
    editing.editable =
        (GetWindowLongPtrW(hwnd_, GWL_STYLE) & ES_READONLY) == 0 && IsWindowEnabled(hwnd_);
    editing.canUndo = SendMessageW(hwnd_, EM_CANUNDO, 0, 0) != 0;
    editing.hasSelection = end > start;
    editing.length = CountCharacters(text);
    editing.selectionLength = CountCharacters(std::wstring_view(text).substr(start, end - start));
    return editing;
}

// Sent as messages to the control's own window, so they pass through EditProc: Paste in a text
// field ends in core::PasteClipboard, not in Windows' own paste.
void Win32Control::Edit(StandardCommand command) {
    if (hwnd_ == nullptr) return;
    switch (command) {
        case StandardCommand::Undo:
            SendMessageW(hwnd_, WM_UNDO, 0, 0);
            break;
        case StandardCommand::Cut:
            SendMessageW(hwnd_, WM_CUT, 0, 0);
            break;
        case StandardCommand::Copy:
            SendMessageW(hwnd_, WM_COPY, 0, 0);
            break;
        case StandardCommand::Paste:
            SendMessageW(hwnd_, WM_PASTE, 0, 0);
            break;
        case StandardCommand::Clear:
            SendMessageW(hwnd_, WM_CLEAR, 0, 0);
            break;
        case StandardCommand::SelectAll:
            // From 0 to -1 is Windows' way of saying the whole text.
            SendMessageW(hwnd_, EM_SETSEL, 0, -1);
            break;
        case StandardCommand::None:
        case StandardCommand::Quit:
            break;
    }
}

void Win32Control::Select(std::size_t start, std::size_t length) {
    if (hwnd_ == nullptr || !state_.IsText()) return;
    // Characters to UTF-16 units: a character beyond the first plane takes two.
    const std::wstring text = WindowText(hwnd_);
    // Walks the text from its start and stops at its end, so a position too large means the end.
    // With a letter, a surrogate pair and a letter, start 1 and length 1 become units 1 and 3,
    // which never splits the pair.
    const auto unitOf = [&](std::size_t characters) {
        std::size_t unit = 0;
        for (; characters > 0 && unit < text.size(); --characters) {
            const bool pair = IS_HIGH_SURROGATE(text[unit]) && unit + 1 < text.size() &&
                              IS_LOW_SURROGATE(text[unit + 1]);
            unit += pair ? 2 : 1;
        }
        return unit;
    };
    const std::size_t from = unitOf(start);
    const std::size_t to = unitOf(start + length);
    SendMessageW(hwnd_, EM_SETSEL, from, static_cast<LPARAM>(to));
}

void Win32Control::ReplaceSelection(std::string_view text) {
    if (hwnd_ == nullptr) return;
    const std::wstring wide = Wide(text);
    // TRUE lets the user undo the replacement.
    SendMessageW(hwnd_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(wide.c_str()));
}

bool Win32Control::Transparent() const {
    // A label without a colour of its own over a picture draws only its text.
    return state_.kind == ControlKind::Label && !props_.hasBackgroundColor && parent_ != nullptr;
}

// Climbs the parents until one has a colour of its own; the window's brush is the last resort.
// Brushes are not handed over, so callers must not delete the result.
HBRUSH Win32Control::BackgroundBrush() const {
    if (props_.hasBackgroundColor) return App().Brush(ToColorRef(props_.backgroundColor));
    if (parent_ != nullptr) return parent_->BackgroundBrush();
    return window_.BackgroundBrush();
}

// The label's rectangle is fetched in screen coordinates and turned into the parent's, both
// corners at once. RDW_ALLCHILDREN makes the label draw its text again on top of the repainted
// parent.
void Win32Control::RedrawBeneath() {
    if (!Transparent() || hwnd_ == nullptr) return;
    const HWND parent = GetParent(hwnd_);
    RECT area;
    GetWindowRect(hwnd_, &area);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&area), 2);
    RedrawWindow(parent, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// Answers the parent's colour request for this control: sets up the device context and returns the
// brush for the background. NULL_BRUSH paints nothing, which leaves the parent's pixels under a
// transparent label.
LRESULT Win32Control::Colors(HDC dc) {
    switch (state_.kind) {
        case ControlKind::Label:
            SetTextColor(dc, ToColorRef(props_.textColor));
            SetBkMode(dc, TRANSPARENT);
            return reinterpret_cast<LRESULT>(Transparent() ? GetStockObject(NULL_BRUSH)
                                                           : BackgroundBrush());
        case ControlKind::TextField:
        case ControlKind::TextArea: {
            // Read-only fields ask as labels do; they keep the table's colours all the same.
            const COLORREF background = ToColorRef(props_.backgroundColor);
            SetTextColor(dc, ToColorRef(props_.textColor));
            // The background colour fills behind the characters and the brush fills the rest, so
            // both must be the same or the text stands in boxes.
            SetBkColor(dc, background);
            return reinterpret_cast<LRESULT>(App().Brush(background));
        }
        case ControlKind::Separator:
        case ControlKind::Canvas:
            break;
    }
    SetBkMode(dc, TRANSPARENT);
    return reinterpret_cast<LRESULT>(BackgroundBrush());
}

// Entry for the messages of EDIT and STATIC windows. Destruction is dealt with before the Dying
// test, so drop target, property and handle are released even while the whole window is closing.
LRESULT CALLBACK Win32Control::EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR id, DWORD_PTR data) {
    auto* self = reinterpret_cast<Win32Control*>(data);
    if (message == WM_DESTROY) {
        // Done at WM_DESTROY because revoking needs a window that still exists.
        if (self->dropTarget_ != nullptr) App().RevokeDrop(hwnd);
        // An edit control destroyed with text in it keeps its word-break table (a byte for each
        // character) under Wine; emptied, it lets it go.
        if (self->state_.IsText()) {
            DefSubclassProc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
        }
    }
    if (message == WM_NCDESTROY) {
        // A subclass has to be removed before its window is gone, and this is the last message a
        // window receives.
        RemoveWindowSubclass(hwnd, EditProc, id);
        RemovePropW(hwnd, kControlProperty);
        if (self->hwnd_ == hwnd) self->hwnd_ = nullptr;
        return DefSubclassProc(hwnd, message, wParam, lParam);
    }
    if (self->window_.Dying() || self->hwnd_ != hwnd) {
        return DefSubclassProc(hwnd, message, wParam, lParam);
    }
    return Guarded([&] { return self->EditMessage(message, wParam, lParam); },
                   [&] { return DefSubclassProc(hwnd, message, wParam, lParam); });
}

// Sorts out what the core must see before the EDIT control does. Labels and separators only answer
// WM_GETOBJECT here; the rest of their messages goes straight on to Windows.
LRESULT Win32Control::EditMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND hwnd = hwnd_;
    if (message == WM_GETOBJECT) {
        // Zero means the request was not answered, and Windows' own reply is used.
        if (LRESULT answer = AnswerGetObject(hwnd, wParam, lParam)) return answer;
        return DefSubclassProc(hwnd, message, wParam, lParam);
    }
    if (!state_.IsText()) return DefSubclassProc(hwnd, message, wParam, lParam);
    const bool field = state_.kind == ControlKind::TextField;
    switch (message) {
        case WM_KEYDOWN:
            return KeyPressed(message, wParam, lParam);
        case WM_SYSKEYDOWN:
            // F10 alone is the layer's (it opens the menu bar); Alt with a key is Windows', for
            // the menus' letters.
            if (IsMenuBarKey(wParam)) return KeyPressed(message, wParam, lParam);
            break;
        case WM_CHAR:
        case WM_IME_CHAR:
            return CharacterArrived(wParam, lParam);
        case WM_IME_COMPOSITION:
            // A field takes an input method's result as characters, each through the key
            // handler: Windows' own handling turns it into WM_IME_CHAR.
            if (field && (lParam & GCS_RESULTSTR) != 0) {
                return DefWindowProcW(hwnd, message, wParam, lParam);
            }
            break;
        case WM_PASTE:
            // Ctrl+V, Shift+Insert and the context menu's Paste all end here.
            if (field) {
                // Windows' own paste would insert the text without the core knowing. A text area
                // has no such detour and pastes natively.
                core::PasteClipboard(state_);
                return 0;
            }
            break;
        case WM_SETFOCUS:
            window_.ControlFocused(this);
            break;
        case WM_CONTEXTMENU: {
            // The menu runs its own loop: no closed window may be destroyed under it.
            core::ProgramScope scope;
            return DefSubclassProc(hwnd, message, wParam, lParam);
        }
        default:
            break;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

// Offers a key to the core together with the characters it types, and replays both to the EDIT
// control if the core declines. The characters are fetched here by TakeCharacters, so they have to
// be sent on by hand below.
LRESULT Win32Control::KeyPressed(UINT message, WPARAM virtualKey, LPARAM flags) {
    const HWND hwnd = hwnd_;
    bool dead = false;
    const std::wstring characters = TakeCharacters(hwnd, dead);
    if (dead) {
        // The accent waits for its letter, which arrives composed with the next key.
        const LRESULT result = DefSubclassProc(hwnd, message, virtualKey, flags);
        DefSubclassProc(hwnd, WM_DEADCHAR, characters.back(), flags);
        return result;
    }
    const core::KeyEvent key = TranslateKey(virtualKey, flags, characters);
    // A key the core has handled goes no further: no default action and nothing typed.
    if (core::KeyDown(state_, key)) return 0;
    // The handler may have closed the window or had the control remade; the old handle must not be
    // used then.
    if (window_.Dying() || hwnd_ != hwnd) return 0;

    using Code = core::KeyEvent::Code;
    const bool tab = key.code == Code::Tab || key.code == Code::BackTab;
    // Plain Tab moves the focus forward and BackTab backward, except in a text area that allows
    // tabs. With Ctrl or Alt held the key goes on to the control.
    if (tab && !key.ctrl && !key.alt &&
        !(state_.kind == ControlKind::TextArea && props_.allowTabs)) {
        window_.MoveFocus(this, key.code == Code::Tab);
        return 0;
    }
    // The key goes first and its characters follow, the order in which Windows delivers them.
    const LRESULT result = DefSubclassProc(hwnd, message, virtualKey, flags);
    // A named key types its own character whatever the modifiers made of it (Ctrl+Backspace
    // would type U+007F into an edit control).
    std::wstring typed = characters;
    // Only keys that brought characters are adjusted; one that typed nothing still types nothing.
    if (!typed.empty()) {
        switch (key.code) {
            case Code::Backspace:
                typed = L"\b";
                break;
            case Code::Tab:
            case Code::BackTab:
                typed = L"\t";
                break;
            case Code::Enter:
                typed = L"\r";
                break;
            case Code::Escape:
                typed = L"\x1b";
                break;
            default:
                break;
        }
    }
    // Each unit may set off notifications that end this window, hence the test before every one.
    for (const wchar_t unit : typed) {
        if (hwnd_ != hwnd) break;
        DefSubclassProc(hwnd, WM_CHAR, unit, flags);
    }
    return result;
}

// Handles characters that come as messages of their own, such as an input method's result, and
// offers each to the core as a key.
LRESULT Win32Control::CharacterArrived(WPARAM unit, LPARAM flags) {
    const HWND hwnd = hwnd_;
    const auto code = static_cast<wchar_t>(unit);
    // The first half of a pair waits for the second, so the core sees one character: D83D is
    // stored, and when DE00 follows, both go out as a single key event.
    if (IS_HIGH_SURROGATE(code)) {
        highSurrogate_ = code;
        return 0;
    }
    std::wstring characters(1, code);
    if (IS_LOW_SURROGATE(code) && highSurrogate_ != 0) characters.insert(0, 1, highSurrogate_);
    // Cleared whatever came, so that a first half left alone never joins a later, unrelated
    // character.
    highSurrogate_ = 0;
    const core::KeyEvent key = CharacterKey(characters);
    if (core::KeyDown(state_, key)) return 0;
    if (window_.Dying() || hwnd_ != hwnd) return 0;
    using Code = core::KeyEvent::Code;
    if ((key.code == Code::Tab || key.code == Code::BackTab) &&
        !(state_.kind == ControlKind::TextArea && props_.allowTabs)) {
        window_.MoveFocus(this, key.code == Code::Tab);
        return 0;
    }
    for (const wchar_t part : characters) DefSubclassProc(hwnd, WM_CHAR, part, flags);
    return 0;
}

// Class procedure of the canvases. WM_NCCREATE carries the object that Create passed along, and it
// is stored in the window for all later messages; before that and after WM_NCDESTROY the pointer
// is null and Windows handles the message.
LRESULT CALLBACK Win32Control::CanvasProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Win32Control* self = nullptr;
    if (message == WM_NCCREATE) {
        self = static_cast<Win32Control*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<Win32Control*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (self == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        // A remade canvas may already have another handle, which must survive the end of the old
        // window.
        if (self->hwnd_ == hwnd) self->hwnd_ = nullptr;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    if (self->hwnd_ != hwnd) return DefWindowProcW(hwnd, message, wParam, lParam);
    return Guarded([&] { return self->CanvasMessage(message, wParam, lParam); },
                   [&] { return DefWindowProcW(hwnd, message, wParam, lParam); });
}

LRESULT Win32Control::CanvasMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND hwnd = hwnd_;
    switch (message) {
        case WM_ERASEBKGND:
            // Claims the background as erased, because PaintCanvas fills the whole area itself;
            // erasing beforehand would flicker.
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            // BeginPaint also marks the area as drawn. Without it Windows would keep sending
            // WM_PAINT.
            HDC dc = BeginPaint(hwnd, &paint);
            PaintCanvas(dc);
            EndPaint(hwnd, &paint);
            return 0;
        }
        case WM_PRINTCLIENT:
            // The caller supplies the device context here, so there is no BeginPaint and no update
            // area.
            PaintCanvas(reinterpret_cast<HDC>(wParam));
            return 0;
        case WM_CTLCOLORSTATIC:
            // STATIC windows ask their parent for colours, so a label on a canvas is answered by
            // its own control object.
            if (Win32Control* child = Of(reinterpret_cast<HWND>(lParam))) {
                return child->Colors(reinterpret_cast<HDC>(wParam));
            }
            break;
        case WM_GETOBJECT:
            if (LRESULT answer = AnswerGetObject(hwnd, wParam, lParam)) return answer;
            break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            if (!window_.Dying()) {
                Pressed(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), ButtonOf(message));
                return 0;
            }
            break;
        default:
            break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Turns client pixels into layout units before asking the core. At a scale of two, a press at
// pixel 100, 60 is 50, 30 in the canvas; with the canvas at 20, 10 the window is told 70, 40.
void Win32Control::Pressed(int x, int y, core::MouseButton button) {
    const UINT dpi = window_.Dpi();
    const int left = Unscale(x, dpi);
    const int top = Unscale(y, dpi);
    // The press acts on mouse-down; a canvas without a handler passes it to the window, in the
    // window's content coordinates.
    if (core::CanvasPressed(state_, left, top, button)) return;
    if (window_.Dying()) return;
    core::WindowPressed(window_.State(), left + props_.left, top + props_.top, button);
}

// Empty while no image is held, even though decodedSize_ may keep the size of a picture that could
// not be decoded.
core::PixelSize Win32Control::DecodedSize() const {
    return decoded_ != nullptr ? decodedSize_ : core::PixelSize{};
}

// Run from PaintCanvas, so a picture is decoded only once its canvas is really drawn. The data's
// address serves as the picture's identity; BackdropChanged clears it when the content is
// replaced.
void Win32Control::Decode() {
    const core::PictureData* data = state_.backdrop.Data().get();
    const core::PixelSize size =
        data != nullptr ? core::DecodeSize(*data, props_.width, props_.height, window_.Dpi() / 96.0)
                        : core::PixelSize{};
    if (data == decodedFrom_ && size == decodedSize_) return;
    // Decoded anew only when the picture, the canvas's size or the scale changed, and only the
    // image of the moment is kept.
    if (decoded_ != nullptr) DeleteObject(decoded_);
    decoded_ = nullptr;
    // The pixels belong to the bitmap and went with it, so the pointer must not outlive it.
    decodedBits_ = nullptr;
    // Recorded before decoding, so that corrupt data are tried once and not again at every
    // painting.
    decodedFrom_ = data;
    decodedSize_ = size;
    if (data == nullptr) return;
    const Image image = DecodeImage(*data, size);
    // A picture whose data turn out corrupt draws nothing.
    if (image.pixels.empty()) return;
    decoded_ = MakeBitmap(image, &decodedBits_);
}

// Paints the background, then the picture over it. Both WM_PAINT and WM_PRINTCLIENT end here, so
// it must depend on nothing but the device context it is given.
void Win32Control::PaintCanvas(HDC dc) {
    RECT client;
    GetClientRect(hwnd_, &client);
    const int width = client.right;
    const int height = client.bottom;
    if (width <= 0 || height <= 0) return;
    // Drawn off screen and put up in one step, so that the picture never flickers.
    HDC buffer = CreateCompatibleDC(dc);
    // Made to match dc and not buffer: a fresh memory context holds a one-pixel monochrome bitmap,
    // and a surface matching that would have no colours.
    HBITMAP surface = CreateCompatibleBitmap(dc, width, height);
    HGDIOBJ previous = SelectObject(buffer, surface);
    FillRect(buffer, &client, BackgroundBrush());
    Decode();
    if (decoded_ != nullptr) {
        // Drawn as decoded where the canvas has that many pixels; otherwise (a picture with fewer
        // pixels than its canvas) scaled smoothly for this drawing alone.
        HBITMAP drawn = decoded_;
        if (decodedSize_.width != width || decodedSize_.height != height) {
            // Widened before the multiplication, so that the product is not computed in int.
            const std::size_t count =
                static_cast<std::size_t>(decodedSize_.width) * decodedSize_.height;
            const auto* bits = static_cast<const std::uint32_t*>(decodedBits_);
            drawn = MakeBitmap({width, height,
                                Resample(std::vector<std::uint32_t>(bits, bits + count),
                                         decodedSize_.width, decodedSize_.height, width, height)},
                               nullptr);
        }
        if (drawn != nullptr) {
            HDC source = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(source, drawn);
            const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
            // Source and target have the same size, so nothing is stretched here. With
            // AC_SRC_ALPHA Windows expects colours already multiplied by their alpha; where the
            // picture is see-through, the brush's colour stays visible.
            GdiAlphaBlend(buffer, 0, 0, width, height, source, 0, 0, width, height, blend);
            // A bitmap cannot be deleted properly while selected into a context, so the old one
            // goes back first.
            SelectObject(source, old);
            DeleteDC(source);
            // A scaled copy belongs to this drawing; decoded_ stays for the next one.
            if (drawn != decoded_) DeleteObject(drawn);
        }
    }
    BitBlt(dc, 0, 0, width, height, buffer, 0, 0, SRCCOPY);
    // The same order again: deselect the surface, then delete it and its context, or each painting
    // would leak a bitmap.
    SelectObject(buffer, previous);
    DeleteObject(surface);
    DeleteDC(buffer);
}

}  // namespace gui::win32
