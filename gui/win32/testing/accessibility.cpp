// What a screen reader learns and does, through the controls' Active Accessibility objects as
// it asks for them (AccessibleObjectFromWindow).

#include <windows.h>

#include <oleacc.h>

#include <algorithm>
#include <string>

#include "gui/core/text.h"
#include "gui/win32/testing/driver.h"

namespace gui::testing {

namespace {

using driver::HwndOf;

// The control's accessible object, as a screen reader asks for it; nullptr for none.
IAccessible* AccessibleObject(Control& control) {
    // COM is started once, on the first call and for that call's thread. The cast only quiets the
    // unused variable, so a refusal here doesn't stop the request below.
    static const bool comStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    static_cast<void>(comStarted);
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(HwndOf(control), static_cast<DWORD>(OBJID_CLIENT),
                                          __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object)))) {
        return nullptr;
    }
    // The caller owns this reference and must Release it on each path that got a non-null object.
    return object;
}

// Names the object itself, not one of its numbered children, in the calls that take a child id. A
// VT_I4 variant holds no resource, so temporaries made from it need no VariantClear.
VARIANT Self() {
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
}

// Takes ownership of the string: the narrow copy is made first, then the BSTR is freed. Null,
// which a getter may leave even on success, becomes an empty string.
std::string Owned(BSTR text) {
    if (text == nullptr) return {};
    std::string narrow = win32::Narrow(text);
    SysFreeString(text);
    return narrow;
}

}  // namespace

std::string AccessibleName(Control& control) {
    // A label speaks its text.
    if (control.Kind() == ControlKind::Label) return core::Access::Of(control).native->Text();
    // What a screen reader asks: the control's accessible object, by WM_GETOBJECT.
    IAccessible* object = AccessibleObject(control);
    if (object == nullptr) return {};
    BSTR name = nullptr;
    const std::string text = SUCCEEDED(object->get_accName(Self(), &name)) ? Owned(name) : "";
    object->Release();
    return text;
}

// Starts from Other and narrows it only on a VT_I4 role that matches, so a missing object, a
// failed call and an unlisted role all give Other.
AccessibleRole RoleOf(Control& control) {
    IAccessible* object = AccessibleObject(control);
    if (object == nullptr) return AccessibleRole::Other;
    VARIANT role;
    VariantInit(&role);
    VARIANT state;
    VariantInit(&state);
    AccessibleRole result = AccessibleRole::Other;
    if (SUCCEEDED(object->get_accRole(Self(), &role)) && role.vt == VT_I4) {
        // A text role alone doesn't mean editable: with the read-only bit set the result stays
        // Other. If the state can't be read, the text counts as editable.
        const bool readOnly = SUCCEEDED(object->get_accState(Self(), &state)) &&
                              state.vt == VT_I4 && (state.lVal & STATE_SYSTEM_READONLY) != 0;
        if (role.lVal == ROLE_SYSTEM_PUSHBUTTON) result = AccessibleRole::PushButton;
        if (role.lVal == ROLE_SYSTEM_GRAPHIC) result = AccessibleRole::Picture;
        if (role.lVal == ROLE_SYSTEM_TEXT && !readOnly) result = AccessibleRole::EditableText;
    }
    VariantClear(&role);
    VariantClear(&state);
    object->Release();
    return result;
}

bool AccessiblyFocusable(Control& control) {
    IAccessible* object = AccessibleObject(control);
    if (object == nullptr) return false;
    VARIANT state;
    VariantInit(&state);
    const bool focusable = SUCCEEDED(object->get_accState(Self(), &state)) && state.vt == VT_I4 &&
                           (state.lVal & STATE_SYSTEM_FOCUSABLE) != 0;
    object->Release();
    return focusable;
}

bool PressAccessibly(Control& control) {
    IAccessible* object = AccessibleObject(control);
    if (object == nullptr) return false;
    BSTR action = nullptr;
    // Owned runs only when the call succeeded, and frees the string. An empty action name counts
    // as having nothing to press.
    const bool hasAction =
        SUCCEEDED(object->get_accDefaultAction(Self(), &action)) && !Owned(action).empty();
    // Compares with S_OK because SUCCEEDED would also accept S_FALSE.
    const bool done = hasAction && object->accDoDefaultAction(Self()) == S_OK;
    object->Release();
    // Handles messages the action left waiting, so the caller sees their effects on return.
    ProcessEvents();
    return done;
}

void SetTextAccessibly(Control& control, std::string_view text) {
    IAccessible* object = AccessibleObject(control);
    if (object == nullptr) return;
    BSTR value = SysAllocString(win32::Wide(text).c_str());
    object->put_accValue(Self(), value);
    // The value is an input argument, so it still belongs to this function after the call.
    SysFreeString(value);
    object->Release();
    ProcessEvents();
}

void InsertTextAccessibly(Control& control, int offset, std::string_view text) {
    // Active Accessibility sets a field's value whole: the text with the insertion made.
    IAccessible* object = AccessibleObject(control);
    if (object == nullptr) return;
    BSTR now = nullptr;
    std::u32string value =
        SUCCEEDED(object->get_accValue(Self(), &now)) ? core::Utf32(Owned(now)) : U"";
    object->Release();
    // Clamped because insert throws beyond the end: in "abcd", offset -3 becomes 0 and 9 becomes
    // 4. Offsets count code points, as the value is UTF-32.
    const std::size_t at = std::min(static_cast<std::size_t>(std::max(offset, 0)), value.size());
    value.insert(at, core::Utf32(text));
    SetTextAccessibly(control, core::Utf8(value));
}

}  // namespace gui::testing
