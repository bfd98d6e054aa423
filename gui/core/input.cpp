// Keys, presses and menu commands: what a native event turns into.

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "gui/core/paste.h"
#include "gui/core/record.h"
#include "gui/core/state.h"
#include "gui/core/text.h"
#include "gui/keys.h"

namespace gui::core {

std::optional<Chord> ParseCommandKey(std::string_view text) {
    Chord chord;
    while (true) {
        const std::size_t plus = text.find('+');
        if (plus == std::string_view::npos || plus + 1 == text.size()) break;
        const std::string_view modifier = text.substr(0, plus);
        if (modifier == "Ctrl" || modifier == "Control") {
            chord.ctrl = true;
        } else if (modifier == "Shift") {
            chord.shift = true;
        } else if (modifier == "Alt") {
            chord.alt = true;
        } else {
            return std::nullopt;
        }
        text.remove_prefix(plus + 1);
    }
    if (text.size() != 1) return std::nullopt;
    char c = text.front();
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return std::nullopt;
    chord.key = static_cast<char32_t>(c);
    return chord;
}

namespace {

const MenuItem* FindShortcut(const MenuItem& menu, const KeyEvent& key) {
    for (std::size_t i = 0; i < menu.Count(); ++i) {
        const MenuItem& entry = menu.Item(i);
        if (!entry.Visible() || entry.IsSeparator()) continue;
        if (entry.Count() > 0) {
            if (const MenuItem* below = FindShortcut(entry, key)) return below;
            continue;
        }
        const std::optional<Chord> chord = ParseCommandKey(entry.CommandKey());
        if (chord && chord->key == key.letter && chord->ctrl == key.ctrl &&
            chord->shift == key.shift && chord->alt == key.alt && !key.meta) {
            return &entry;
        }
    }
    return nullptr;
}

bool IsEdit(StandardCommand command) {
    return command != StandardCommand::None && command != StandardCommand::Quit;
}

// The text control a window's edit commands act on, or nullptr.
ControlState* EditTarget(const WindowState& window) {
    Control* focus = window.native->FocusControl();
    if (focus == nullptr) return nullptr;
    ControlState& control = Access::Of(*focus);
    return control.IsText() ? &control : nullptr;
}

// Whether the command can act on a control in that state, the clipboard aside.
bool CanRun(StandardCommand command, const EditState& editing) {
    switch (command) {
        case StandardCommand::Undo:
            return editing.editable && editing.canUndo;
        case StandardCommand::Cut:
        case StandardCommand::Clear:
            return editing.editable && editing.hasSelection;
        case StandardCommand::Copy:
            return editing.hasSelection;
        case StandardCommand::Paste:
            return editing.editable;
        case StandardCommand::SelectAll:
            return editing.length > 0;
        case StandardCommand::None:
        case StandardCommand::Quit:
            break;
    }
    return true;
}

// The keys that edit a text field on every desktop besides the menu's shortcuts.
std::optional<StandardCommand> StandardEditKey(const KeyEvent& key) {
    if (key.alt || key.meta) return std::nullopt;
    if (key.code == KeyEvent::Code::Insert && key.shift && !key.ctrl) return StandardCommand::Paste;
    if (key.code == KeyEvent::Code::Insert && key.ctrl && !key.shift) return StandardCommand::Copy;
    if (key.code == KeyEvent::Code::Delete && key.shift && !key.ctrl) return StandardCommand::Cut;
    return std::nullopt;
}

void RunEdit(ControlState& field, StandardCommand command) {
    CallProgramVoid([&] {
        if (!CanRun(command, field.native->Editing())) return;
        if (command == StandardCommand::Paste) {
            PasteClipboard(field);
        } else {
            field.native->Edit(command);
        }
    });
}

// Alt (without Ctrl: AltGr, which some platforms report as Ctrl+Alt, types characters) with a
// key that makes text: a command key. The menus take their letters before any control sees them;
// what reaches a text control is refused rather than typed, as on Windows, where Alt with a key
// goes to the menus and beeps where no menu has that letter.
bool IsAltCommand(const KeyEvent& key) {
    return key.alt && !key.ctrl && key.code == KeyEvent::Code::Character;
}

// A character key that would type text: not Ctrl or a system key with a letter (AltGr, which
// some platforms report as Ctrl+Alt, types characters).
bool TypesText(const KeyEvent& key) {
    if (key.code != KeyEvent::Code::Character || key.text.empty() || key.meta) return false;
    if (key.ctrl && !key.alt) return false;
    return !HasControlCharacter(Utf32(key.text));
}

// F10 alone opens the menu bar from the keyboard, as on Windows and GNOME.
bool IsMenuBarKey(const KeyEvent& key) {
    return key.code == KeyEvent::Code::Function && key.function == 10 && !key.shift && !key.ctrl &&
           !key.alt && !key.meta;
}

// The window's own keys, before any control's: F10 and the menu shortcuts. True when taken.
bool WindowKeys(WindowState& window, const KeyEvent& key) {
    if (IsMenuBarKey(key) && window.menuBar != nullptr && window.native->OpenMenuBar()) return true;
    if (const MenuItem* entry = ShortcutEntry(window, key)) {
        ChooseEntry(window, *entry);
        return true;
    }
    return false;
}

bool RunHandler(const KeyDownHandler& handler, const KeyEvent& key) {
    if (!handler) return false;
    const std::optional<std::string> text = KeyText(key);
    if (!text) return false;
    return CallProgram(true, [&] { return handler(*text); });
}

}  // namespace

std::optional<std::string> KeyText(const KeyEvent& key) {
    using Code = KeyEvent::Code;
    switch (key.code) {
        case Code::Modifier:
            return std::nullopt;
        case Code::Backspace:
            return std::string("\b");
        case Code::Tab:
        case Code::BackTab:
            return std::string("\t");
        case Code::Enter:
            return Utf8(keys::kEnter);
        case Code::Escape:
            return Utf8(keys::kEscape);
        case Code::Left:
            return Utf8(keys::kLeft);
        case Code::Right:
            return Utf8(keys::kRight);
        case Code::Up:
            return Utf8(keys::kUp);
        case Code::Down:
            return Utf8(keys::kDown);
        case Code::Home:
            return Utf8(keys::kHome);
        case Code::End:
            return Utf8(keys::kEnd);
        case Code::PageUp:
            return Utf8(keys::kPageUp);
        case Code::PageDown:
            return Utf8(keys::kPageDown);
        case Code::Insert:
            return Utf8(keys::kInsert);
        case Code::Delete:
            return Utf8(keys::kDelete);
        case Code::Function:
            if (key.function >= 1 && key.function <= 35) {
                return Utf8(keys::kF1 + static_cast<char32_t>(key.function - 1));
            }
            return Utf8(keys::kOther);
        case Code::Character:
        case Code::Other:
            break;
    }
    // Ctrl with a letter is that letter's control character, whatever text the platform attached
    // to it (none on some, the letter on others).
    if (key.ctrl && !key.alt && !key.meta && key.letter >= 'A' && key.letter <= 'Z') {
        return std::string(1, static_cast<char>(key.letter - 'A' + 1));
    }
    if (key.code == Code::Character && !key.text.empty()) return key.text;
    return Utf8(keys::kOther);
}

const MenuItem* ShortcutEntry(const WindowState& window, const KeyEvent& key) {
    if (window.menuBar == nullptr || key.letter == 0 || !(key.ctrl || key.alt)) return nullptr;
    return FindShortcut(*window.menuBar, key);
}

bool EntryEnabled(WindowState& window, const MenuItem& entry) {
    if (!entry.AutoEnable() || !IsEdit(entry.Command())) return true;
    const ControlState* target = EditTarget(window);
    if (target == nullptr || !CanRun(entry.Command(), target->native->Editing())) return false;
    if (entry.Command() != StandardCommand::Paste) return true;
    if (!RequireApp().native->ClipboardKnown()) return true;
    const std::optional<std::string> text = ReadClipboard();
    return text && !text->empty();
}

void ChooseEntry(WindowState& window, const MenuItem& entry) {
    CallProgramVoid([&] {
        const StandardCommand command = entry.Command();
        if (command == StandardCommand::Quit) {
            Quit(0);
            return;
        }
        if (!IsEdit(command)) return;
        ControlState* target = EditTarget(window);
        if (target == nullptr || !CanRun(command, target->native->Editing())) return;
        if (command == StandardCommand::Paste) {
            PasteClipboard(*target);
        } else {
            target->native->Edit(command);
        }
    });
}

bool PressCanvas(ControlState& canvas) {
    return CanvasPressed(canvas, canvas.width / 2, canvas.height / 2, MouseButton::Primary);
}

bool KeyDown(ControlState& control, const KeyEvent& pressed) {
    KeyEvent key = pressed;
    // The keypad's decimal key types the point whatever the layout puts on it (a comma on many),
    // as desktop calculators do.
    if (key.keypadDecimal) {
        key.code = KeyEvent::Code::Character;
        key.text.assign(1, '.');
    }
    if (WindowKeys(*control.window, key)) return true;
    const bool field = control.kind == ControlKind::TextField;
    if (field) {
        if (const std::optional<StandardCommand> command = StandardEditKey(key)) {
            RunEdit(control, *command);
            return true;
        }
    }
    if (RunHandler(control.keyDown, key)) return true;
    if (control.IsText() && IsAltCommand(key)) {
        Beep();
        return true;
    }
    if (!field || !TypesText(key)) return false;
    // The field's own limit, with the beep that every other refused key gives.
    const EditState editing = control.native->Editing();
    if (!editing.editable) return true;
    if (editing.length - editing.selectionLength + CountCharacters(key.text) >
        static_cast<std::size_t>(control.maxLength)) {
        Beep();
        return true;
    }
    control.native->ReplaceSelection(key.text);
    return true;
}

bool WindowKeyDown(WindowState& window, const KeyEvent& key) {
    if (WindowKeys(window, key)) return true;
    return RunHandler(window.keyDown, key);
}

bool CanvasPressed(ControlState& canvas, int x, int y, MouseButton button) {
    if (!canvas.mouseDown) return false;
    // A canvas is a picture-button: the other buttons neither work it nor reach the window.
    if (button != MouseButton::Primary) return true;
    // The canvas takes the press whatever its handler answers.
    CallProgram(true, [&] { return canvas.mouseDown(x, y); });
    return true;
}

bool WindowPressed(WindowState& window, int x, int y, MouseButton) {
    if (!window.mouseDown) return false;
    return CallProgram(true, [&] { return window.mouseDown(x, y); });
}

}  // namespace gui::core
