// Text from other programs: the clipboard, and a drag offered to a field's OLE drop target as
// OLE delivers it.

#include <windows.h>

#include <stdexcept>
#include <string>

#include "gui/win32/testing/driver.h"

namespace gui::testing {

using driver::HwndOf;
using driver::Pump;
using win32::App;
using win32::NativeOf;

std::string ClipboardText() {
    return App().ClipboardText().value_or(std::string());
}

void SetClipboardText(std::string_view text) {
    if (!App().SetClipboardText(text)) {
        throw std::runtime_error("gui::testing: cannot set the clipboard");
    }
}

DropAction DropText(Control& control, std::string_view text, DropAction offered) {
    if (control.Kind() != ControlKind::TextField) return DropAction::Ignored;
    IDropTarget* target = static_cast<win32::EditControl&>(NativeOf(control)).DropTarget();
    if (target == nullptr || offered == DropAction::Ignored) return DropAction::Ignored;
    // A move is a drag with the Shift key held.
    const DWORD allowed = offered == DropAction::Move ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
    const DWORD keys = MK_LBUTTON | (offered == DropAction::Move ? MK_SHIFT : 0);
    RECT area;
    GetWindowRect(HwndOf(control), &area);
    const POINTL at{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
    // As OLE delivers a drag from another program: the entry and a move over the field, each
    // answered to the source, then the drop unless the last answer refused it.
    IDataObject* data = win32::NewTextData(text);
    DWORD effect = allowed;
    target->DragEnter(data, keys, at, &effect);
    if (effect != DROPEFFECT_NONE) {
        effect = allowed;
        target->DragOver(keys, at, &effect);
    }
    if (effect == DROPEFFECT_NONE) {
        target->DragLeave();
    } else {
        effect = allowed;
        target->Drop(data, keys, at, &effect);
    }
    data->Release();
    Pump();
    if ((effect & DROPEFFECT_MOVE) != 0) return DropAction::Move;
    if ((effect & DROPEFFECT_COPY) != 0) return DropAction::Copy;
    return DropAction::Ignored;
}

}  // namespace gui::testing
