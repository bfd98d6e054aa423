// The paste rule: text that reaches a text control other than by its keys goes in whole or not
// at all.

#include "gui/core/paste.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "gui/core/record.h"
#include "gui/core/state.h"
#include "gui/core/text.h"

namespace gui::core {

// The clipboard may belong to another program that answers slowly or never: it is read only as a
// menu opens and for a paste, once each, never as text changes or at a shortcut.
std::optional<std::string> ReadClipboard() {
    AppState* app = CurrentApp();
    if (app == nullptr) return std::nullopt;
    Note(Noted::ClipboardRead);
    return app->native->ClipboardText();
}

namespace {

// The longest line that text from outside may make in a text area. Windows' multi-line edit box
// wraps a line in time that grows with the square of its length where it has nowhere to break it
// (2,000 digits take half a second under Wine, 4,000 two and a half, 20,000 most of a minute), and
// a paste must never stop the program for that long. The help text's longest line is 864
// characters.
constexpr std::size_t kMaxAreaLine = 2048;

// A text area's side of the paste rule: the text goes in as it is, its line breaks as CR LF,
// whole or not at all: the area keeps to its maximum length, and no line of it grows past
// kMaxAreaLine (the first line of the text joins what stands before it on its line, the last what
// follows it).
std::optional<std::string> CheckAreaInsertion(ControlState& area, std::string_view text,
                                              std::size_t replacedLength,
                                              const EditState& editing) {
    const std::size_t kept = editing.length - std::min(replacedLength, editing.length);
    const std::size_t room = static_cast<std::size_t>(area.maxLength) -
                             std::min(kept, static_cast<std::size_t>(area.maxLength));
    // By the bytes first (a character takes at most four, a line break two in CR LF), so that a
    // huge clipboard is refused before anything else looks at it.
    if (text.size() > 4 * room) {
        Beep();
        return std::nullopt;
    }
    const std::string lines = LfToCrLf(CrLfToLf(text));
    const std::u32string characters = Utf32(lines);
    if (characters.empty()) return std::nullopt;
    bool fits = characters.size() <= room;
    std::size_t line = editing.lineBefore;
    for (const char32_t c : characters) {
        if (c == U'\r') continue;
        if (c == U'\n') {
            fits = fits && line <= kMaxAreaLine;
            line = 0;
        } else {
            ++line;
        }
    }
    if (!fits || line + editing.lineAfter > kMaxAreaLine) {
        Beep();
        return std::nullopt;
    }
    return lines;
}

}  // namespace

std::optional<std::string> CheckInsertion(ControlState& field, std::string_view text,
                                          std::size_t replacedLength) {
    const EditState editing = field.native->Editing();
    if (!editing.editable) return std::nullopt;
    if (field.kind == ControlKind::TextArea) {
        return CheckAreaInsertion(field, text, replacedLength, editing);
    }
    const std::size_t kept = editing.length - std::min(replacedLength, editing.length);
    const std::size_t room = static_cast<std::size_t>(field.maxLength) -
                             std::min(kept, static_cast<std::size_t>(field.maxLength));
    const std::string_view trimmed = TrimBlanks(text);
    // The length first and by the bytes alone (a character takes at most four), so that a huge
    // clipboard is refused before anything else looks at it.
    if (trimmed.size() > 4 * room) {
        Beep();
        return std::nullopt;
    }
    const std::u32string characters = Utf32(trimmed);
    if (characters.empty() || characters.size() > room || HasControlCharacter(characters)) {
        Beep();
        return std::nullopt;
    }
    // Each character as if typed; a handler that refuses one gives its own signal.
    if (field.keyDown) {
        for (const char32_t c : characters) {
            const std::string key = Utf8(c);
            if (CallProgram(true, [&] { return field.keyDown(key); })) return std::nullopt;
        }
    }
    return std::string(trimmed);
}

bool WouldInsert(ControlState& field, std::string_view text, std::size_t replacedLength) {
    AppState* app = CurrentApp();
    if (app != nullptr) ++app->beepsMuted;
    const bool fits = CheckInsertion(field, text, replacedLength).has_value();
    if (app != nullptr) --app->beepsMuted;
    return fits;
}

bool InsertText(ControlState& field, std::string_view text) {
    const std::optional<std::string> accepted =
        CheckInsertion(field, text, field.native->Editing().selectionLength);
    if (!accepted) return false;
    field.native->ReplaceSelection(*accepted);
    return true;
}

bool ReplaceRange(ControlState& field, std::size_t start, std::size_t end, std::string_view text) {
    const EditState editing = field.native->Editing();
    start = std::min(start, editing.length);
    end = std::clamp(end, start, editing.length);
    std::optional<std::string> accepted;
    if (text.empty()) {
        // Taking text out lets nothing in.
        if (!editing.editable) return false;
        accepted.emplace();
    } else {
        accepted = CheckInsertion(field, text, end - start);
        if (!accepted) return false;
    }
    field.native->Select(start, end - start);
    field.native->ReplaceSelection(*accepted);
    return true;
}

void PasteClipboard(ControlState& field) {
    if (AppState* app = CurrentApp(); app != nullptr && !app->native->ClipboardKnown()) {
        app->native->PasteLater(field);
        return;
    }
    const std::optional<std::string> text = ReadClipboard();
    // Nothing on the clipboard: nothing to paste, as the disabled entry of an opened menu shows.
    if (!text || text->empty()) return;
    InsertText(field, *text);
}

}  // namespace gui::core
