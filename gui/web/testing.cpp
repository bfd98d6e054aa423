// The test driver in the browser: DOM events dispatched to the real elements (testing.js), message
// boxes answered through their own OK button as soon as they open, and the page's own loop run
// while a test waits, by sleeping (Asyncify) until the time or the condition has come.

#include "gui/testing.h"

#include <emscripten.h>

#include <chrono>
#include <stdexcept>

#include "gui/core/text.h"
#include "gui/web/web_backend.h"

extern "C" {
void vt_type(int control, const char* text);
void vt_window_type(int window, const char* text);
// With isWindow the id is a window's number, otherwise a control's; the key, chord and click calls
// share this rule.
void vt_key(int id, int isWindow, int key, int flags);
void vt_chord(int id, int isWindow, int letter, int flags);
// The phases are bits: 1 presses, 2 releases, 3 does both.
void vt_click(int id, int isWindow, int x, int y, int button, int count, int phases);
void vt_activate(int window);
void vt_close_menus();
// With choose 0 the entry is only asked whether it is enabled; with 1 it is chosen.
int vt_menu(int window, int entry, int choose);
int vt_drop(int control, const char* text, int offered);
void vt_box_ok(int box);
int vt_title(int window, char* buffer, int size);
void vt_content_area(int window, int* out);
void vt_geometry(int control, int* out);
int vt_accessible_name(int control, char* buffer, int size);
int vt_role(int control);
int vt_press_accessibly(int control);
void vt_set_value(int control, const char* text);
void vt_insert_value(int control, int offset, const char* text);
int vt_clipboard(char* buffer, int size);
int vt_canvas_pending(int control);
int vt_can_sleep();
void vt_drain();
}

namespace gui::testing {

namespace {

using web::NativeOf;

// A test runs the program's loop inside its own.
const bool kNestedLoops = [] {
    // Runs during static initialisation, so RunLoop finds the flag set. Without it RunLoop would
    // drop main's frames and never return to the test. The flag is a function's static, so the
    // order in which files are initialised does not matter.
    web::AllowNestedLoops();
    return true;
}();

// The enumeration's values go to the page unchanged, so they must be the same bits that ChordOf
// builds: 1 shift, 2 ctrl, 4 alt.
int Flags(Modifiers modifiers) {
    return static_cast<int>(modifiers);
}

// These are the DOM's button numbers. A plain cast would swap two of them, as MouseButton counts
// Secondary as 1 and Middle as 2.
int ButtonCode(MouseButton button) {
    switch (button) {
        case MouseButton::Secondary:
            return 2;
        case MouseButton::Middle:
            return 1;
        case MouseButton::Primary:
            break;
    }
    return 0;
}

void Focus(Control& control) {
    Activate(control.Owner());
    control.SetFocus();
}

// "Ctrl+A" as the letter and the modifier bits of testing.js.
std::pair<int, int> ChordOf(std::string_view chord) {
    const std::optional<core::Chord> parsed = core::ParseCommandKey(chord);
    if (!parsed) throw std::invalid_argument("gui::testing: not a chord");
    // Ctrl alone gives 2, Ctrl with Shift gives 3.
    const int flags = (parsed->shift ? 1 : 0) | (parsed->ctrl ? 2 : 0) | (parsed->alt ? 4 : 0);
    return {static_cast<int>(parsed->key), flags};
}

// The index of the window's menu entry with that command, or -1.
int EntryIndex(Window& window, StandardCommand command) {
    const MenuBar* bar = window.GetMenuBar();
    const MenuItem* entry = bar != nullptr ? bar->FindCommand(command) : nullptr;
    if (entry == nullptr) return -1;
    const web::WebWindow& native = NativeOf(window);
    // Entries are compared by address, so the native window must hold pointers to the very items
    // of this menu bar. The loop ends at the first index for which Entry gives null.
    for (int i = 0; const MenuItem* candidate = native.Entry(i); ++i) {
        if (candidate == entry) return i;
    }
    return -1;
}

// Returns a reference to the pointer, so the constructor and destructor of MessageBoxAnswerer can
// assign through it, and the box hook reads the same one.
MessageBoxAnswerer*& CurrentAnswerer() {
    static MessageBoxAnswerer* current = nullptr;
    return current;
}

// Lets the page run for a while. From inside a handler that the page called (a test's handler
// that waits), nothing can sleep: what is pending of the layer's own runs at once instead, and a
// wait for the time to pass spins.
void Sleep(int milliseconds) {
    // Drained before the test for sleeping, so pending work runs even when no sleep is possible;
    // the second drain takes what came up during the sleep.
    vt_drain();
    if (vt_can_sleep() != 0) {
        emscripten_sleep(static_cast<unsigned>(milliseconds));
        vt_drain();
    }
}

}  // namespace

void TypeText(Control& control, std::string_view text) {
    Focus(control);
    // The copy supplies the terminating zero that a string_view need not have and the page's
    // function, which gets no length, relies on.
    vt_type(NativeOf(control).id, std::string(text).c_str());
}

void PressKey(Control& control, Key key, Modifiers modifiers) {
    Focus(control);
    vt_key(NativeOf(control).id, 0, static_cast<int>(key), Flags(modifiers));
}

void PressChord(Control& control, std::string_view chord) {
    Focus(control);
    const auto [letter, flags] = ChordOf(chord);
    vt_chord(NativeOf(control).id, 0, letter, flags);
}

// The window overloads of TypeText, PressKey and PressChord do not activate the window first,
// unlike those for a control, which go through Focus.
void TypeText(Window& window, std::string_view text) {
    vt_window_type(NativeOf(window).id, std::string(text).c_str());
}

void PressKey(Window& window, Key key, Modifiers modifiers) {
    vt_key(NativeOf(window).id, 1, static_cast<int>(key), Flags(modifiers));
}

void PressChord(Window& window, std::string_view chord) {
    const auto [letter, flags] = ChordOf(chord);
    vt_chord(NativeOf(window).id, 1, letter, flags);
}

void CloseMenus() {
    vt_close_menus();
}

void Paste(Control& control, std::string_view text) {
    // The clipboard must be filled before the chord is sent, and the text stays on it afterwards.
    SetClipboardText(text);
    PressChord(control, "Ctrl+V");
}

std::string ClipboardText() {
    // A negative length from the page comes out of TextFrom as an empty string.
    return web::TextFrom([](char* buffer, int size) { return vt_clipboard(buffer, size); });
}

void SetClipboardText(std::string_view text) {
    web_set_clipboard(text.data(), text.size());
}

void Click(Control& control, int x, int y, MouseButton button, int count) {
    Activate(control.Owner());
    vt_click(NativeOf(control).id, 0, x, y, ButtonCode(button), count, 3);
}

void Click(Window& window, int x, int y, MouseButton button) {
    Activate(window);
    vt_click(NativeOf(window).id, 1, x, y, ButtonCode(button), 1, 3);
}

void PressOnly(Control& control, int x, int y) {
    Activate(control.Owner());
    vt_click(NativeOf(control).id, 0, x, y, 0, 1, 1);
}

// The second half of PressOnly: the same button and count with only the release bit, and no new
// activation of the window in between.
void ReleaseOnly(Control& control, int x, int y) {
    vt_click(NativeOf(control).id, 0, x, y, 0, 1, 2);
}

DropAction DropText(Control& control, std::string_view text, DropAction offered) {
    // Move is offered as 2 and anything else as 1; the answer uses the same numbers, with other
    // values read as Ignored.
    const int told = vt_drop(NativeOf(control).id, std::string(text).c_str(),
                             offered == DropAction::Move ? 2 : 1);
    return told == 2 ? DropAction::Move : told == 1 ? DropAction::Copy : DropAction::Ignored;
}

bool ChooseMenuEntry(Window& window, StandardCommand command) {
    const int entry = EntryIndex(window, command);
    // Index 0 is a valid entry, so only -1 means the command is not in the menu, and then the page
    // is not asked.
    return entry >= 0 && vt_menu(NativeOf(window).id, entry, 1) != 0;
}

bool MenuEntryEnabled(Window& window, StandardCommand command) {
    const int entry = EntryIndex(window, command);
    return entry >= 0 && vt_menu(NativeOf(window).id, entry, 0) != 0;
}

Control* FocusedControl(Window& window) {
    return core::Access::Of(window).native->FocusControl();
}

std::string Title(Window& window) {
    const int id = NativeOf(window).id;
    return web::TextFrom([id](char* buffer, int size) { return vt_title(id, buffer, size); });
}

Rect ContentArea(Window& window) {
    int rect[4] = {};
    vt_content_area(NativeOf(window).id, rect);
    return {rect[0], rect[1], rect[2], rect[3]};
}

Rect Geometry(Control& control) {
    int rect[4] = {};
    vt_geometry(NativeOf(control).id, rect);
    return {rect[0], rect[1], rect[2], rect[3]};
}

std::string AccessibleName(Control& control) {
    const int id = NativeOf(control).id;
    return web::TextFrom(
        [id](char* buffer, int size) { return vt_accessible_name(id, buffer, size); });
}

AccessibleRole RoleOf(Control& control) {
    // The low two bits hold the kind and bit 4 tells whether the control can take focus, so the
    // mask is needed: 6 is a focusable editable text. These numbers are not those of Role in
    // controls.cpp, where a button is 1 and a picture 2.
    switch (vt_role(NativeOf(control).id) & 3) {
        case 0:
            return AccessibleRole::PushButton;
        case 1:
            return AccessibleRole::Picture;
        case 2:
            return AccessibleRole::EditableText;
        default:
            break;
    }
    return AccessibleRole::Other;
}

bool AccessiblyFocusable(Control& control) {
    return (vt_role(NativeOf(control).id) & 4) != 0;
}

bool PressAccessibly(Control& control) {
    return vt_press_accessibly(NativeOf(control).id) != 0;
}

void SetTextAccessibly(Control& control, std::string_view text) {
    vt_set_value(NativeOf(control).id, std::string(text).c_str());
}

void InsertTextAccessibly(Control& control, int offset, std::string_view text) {
    vt_insert_value(NativeOf(control).id, offset, std::string(text).c_str());
}

Size DecodedBackdrop(Canvas& canvas) {
    web::WebControl& native = NativeOf(canvas);
    // Draw brings the request up to date, then the wait gives the page time to finish decoding.
    // The size returned is the one Draw recorded when it asked.
    native.Draw();
    WaitUntil([&native] { return vt_canvas_pending(native.id) == 0; }, 5000);
    return native.Decoded();
}

double ScaleFactor(Window&) {
    return web_scale();
}

void Activate(Window& window) {
    vt_activate(NativeOf(window).id);
}

MessageBoxAnswerer::MessageBoxAnswerer() {
    // Checked before anything is registered, so a second answerer that throws leaves the first one
    // working; its own destructor does not run.
    if (CurrentAnswerer() != nullptr) {
        throw std::logic_error("gui::testing: one MessageBoxAnswerer at a time");
    }
    CurrentAnswerer() = this;
    // ShowMessageBox calls this hook right after the box is shown and before it decides whether to
    // wait, so a box dismissed here is not waited for.
    web::OnBoxOpened([](int box, BoxIcon icon, std::string_view title, std::string_view text) {
        MessageBoxAnswerer* answerer = CurrentAnswerer();
        if (answerer == nullptr) return;
        // Title and text are copied because the views belong to the caller of ShowMessageBox.
        answerer->Record({std::string(title), std::string(text), icon});
        vt_box_ok(box);
    });
}

MessageBoxAnswerer::~MessageBoxAnswerer() {
    // A null hook leaves an empty function, which ShowMessageBox tests for and skips; later boxes
    // then stay open until something else dismisses them.
    web::OnBoxOpened(nullptr);
    CurrentAnswerer() = nullptr;
}

void ProcessEvents() {
    // Tasks posted while one round runs (the destruction of closed windows) run in the next.
    for (int round = 0; round < 3; ++round) Sleep(0);
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMilliseconds) {
    // The steady clock keeps the timeout right when the system's time is changed.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    // The condition is tested before the first sleep, so one that already holds returns at once
    // without letting the page run.
    while (!condition()) {
        // One last test after the deadline, so a condition that came true during the final sleep
        // still counts.
        if (std::chrono::steady_clock::now() >= deadline) return condition();
        Sleep(5);
    }
    return true;
}

}  // namespace gui::testing
