#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/controls.h"
#include "gui/menu.h"
#include "gui/types.h"
#include "gui/window.h"

// A test driver for the layer and the program, the same on every backend. Each backend implements
// it through its real input path: keys and presses travel as the toolkit's own events to the
// native controls (so they meet the key handlers, the menu shortcuts and the paste rule exactly as
// a user's would), menu entries are readied and chosen as an opening menu does it, message boxes
// are answered through their own windows. Nothing in the program calls it; it lives in a library of
// its own that only tests link.
namespace gui::testing {

// Counters since start.
int BeepCount();
int PictureFileReads();     // picture files opened by LookupPicture
int ClipboardReads();       // times the layer asked for the clipboard's text
int UnhandledErrorCount();  // errors given to ReportUnhandledError
std::string LastUnhandledError();

// Full names of the open (registered) windows, in the order they were opened.
std::vector<std::string> OpenWindows();
// Window objects that exist at all: open, hidden, or closed and not yet destroyed.
int LiveWindowCount();

// Keys without a character, as a keyboard has them.
enum class Key {
    Backspace,
    Tab,
    Enter,
    KeypadEnter,
    KeypadDecimal,  // the keypad's decimal key, as a layout that puts a comma on it sends it
    Escape,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    PageUp,
    PageDown,
    Insert,
    Delete,
    F1,
    F10,
    F12,
    PrintScreen,
    Shift,  // a modifier alone
    Control,
};

enum class Modifiers { None = 0, Shift = 1, Ctrl = 2, Alt = 4 };
constexpr Modifiers operator|(Modifiers a, Modifiers b) {
    return static_cast<Modifiers>(static_cast<int>(a) | static_cast<int>(b));
}

// Keys go to the control after it has been given the focus in its window and the window has been
// made the active one, as a user's click or Tab would leave them. TypeText sends one key per
// character of the UTF-8 text; PressChord takes "Ctrl+A"-style texts (Ctrl, Shift, Alt and a
// letter or digit).
void TypeText(Control& control, std::string_view text);
void PressKey(Control& control, Key key, Modifiers modifiers = Modifiers::None);
void PressChord(Control& control, std::string_view chord);
// Keys to the window as the window system delivers them to the active window: to a menu that is
// open (one opened from the keyboard included), otherwise to the window's focus control, or to
// the window itself.
void TypeText(Window& window, std::string_view text);
void PressKey(Window& window, Key key, Modifiers modifiers = Modifiers::None);
void PressChord(Window& window, std::string_view chord);
// Closes any menu that is open, as a click elsewhere would.
void CloseMenus();

// Puts the text on the clipboard and pastes it into the control with the platform's standard
// paste key, through whatever the window makes of that key (its Edit menu, the paste rule).
void Paste(Control& control, std::string_view text);
std::string ClipboardText();
void SetClipboardText(std::string_view text);

// A press and release of the mouse button at that point of the control (x, y in its pixels),
// delivered where a user's click there would go: to whatever lies on top at that point. Count 2
// makes a double click.
void Click(Control& control, int x, int y, MouseButton button = MouseButton::Primary,
           int count = 1);
// The same at a point of the window's content area.
void Click(Window& window, int x, int y, MouseButton button = MouseButton::Primary);
// Only the press, for checking that an action happens before the release.
void PressOnly(Control& control, int x, int y);
void ReleaseOnly(Control& control, int x, int y);

// A drag from another program dropped on the control, offering the text for a copy or a move
// (as a drag with the Shift key does); gives what the drag's source is told the drop did. A move
// told as a move lets the source delete its text.
enum class DropAction { Ignored, Copy, Move };
DropAction DropText(Control& control, std::string_view text, DropAction offered);

// Readies the menu that holds the window's entry with that command as the toolkit does when it
// opens (the entries enable themselves), then chooses the entry; false (and nothing chosen) when
// there is no such entry or it is disabled.
bool ChooseMenuEntry(Window& window, StandardCommand command);
// Whether the entry is enabled as its menu shows it when it opens.
bool MenuEntryEnabled(Window& window, StandardCommand command);

// The window's focus control, or nullptr.
Control* FocusedControl(Window& window);

// What the native window and controls show, for checking the property tables.
struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};
std::string Title(Window& window);
Rect ContentArea(Window& window);  // its size, placed where the menu bar leaves it
Rect Geometry(Control& control);   // in the window's content coordinates
std::string AccessibleName(Control& control);
// What assistive technology sees and does, through the platform's accessibility interface.
enum class AccessibleRole { PushButton, Picture, EditableText, Other };
AccessibleRole RoleOf(Control& control);
bool AccessiblyFocusable(Control& control);
// Performs the control's press action; false when it has none.
bool PressAccessibly(Control& control);
// Sets the whole text, or inserts text at a character offset, as a screen reader's user would.
void SetTextAccessibly(Control& control, std::string_view text);
void InsertTextAccessibly(Control& control, int offset, std::string_view text);

// The backdrop's pixels as the canvas decoded them to draw itself (drawn first; 0 x 0 without a
// backdrop), and the screen's scale: device pixels per logical pixel.
Size DecodedBackdrop(Canvas& canvas);
double ScaleFactor(Window& window);
// Makes the window the active one, as a click on its title bar does.
void Activate(Window& window);

// While one exists, every message box that opens is answered with its default button as soon as
// it is up, and recorded. Only one may exist at a time.
// What a box showed. (Not MessageBox, which <windows.h> makes a macro.)
struct AnsweredBox {
    std::string title;
    std::string text;  // lines separated by CR LF, as the program gave it
    BoxIcon icon = BoxIcon::Warning;
};
class MessageBoxAnswerer {
  public:
    MessageBoxAnswerer();
    ~MessageBoxAnswerer();
    MessageBoxAnswerer(const MessageBoxAnswerer&) = delete;
    MessageBoxAnswerer& operator=(const MessageBoxAnswerer&) = delete;

    const std::vector<AnsweredBox>& Boxes() const { return boxes_; }
    std::vector<std::string> Texts() const;
    // Forgets the boxes seen so far.
    void Clear() { boxes_.clear(); }

    void Record(AnsweredBox box) { boxes_.push_back(std::move(box)); }

  private:
    std::vector<AnsweredBox> boxes_;
};

// Delivers the timer's Action now, as if its period had just run out: a once-timer is then spent.
void FireTimer(Timer& timer);

// Lets every pending event run, the destruction of closed windows included.
void ProcessEvents();
// Lets events run until the condition holds or the time is up; gives the condition's last value.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMilliseconds);

// Closes every open window as its close button would and lets the layer destroy them; true when
// no window object is left at all.
bool CloseAllWindows();

}  // namespace gui::testing
