// What screen readers learn of the layer's windows and controls through Active Accessibility
// (and UI Automation, which reads it): the standard object of each kind, with the accessible name
// of the property table, and for a canvas with a press handler the role and action of a push
// button.

#include <windows.h>

#include <oleacc.h>

#include "gui/core/text.h"
#include "gui/win32/controls.h"

namespace gui::win32 {

namespace {

// oleacc.dll, loaded when assistive technology first asks, so that no start-up pays for it, and
// oleaut32 with it, for the strings its answers are made of.
struct Oleacc {
    using CreateStd = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);
    using FromObject = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
    using AllocString = BSTR(WINAPI*)(const OLECHAR*);
    // These stay null when a library or a function in it is not found, and Ready() then answers
    // false.
    CreateStd createStdAccessibleObject = nullptr;
    FromObject lresultFromObject = nullptr;
    AllocString sysAllocString = nullptr;
    // Set before the loading, so a failure is remembered too and the libraries are not searched
    // for at every question.
    bool tried = false;

    // Loads on the first call and afterwards only checks the pointers. All three are needed: one
    // to make the standard object, one to hand ours over, one to allocate strings. The libraries
    // are not freed, as the pointers lead into them.
    bool Ready() {
        if (!tried) {
            tried = true;
            if (HMODULE module = LoadLibraryW(L"oleacc.dll")) {
                createStdAccessibleObject =
                    Function<CreateStd>(module, "CreateStdAccessibleObject");
                lresultFromObject = Function<FromObject>(module, "LresultFromObject");
            }
            if (HMODULE module = LoadLibraryW(L"oleaut32.dll")) {
                sysAllocString = Function<AllocString>(module, "SysAllocString");
            }
        }
        return createStdAccessibleObject != nullptr && lresultFromObject != nullptr &&
               sysAllocString != nullptr;
    }
};

Oleacc& TheOleacc() {
    static Oleacc oleacc;
    return oleacc;
}

// A question about the object itself carries the child id CHILDID_SELF in a VT_I4. Questions about
// any other child are left to the standard object.
bool IsSelf(const VARIANT& child) {
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// What the layer knows of a window of ours, looked up anew at every question: the object may
// outlive the control it describes.
struct Facts {
    // UTF-8; when empty, the standard object's name is used instead.
    std::string name;
    bool button = false;   // a canvas with a press handler
    bool picture = false;  // a canvas without one
    bool field = false;    // a one-line text field
};

// Gives nothing for a handle that is gone, for a window being torn down or for a handle that is
// not the layer's. A top-level window is tried first and has only a name; the three flags belong
// to controls.
std::optional<Facts> FactsOf(HWND hwnd) {
    if (hwnd == nullptr || !IsWindow(hwnd)) return std::nullopt;
    Facts facts;
    if (const Win32Window* window = App().WindowOf(hwnd)) {
        if (window->Dying()) return std::nullopt;
        facts.name = window->AccessibleName();
        return facts;
    }
    const Win32Control* control = Win32Control::Of(hwnd);
    if (control == nullptr || control->Window().Dying()) return std::nullopt;
    facts.name = control->AccessibleName();
    if (control->State().kind == ControlKind::Canvas) {
        // Whether a handler is set decides between button and picture. As facts are gathered per
        // question, a handler added later changes the role from the next question on.
        facts.button = static_cast<bool>(control->State().mouseDown);
        facts.picture = !facts.button;
    }
    facts.field = control->State().kind == ControlKind::TextField;
    return facts;
}

// A COM object around the system's standard one. It answers for name, role, state, default action
// and value where Facts has something to say, and passes the rest on unchanged. It takes over the
// caller's reference to inner and refers to the window only by its handle, so it can outlive the
// control.
class Accessible final : public IAccessible {
  public:
    Accessible(IAccessible* inner, HWND hwnd) : inner_(inner), hwnd_(hwnd) {}
    Accessible(const Accessible&) = delete;
    Accessible& operator=(const Accessible&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        // These three must lead to this object. Passed on, they would hand the client the inner
        // object, and with it the standard answers instead of ours.
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) ||
            iid == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible*>(this);
            // By COM's rule each pointer given out carries a reference, which the client releases.
            AddRef();
            return S_OK;
        }
        // The standard object's other faces (its window, its children's enumeration).
        return inner_->QueryInterface(iid, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references_); }
    ULONG STDMETHODCALLTYPE Release() override {
        // Copied first, because the member no longer exists once the object has deleted itself.
        const long left = --references_;
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        return inner_->GetTypeInfoCount(count);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return inner_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override {
        return inner_->GetIDsOfNames(iid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                     DISPPARAMS* params, VARIANT* result, EXCEPINFO* error,
                                     UINT* argument) override {
        return inner_->Invoke(id, iid, locale, flags, params, result, error, argument);
    }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        return inner_->get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
        return inner_->get_accChildCount(count);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        return inner_->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (name != nullptr && IsSelf(child)) {
            // The string allocator is known to be there: AnswerGetObject makes this object only
            // after Ready() has answered true. The string belongs to the caller, who frees it.
            if (const std::optional<Facts> facts = FactsOf(hwnd_); facts && !facts->name.empty()) {
                *name = TheOleacc().sysAllocString(Wide(facts->name).c_str());
                return *name != nullptr ? S_OK : E_OUTOFMEMORY;
            }
        }
        return inner_->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return inner_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
        return inner_->get_accDescription(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        // Only canvases get a role of their own; windows and text fields keep the standard one,
        // even when the name comes from the table.
        if (role != nullptr && IsSelf(child)) {
            if (const std::optional<Facts> facts = FactsOf(hwnd_);
                facts && (facts->button || facts->picture)) {
                *role = VARIANT{};
                role->vt = VT_I4;
                role->lVal = facts->button ? ROLE_SYSTEM_PUSHBUTTON : ROLE_SYSTEM_GRAPHIC;
                return S_OK;
            }
        }
        return inner_->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        // The standard object answers first and its result is then corrected, so bits such as
        // invisible or unavailable are kept.
        const HRESULT result = inner_->get_accState(child, state);
        // A picture-button is out of the Tab order and never takes the focus.
        if (SUCCEEDED(result) && state != nullptr && state->vt == VT_I4 && IsSelf(child)) {
            if (const std::optional<Facts> facts = FactsOf(hwnd_);
                facts && (facts->button || facts->picture)) {
                // Clears just these two bits: a state of 0x100004, focusable and focused, becomes
                // 0.
                state->lVal &= ~(STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED);
            }
        }
        return result;
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return inner_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
        return inner_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return inner_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
        return inner_->get_accFocus(child);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        return inner_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        if (action != nullptr && IsSelf(child)) {
            // A picture without a handler has nothing to press, so the standard answer stands.
            if (const std::optional<Facts> facts = FactsOf(hwnd_); facts && facts->button) {
                *action = TheOleacc().sysAllocString(L"Press");
                return *action != nullptr ? S_OK : E_OUTOFMEMORY;
            }
        }
        return inner_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
        return inner_->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                          VARIANT child) override {
        return inner_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
        return inner_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG left, LONG top, VARIANT* child) override {
        return inner_->accHitTest(left, top, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        if (IsSelf(child)) {
            if (const std::optional<Facts> facts = FactsOf(hwnd_); facts && facts->button) {
                // A press as at the button's centre, run from the event loop rather than inside
                // the screen reader's call, which a message box would hold up.
                const HWND hwnd = hwnd_;
                // The task captures the handle and not this object, which the client may release
                // before the task runs. The control is looked up again for the same reason: it may
                // be gone or dying by then.
                App().Post([hwnd] {
                    Win32Control* control = Win32Control::Of(hwnd);
                    if (control != nullptr && !control->Window().Dying()) {
                        core::PressCanvas(control->State());
                    }
                });
                // Success means that the press is queued, not that the handler has run.
                return S_OK;
            }
        }
        return inner_->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return inner_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        // Other controls, and children of a field, go to the standard object.
        if (IsSelf(child)) {
            if (const std::optional<Facts> facts = FactsOf(hwnd_); facts && facts->field) {
                // Active Accessibility sets a field's whole text: what differs from the text now
                // is the range replaced, and the text replacing it goes through the paste rule.
                const auto set = [&]() -> LRESULT {
                    Win32Control* control = Win32Control::Of(hwnd_);
                    if (control == nullptr) return 0;
                    // Compared as UTF-32, so that the range falls between whole code points and
                    // never inside the encoding of one.
                    const std::u32string now = core::Utf32(control->Text());
                    const std::u32string wanted =
                        core::Utf32(value != nullptr ? Narrow(value) : std::string());
                    // The length of the common beginning, which is also where the replaced range
                    // starts.
                    std::size_t start = 0;
                    while (start < now.size() && start < wanted.size() &&
                           now[start] == wanted[start]) {
                        ++start;
                    }
                    // The length of the common end, counted only in what the beginning left over,
                    // so the two cannot overlap. From "aa" to "aaa" the beginning takes 2, nothing
                    // is left of the old text, and kept stays 0.
                    std::size_t kept = 0;
                    while (kept < now.size() - start && kept < wanted.size() - start &&
                           now[now.size() - 1 - kept] == wanted[wanted.size() - 1 - kept]) {
                        ++kept;
                    }
                    // The middle of the new text. From "hello world" to "hello brave world", start
                    // is 6 and kept is 5, so 17 - 6 - 5 = 6 characters, "brave ", are inserted.
                    const std::string inserted = core::Utf8(
                        std::u32string_view(wanted).substr(start, wanted.size() - start - kept));
                    // The end is exclusive: in that example the range is 6 to 11 - 5 = 6, a pure
                    // insertion. Text removed without a replacement gives an empty inserted string
                    // instead.
                    core::ReplaceRange(control->State(), start, now.size() - kept, inserted);
                    return 0;
                };
                // The edit itself answers 0, so the fallback's 1 is what turns into E_FAIL.
                return Guarded(set, [] { return LRESULT{1}; }) == 0 ? S_OK : E_FAIL;
            }
        }
        return inner_->put_accValue(child, value);
    }

  private:
    // Private, so that the object can live only on the heap and end only through Release().
    ~Accessible() { inner_->Release(); }

    // One reference is owned here and given back by the destructor.
    IAccessible* inner_;
    // May name a window that is gone, so it is used only through a fresh lookup.
    HWND hwnd_;
    // Starts with the creator's reference, which AnswerGetObject gives up once the object is
    // handed over.
    long references_ = 1;
};

}  // namespace

// Returns the value for the system's request for an accessible object, or 0 when the layer has
// nothing to add.
LRESULT AnswerGetObject(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    // Object ids are 32-bit and some are negative. Cutting to LONG makes OBJID_CLIENT compare
    // equal whether or not the upper half of a 64-bit lParam is sign-extended.
    const auto object = static_cast<LONG>(lParam);
    const bool topLevel = App().WindowOf(hwnd) != nullptr;
    // A top-level window also answers for its frame, so that its accessible name is found there
    // too; a control answers for its client area alone.
    if (object != OBJID_CLIENT && !(topLevel && object == OBJID_WINDOW)) return 0;
    const std::optional<Facts> facts = FactsOf(hwnd);
    // Every text field is answered: the standard object would set its text past the paste rule.
    if (!facts || (facts->name.empty() && !facts->button && !facts->picture && !facts->field)) {
        return 0;
    }
    Oleacc& oleacc = TheOleacc();
    // Reached only when there is something to tell, so a window without facts loads no library and
    // starts no COM.
    if (!App().StartCom() || !oleacc.Ready()) return 0;
    IAccessible* inner = nullptr;
    if (FAILED(oleacc.createStdAccessibleObject(hwnd, object, __uuidof(IAccessible),
                                                reinterpret_cast<void**>(&inner))) ||
        inner == nullptr) {
        return 0;
    }
    // From here on the inner reference belongs to the wrapper and must not be released separately.
    auto* accessible = new Accessible(inner, hwnd);
    const LRESULT answer = oleacc.lresultFromObject(__uuidof(IAccessible), wParam, accessible);
    // The system holds its own reference while the answer is under way. If the call failed, this
    // was the last one, and both objects go.
    accessible->Release();
    // A negative value is an error code and not an answer.
    return answer < 0 ? 0 : answer;
}

}  // namespace gui::win32
