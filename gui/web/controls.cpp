// Controls as elements of their window's content area: text fields are inputs, labels plain
// text, canvases pictures drawn at the screen's pixels, the text area a textarea.

#include <emscripten.h>

#include <string>

#include "gui/core/text.h"
#include "gui/web/web_backend.h"

namespace gui::web {

namespace {

// What assistive technology is told a control is (page/controls.js).
enum Role { kNoRole = 0, kButton = 1, kPicture = 2 };

// Edit commands as page/fields.js numbers them.
int CommandCode(StandardCommand command) {
    switch (command) {
        case StandardCommand::Undo:
            return 1;
        case StandardCommand::Cut:
            return 2;
        case StandardCommand::Copy:
            return 3;
        case StandardCommand::Clear:
            return 4;
        case StandardCommand::SelectAll:
            return 5;
        case StandardCommand::Paste:
        case StandardCommand::None:
        case StandardCommand::Quit:
            break;
    }
    // Zero stands for no edit command: Edit tests the code and sends nothing for it, so Paste,
    // None and Quit end here without reaching the page.
    return 0;
}

}  // namespace

// Both members are fixed for the control's life: the state is held by reference and must outlive
// it, and the number names the element in each call to the page.
WebControl::WebControl(core::ControlState& controlState, int controlId)
    : state(controlState), id(controlId) {}

WebControl::~WebControl() = default;

void WebControl::ApplyProperties(const ControlProps& props, core::NativeControl*) {
    web_control_geometry(id, props.left, props.top, props.width, props.height);
    const std::string_view font = props.font.name;
    web_control_style(id, font.data(), font.size(), props.font.size, props.font.bold ? 1 : 0,
                      props.font.italic ? 1 : 0, props.font.underline ? 1 : 0,
                      static_cast<int>(props.alignment), props.textColor,
                      props.hasBackgroundColor ? 1 : 0, props.backgroundColor,
                      props.hasBorder ? 1 : 0);
    switch (state.kind) {
        case ControlKind::TextField:
            // The trailing zeros are wrap and vertical scrollbar, which a one-line field does
            // without.
            web_control_field(id, props.readOnly ? 1 : 0, state.maxLength, props.tabStop ? 1 : 0, 0,
                              0);
            break;
        case ControlKind::TextArea:
            // The length limit is passed as 0 here, and wrapping is the reverse of the horizontal
            // scrollbar: an area with that scrollbar gets wrap 0, one without it gets wrap 1.
            web_control_field(id, props.readOnly ? 1 : 0, 0, props.tabStop ? 1 : 0,
                              props.hasHorizontalScrollbar ? 0 : 1,
                              props.hasVerticalScrollbar ? 1 : 0);
            break;
        case ControlKind::Label:
        case ControlKind::Canvas:
        case ControlKind::Separator:
            break;
    }
    if (state.kind == ControlKind::TextField || state.kind == ControlKind::TextArea ||
        state.kind == ControlKind::Label) {
        SetText(props.text);
    }
    // Kept as a copy because UpdateRole sends name and role together and can run again later, when
    // no properties are at hand. It must be set before the call below.
    accessibleName_ = std::string(props.accessibleName);
    UpdateRole();
    web_control_show(id, props.visible ? 1 : 0);
    Draw();
}

void WebControl::UpdateRole() {
    // A label speaks its text; a canvas with a press handler is a push button.
    if (state.kind == ControlKind::Label) return;
    // Fields, text areas and separators keep role 0 and get only their name.
    int role = kNoRole;
    if (state.kind == ControlKind::Canvas) role = state.mouseDown ? kButton : kPicture;
    web_control_name(id, accessibleName_.data(), accessibleName_.size(), role);
}

void WebControl::SetVisible(bool visible) {
    web_control_show(id, visible ? 1 : 0);
}

bool WebControl::Visible() const {
    return web_control_visible(id) != 0;
}

void WebControl::SetFocus() {
    web_control_focus(id);
    // Recorded at once, without waiting for an event from the page, so HasFocus is true right
    // after this call.
    NativeOf(state.window->self).focus = this;
}

// Compares with the window's record of its last focused control, so the answer can be true while
// another window is the active one.
bool WebControl::HasFocus() const {
    return NativeOf(state.window->self).focus == this;
}

// The page keeps line ends as LF while the core works with CRLF; SetText and ReplaceSelection
// convert the other way.
std::string WebControl::Text() const {
    return core::LfToCrLf(
        TextFrom([this](char* buffer, int size) { return web_control_text(id, buffer, size); }));
}

void WebControl::SetText(std::string_view text) {
    const std::string lines = core::CrLfToLf(text);
    web_control_set_text(id, lines.data(), lines.size());
}

// Forgetting the last drawing defeats the early return in Draw, so a picture is sent to the page
// again even at an unchanged size.
void WebControl::BackdropChanged() {
    drawnFrom_.reset();
    decoded_ = {};
    Draw();
}

void WebControl::Draw() {
    if (state.kind != ControlKind::Canvas) return;
    const std::shared_ptr<const core::PictureData>& picture = state.backdrop.Data();
    if (!picture) {
        if (drawnFrom_) web_canvas_draw(id, nullptr, 0, 0, 0, 0);
        drawnFrom_.reset();
        decoded_ = {};
        return;
    }
    // The size depends on the screen's scale as well as the canvas, which is why web_scale_changed
    // calls Draw on the controls again.
    const Size size = core::DecodeSize(*picture, state.width, state.height, web_scale());
    // With nothing to show, the record of the last drawing stays untouched, and a later call with
    // a real size goes on from there.
    if (size.width == 0 || size.height == 0) return;
    if (drawnFrom_ == picture && decoded_ == size) return;
    // Holding the shared pointer keeps the picture alive, so its address cannot be reused by
    // another one and the pointer comparison above stays reliable.
    drawnFrom_ = picture;
    decoded_ = size;
    // A 200 by 100 picture wanted at 200 by 100 gives 0; wanted at 300 by 150 it gives 1.
    const bool scaled = size.width != picture->width || size.height != picture->height;
    web_canvas_draw(id, picture->png.data(), picture->png.size(), scaled ? 1 : 0, size.width,
                    size.height);
}

core::EditState WebControl::Editing() const {
    // editable, can undo, selection start and end, length, and for an area the characters before
    // the selection on its first line and after it on its last: in characters.
    int values[7] = {};
    web_control_editing(id, values);
    core::EditState editing;
    editing.editable = values[0] != 0;
    editing.canUndo = values[1] != 0;
    // A selection from 2 to 5 gives 3. The end must not come before the start, since a negative
    // difference would turn into a huge unsigned length.
    editing.selectionLength = static_cast<std::size_t>(values[3] - values[2]);
    editing.hasSelection = editing.selectionLength > 0;
    editing.length = static_cast<std::size_t>(values[4]);
    editing.lineBefore = static_cast<std::size_t>(values[5]);
    editing.lineAfter = static_cast<std::size_t>(values[6]);
    return editing;
}

void WebControl::Edit(StandardCommand command) {
    if (const int code = CommandCode(command)) web_control_edit(id, code);
}

void WebControl::ReplaceSelection(std::string_view text) {
    const std::string lines = core::CrLfToLf(text);
    web_control_replace(id, lines.data(), lines.size());
}

void WebControl::Select(std::size_t start, std::size_t length) {
    web_control_select(id, static_cast<int>(start), static_cast<int>(length));
}

}  // namespace gui::web
