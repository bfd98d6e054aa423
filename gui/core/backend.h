#pragma once

// What a backend of the layer must provide, and what it calls in return.
//
// The layer's rules live in gui/core, written once: the window registry and when a closed window
// is destroyed, the guard around program code and the report of unhandled errors, names, tab
// order, timers' run modes, the menus' standard commands with their enabling and shortcuts, the
// key texts handlers receive, the paste rule, the picture search and the record of what the layer
// did for the test driver (record.h). A backend (gui/qt, gui/win32; one is chosen at build time)
// keeps only native widgets, the translation of native events into the calls at the end of this
// file, drawing and the native message box.
//
// A backend implements:
//   [ ] CreateNativeApp, and NativeApp: the event loop, posting, beep, message box, clipboard,
//       the program's own path and the factories below. Where the toolkit can open no display,
//       CreateNativeApp calls NoDisplay instead of aborting.
//   [ ] NativeWindow: a top-level window with a content area of the stored size below its menu
//       bar, its menus built from a MenuBar, placement, show, hide, close, tab order, focus, and
//       the menu bar opened from the keyboard (OpenMenuBar, for F10). A menu opened from the
//       keyboard leaves FocusControl on the control that had the focus. Every menu's entries are
//       enabled by EntryEnabled as it opens, and only then.
//   [ ] Windows that are opened and closed again leave nothing behind: release whatever the
//       toolkit keeps per window (on Qt: a palette given to a widget makes the style cache its
//       pixmaps under a new identity for good, so backgrounds are painted and palettes set only
//       when they change something).
//   [ ] A window's title reaches the window system as the table gives it, an empty one empty
//       (Qt on X names the X window of a window without a title after the application).
//   [ ] Keys with Alt: Alt with a menu's letter opens that menu, and the window system's own
//       commands (Alt+F4, Alt+Space) stay its own; every other key with Alt reaches KeyDown or
//       WindowKeyDown like any key (a text control refuses it there) and never the native control
//       first.
//   [ ] Text that reaches a text field or area other than by its keys (the clipboard in any way,
//       a drop, the middle button) goes through the paste rule (InsertText, PasteClipboard), and
//       so does a field's input-method commit, whole: never a character at a time through the
//       key handler.
//   [ ] NativeControl for the five kinds: TextField (one line, its own editing and undo),
//       Label (draws its text in its colour also when stored disabled, never takes presses),
//       Canvas (draws its backdrop, see below), Separator, TextArea (multi-line, wrapping unless
//       it has a horizontal scroll bar).
//   [ ] A canvas decodes its backdrop's PNG itself (LookupPicture only reads the file, checks its
//       header and keeps its bytes, PictureData), at DecodeSize for its size and the screen's
//       scale (never more pixels than that), keeps only that one decoded image, decodes anew when
//       its size, its scale or its backdrop changes, and draws it scaled smoothly into its
//       rectangle. A PNG whose data turn out corrupt draws nothing.
//   [ ] NativeTimer.
//   [ ] Assistive technology: a text field's text set or inserted through the platform's
//       accessibility interface goes through ReplaceRange, like any text from outside; a canvas
//       with a MouseDown handler is a push button (named by its accessible name, out of the Tab
//       order, never focused) whose one action, press, calls PressCanvas; a canvas without one
//       is a picture with no action.
//   [ ] Drags and drops: while a drag passes over a text field, the field tells the drag's
//       source whether it would take the text (WouldInsert), so that the source never believes
//       a refused text was moved (some sources delete their text by the last answer they were
//       given, not by the drop's outcome). The text is checked with CheckInsertion (and its
//       beep) as the drag enters the field, with WouldInsert as it moves over it. A drop that the
//       paste rule refuses all the same is reported to the source as ignored (no action), with
//       the beep; an accepted one as the action really taken.
//   [ ] The test driver of gui/testing.h, through the toolkit's real input path, in a library of
//       its own (velmora_gui_testing), with core/testing.cpp reading the layer's record.
//   [ ] Every native event that can reach program code goes through the calls at the end of
//       this file, never straight to a handler; and no native nested loop (a context menu, a
//       drag) runs without a ProgramScope, so that no window is destroyed under it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/application.h"
#include "gui/controls.h"
#include "gui/menu.h"
#include "gui/props.h"
#include "gui/types.h"

namespace gui::core {

struct AppState;
struct ControlState;
struct TimerState;
struct WindowState;

// What LookupPicture keeps of a picture file: the PNG's bytes, checked (a PNG header whose size
// is within the limits below) but not decoded, and the size its header gives. Each canvas that
// shows it decodes it at the size it is shown at (DecodeSize), so a picture costs its file and the
// pixels on screen, however large its file says it is.
struct PictureData {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> png;
};

// Beyond these a picture file is refused before anything is decoded: the program's pictures are
// small, and even decoded whole (as some PNG forms are before scaling) one stays within a few
// megabytes.
inline constexpr std::uintmax_t kMaxPictureFileBytes = 4u << 20;
inline constexpr int kMaxPictureSide = 4096;
inline constexpr long long kMaxPicturePixels = 1LL << 20;

// The size in device pixels at which a canvas of that size in logical pixels decodes the picture
// at that scale (device pixels per logical pixel): the canvas's own device pixels, but never more
// than the file has on either side.
Size DecodeSize(const PictureData& picture, int width, int height, double scale);

// A key press as the backend saw it, before any rule of the layer.
struct KeyEvent {
    enum class Code {
        Character,  // a key that makes text
        Backspace,
        Tab,
        BackTab,
        Enter,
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
        Function,  // F1 to F35
        Modifier,  // Shift, Ctrl, Alt, the locks ... alone
        Other,     // any other key without a character
    };
    Code code = Code::Other;
    std::string text;     // UTF-8, what the key types (for Character)
    char32_t letter = 0;  // 'A' to 'Z' or '0' to '9' for a letter or digit key, whatever it types
    int function = 0;     // 1 to 35 for Function
    bool keypadDecimal = false;  // the keypad's decimal key, whatever the layout makes it type
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool meta = false;
};

// What a text control reports for the edit commands and the paste rule. Lengths count
// characters (Unicode code points).
struct EditState {
    bool editable = false;
    bool canUndo = false;
    bool hasSelection = false;
    std::size_t length = 0;
    std::size_t selectionLength = 0;
    // A text area's: the characters (line breaks aside) of the line the selection (or the caret)
    // begins in that stand before it, and of the line it ends in that follow it.
    std::size_t lineBefore = 0;
    std::size_t lineAfter = 0;
};

class NativeControl {
  public:
    virtual ~NativeControl() = default;
    // Geometry (content coordinates, also under an initial parent), font, colours and the kind's
    // own entries. parent is the initial parent's native control, or nullptr.
    virtual void ApplyProperties(const ControlProps& props, NativeControl* parent) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual bool Visible() const = 0;
    virtual void SetFocus() = 0;
    virtual bool HasFocus() const = 0;  // its window's focus control, active or not
    // Text of a field, label or area, lines separated by CR LF.
    virtual std::string Text() const = 0;
    virtual void SetText(std::string_view text) = 0;
    // A canvas's backdrop changed.
    virtual void BackdropChanged() {}
    // Text fields and areas.
    virtual EditState Editing() const { return {}; }
    virtual void Edit(StandardCommand) {}               // Undo, Cut, Copy, Clear or SelectAll
    virtual void ReplaceSelection(std::string_view) {}  // text that passed the paste rule
    // Selects that many characters (code points) from start, which lie within the text.
    virtual void Select(std::size_t /*start*/, std::size_t /*length*/) {}
};

class NativeWindow {
  public:
    virtual ~NativeWindow() = default;
    virtual void ApplyProperties(const WindowProps& props) = 0;
    // Builds the native menus. Opening a menu asks EntryEnabled for each entry; choosing one, by
    // mouse, keyboard or shortcut, calls ChooseEntry.
    virtual void SetMenuBar(const MenuBar& menuBar) = 0;
    // Visible, in front and active; placed the first time (Centered, or Staggered by
    // StaggerOffset).
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool Visible() const = 0;
    // Hidden for good: the layer has closed the window and will destroy it later.
    virtual void Conceal() = 0;
    virtual std::unique_ptr<NativeControl> CreateControl(ControlState& control) = 0;
    // The controls that Tab visits, in order.
    virtual void SetTabOrder(const std::vector<NativeControl*>& chain) = 0;
    // The control that has the window's focus, or that had it when a menu of the window opened
    // (while that menu is open, however it was opened: mouse, Alt with a letter, F10); nullptr
    // for none.
    virtual Control* FocusControl() const = 0;
    // Gives the keyboard to the menu bar, as F10 does on Windows: its first menu highlighted or
    // open, the arrow keys moving between the menus. False when the window shows no menu bar.
    virtual bool OpenMenuBar() = 0;
};

class NativeTimer {
  public:
    virtual ~NativeTimer() = default;
    virtual void Start(int milliseconds, bool repeating) = 0;
    virtual void Stop() = 0;
    virtual bool Active() const = 0;
};

class NativeApp {
  public:
    virtual ~NativeApp() = default;
    virtual void SetVersionData(const VersionData&) {}
    virtual void SetDesktopIdentity(std::string_view) {}
    // Runs the event loop; started runs once from inside it. Returns the code given to ExitLoop.
    virtual int RunLoop(const std::function<void()>& started) = 0;
    virtual void ExitLoop(int code) = 0;
    // Runs the task from the event loop after the current event.
    virtual void Post(std::function<void()> task) = 0;
    virtual void Beep() = 0;
    // Modal: returns once the user has dismissed the box.
    virtual void ShowMessageBox(BoxIcon icon, std::string_view title, std::string_view text) = 0;
    // May wait for another program that owns the clipboard: the core asks only as a menu opens
    // and for a paste.
    virtual std::optional<std::string> ClipboardText() = 0;
    // Whether ClipboardText can answer now. A browser gives a page the clipboard only in a paste
    // event or asynchronously: until the page has seen its text itself, the core enables Paste
    // for any editable field and hands a chosen Paste to PasteLater.
    virtual bool ClipboardKnown() { return true; }
    // Reads the clipboard asynchronously, then inserts its text through InsertText (the paste
    // rule), or tells the user how else to paste.
    virtual void PasteLater(ControlState& /*field*/) {}
    virtual std::string ProgramPath() const = 0;  // the executable's, in UTF-8
    // Whether the platform holds the program's pictures itself, with no folders of files beside
    // the program (a page fetches them with the program): LookupPicture then takes each by its
    // file name from HeldPicture, nothing for one it does not hold, and never looks for files.
    virtual bool HoldsPictures() const { return false; }
    virtual std::optional<std::vector<unsigned char>> HeldPicture(std::string_view /*fileName*/) {
        return std::nullopt;
    }
    // Named apart from Windows' CreateWindow, a macro wherever <windows.h> is included.
    virtual std::unique_ptr<NativeWindow> NewWindow(WindowState& window) = 0;
    virtual std::unique_ptr<NativeTimer> NewTimer(TimerState& timer) = 0;
};

std::unique_ptr<NativeApp> CreateNativeApp(int& argc, char** argv, bool supportsHiDPI);

// Where the toolkit can open no display: one line on standard error that says so, with the
// detail ("DISPLAY is not set"), and the process ends with exit status 1. Never returns.
[[noreturn]] void NoDisplay(std::string_view detail);

// Where a Staggered window goes, from the primary screen's work area's top-left corner, in
// logical pixels: each further one open at the same time a step down and right.
int StaggerOffset(const WindowState& window);

// The text a KeyDown handler receives for that key, or nothing for a modifier alone.
std::optional<std::string> KeyText(const KeyEvent& key);

// The keys of a command key ("Ctrl+Z": Ctrl, Shift or Alt with a letter or digit), for a backend
// that hands the menu's shortcuts to a native accelerator table; nothing for a text that names
// no such chord. The key is 'A' to 'Z' or '0' to '9'.
struct Chord {
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    char32_t key = 0;
};
std::optional<Chord> ParseCommandKey(std::string_view text);

// Calls from the backend's event translation. Each runs program code through the guard.
//
// A key in a control: F10 alone opens the window's menu bar (OpenMenuBar); a menu shortcut of the
// window goes to its entry; in a text field the standard edit keys (Shift+Insert, Ctrl+Insert,
// Shift+Delete) act as Paste, Copy and Cut; otherwise the control's key handler. A character that
// a text field's handler lets through is inserted here, or refused with the beep when the field
// is full; Alt (without Ctrl) with a key that makes text is never typed: a text field or area
// refuses it with the beep. True when the key was taken (or inserted) and must not reach the
// native control.
bool KeyDown(ControlState& control, const KeyEvent& key);
// A key that no control took: F10 and the menu shortcuts as above, otherwise the window's handler.
bool WindowKeyDown(WindowState& window, const KeyEvent& key);
// A press on a canvas. True when the canvas took it (it has a handler, the button is the primary
// one); otherwise the press goes on to the window. Only the primary button reaches a handler.
bool CanvasPressed(ControlState& canvas, int x, int y, MouseButton button);
// Assistive technology's press action on a canvas: its handler runs as for a primary press at
// the canvas's centre. False when the canvas has no handler.
bool PressCanvas(ControlState& canvas);
bool WindowPressed(WindowState& window, int x, int y, MouseButton button);
// The close button, or a close by the window manager.
void CloseRequested(WindowState& window);
void TimerExpired(TimerState& timer);
// The menu shortcut that key is, or nullptr.
const MenuItem* ShortcutEntry(const WindowState& window, const KeyEvent& key);
// Whether the entry is enabled, asked for each entry as its menu opens (and only then: Paste
// reads the clipboard for it).
bool EntryEnabled(WindowState& window, const MenuItem& entry);
// The entry chosen, by mouse, keyboard or shortcut. It checks again whether its command can act
// (without the clipboard); Paste then reads the clipboard once.
void ChooseEntry(WindowState& window, const MenuItem& entry);
// The paste rule, for text that reaches a text field other than by typed keys (the clipboard, a
// drop, an input method): trimmed of blanks, no control character, within the field's maximum
// length with replacedLength characters replaced, each character passing the key handler. For a
// text area: the text as it is (line breaks as CR LF), within the area's maximum length, and no
// line of the area longer than 2,048 characters afterwards (EditState's lineBefore and
// lineAfter), so that no paste stops the program while a native area wraps a huge line. Gives the
// text to insert, or nothing after the beep (or the handler's own signal).
std::optional<std::string> CheckInsertion(ControlState& field, std::string_view text,
                                          std::size_t replacedLength);
// The same rule asked without consequence, as a drag passes over a field: whether the text would
// go in. The beep is muted meanwhile (the key handler still runs, and must decide only).
bool WouldInsert(ControlState& field, std::string_view text, std::size_t replacedLength);
// The same rule, and the text then replaces the field's selection. True when it went in.
bool InsertText(ControlState& field, std::string_view text);
// The same rule for text that replaces the characters start to end (code points), as assistive
// technology sets or inserts text: the range is selected and replaced. An empty text deletes the
// range of an editable field. True when it went in.
bool ReplaceRange(ControlState& field, std::size_t start, std::size_t end, std::string_view text);
// The standard paste: the clipboard's text, read once, through the paste rule. Nothing happens
// when the clipboard holds no text.
void PasteClipboard(ControlState& field);

// The program depth: while any program code runs (and while a native nested loop runs), closed
// windows wait; when the outermost scope ends, their destruction is posted.
class ProgramScope {
  public:
    ProgramScope();
    ~ProgramScope();
    ProgramScope(const ProgramScope&) = delete;
    ProgramScope& operator=(const ProgramScope&) = delete;
};

void ReportException(const std::exception_ptr& error);

// Runs program code: an exception never unwinds through the toolkit; it goes to the report of
// unhandled errors and the caller gets onError.
template <class R, class F>
R CallProgram(R onError, F&& code) {
    ProgramScope scope;
    try {
        return std::forward<F>(code)();
    } catch (...) {
        ReportException(std::current_exception());
    }
    return onError;
}

// True when the code ran to its end.
template <class F>
bool CallProgramVoid(F&& code) {
    return CallProgram(false, [&] {
        std::forward<F>(code)();
        return true;
    });
}

}  // namespace gui::core
