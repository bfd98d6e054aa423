// COM and OLE, loaded from ole32 when first needed, and the drop target of a text field: text
// dragged from another program goes in through the paste rule, and the drag's source is told
// what was done.

#include <windows.h>

#include <cwchar>

#include "gui/win32/controls.h"

namespace gui::win32 {

namespace {

// The drag's text, or nothing when it offers no Unicode text.
std::optional<std::string> TextOf(IDataObject* data) {
    if (data == nullptr) return std::nullopt;
    FORMATETC format{CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (FAILED(data->GetData(&format, &medium))) return std::nullopt;
    std::optional<std::string> text;
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal != nullptr) {
        if (const auto* units = static_cast<const wchar_t*>(GlobalLock(medium.hGlobal))) {
            const std::size_t room = GlobalSize(medium.hGlobal) / sizeof(wchar_t);
            text = Narrow(std::wstring_view(units, wcsnlen(units, room)));
            GlobalUnlock(medium.hGlobal);
        }
    }
    App().ReleaseMedium(&medium);
    return text;
}

// The action a drop takes among those its source allows: Ctrl copies, Shift moves, and without
// either a drag from another program copies.
DWORD Chosen(DWORD keys, DWORD allowed) {
    if ((keys & MK_CONTROL) != 0 && (allowed & DROPEFFECT_COPY) != 0) return DROPEFFECT_COPY;
    if ((keys & MK_SHIFT) != 0 && (allowed & DROPEFFECT_MOVE) != 0) return DROPEFFECT_MOVE;
    if ((allowed & DROPEFFECT_COPY) != 0) return DROPEFFECT_COPY;
    if ((allowed & DROPEFFECT_MOVE) != 0) return DROPEFFECT_MOVE;
    return DROPEFFECT_NONE;
}

class FieldDropTarget final : public IDropTarget {
  public:
    explicit FieldDropTarget(HWND hwnd) : hwnd_(hwnd) {}
    FieldDropTarget(const FieldDropTarget&) = delete;
    FieldDropTarget& operator=(const FieldDropTarget&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IDropTarget)) {
            *object = static_cast<IDropTarget*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references_); }
    ULONG STDMETHODCALLTYPE Release() override {
        const long left = --references_;
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    // The text is checked, with the beep, as the drag enters the field; the source hears at once
    // whether the field would take it.
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL,
                                        DWORD* effect) override {
        return Answer(effect, [&] {
            text_ = TextOf(data);
            Win32Control* field = Field();
            welcome_ = field != nullptr && text_ &&
                       core::CheckInsertion(field->State(), *text_, 0).has_value();
            return welcome_ ? Chosen(keys, *effect) : DWORD{DROPEFFECT_NONE};
        });
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL, DWORD* effect) override {
        return Answer(effect, [&] {
            Win32Control* field = Field();
            const bool takes = welcome_ && field != nullptr && text_ &&
                               core::WouldInsert(field->State(), *text_, 0);
            return takes ? Chosen(keys, *effect) : DWORD{DROPEFFECT_NONE};
        });
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override {
        text_.reset();
        welcome_ = false;
        return S_OK;
    }
    // The text goes in where it was dropped, through the paste rule once more; a refusal is told
    // to the source as no action, so that the source of a move keeps its text.
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL at,
                                   DWORD* effect) override {
        const HRESULT result = Answer(effect, [&] {
            Win32Control* field = Field();
            const std::optional<std::string> text = TextOf(data);
            if (field == nullptr || !text) return DWORD{DROPEFFECT_NONE};
            POINT point{at.x, at.y};
            ScreenToClient(hwnd_, &point);
            const LRESULT found =
                SendMessageW(hwnd_, EM_CHARFROMPOS, 0, MAKELPARAM(point.x, point.y));
            const WPARAM position = LOWORD(found);
            SendMessageW(hwnd_, EM_SETSEL, position, static_cast<LPARAM>(position));
            return core::InsertText(field->State(), *text) ? Chosen(keys, *effect)
                                                           : DWORD{DROPEFFECT_NONE};
        });
        DragLeave();
        return result;
    }

  private:
    ~FieldDropTarget() = default;

    Win32Control* Field() const {
        Win32Control* field = Win32Control::Of(hwnd_);
        return field != nullptr && !field->Window().Dying() ? field : nullptr;
    }

    // Runs the check as a window procedure runs its body: no exception leaves for OLE.
    template <class F>
    static HRESULT Answer(DWORD* effect, F&& decide) {
        if (effect == nullptr) return E_INVALIDARG;
        *effect = static_cast<DWORD>(
            Guarded([&] { return static_cast<LRESULT>(decide()); }, [] { return LRESULT{0}; }));
        return S_OK;
    }

    HWND hwnd_;
    std::optional<std::string> text_;
    bool welcome_ = false;
    long references_ = 1;
};

}  // namespace

bool Win32App::StartCom() {
    if (comStarted_) return true;
    if (ole32_ == nullptr) {
        ole32_ = LoadLibraryW(L"ole32.dll");
        if (ole32_ == nullptr) return false;
        coUninitialize_ = Function<decltype(coUninitialize_)>(ole32_, "CoUninitialize");
        coCreateInstance_ = Function<decltype(coCreateInstance_)>(ole32_, "CoCreateInstance");
        oleUninitialize_ = Function<decltype(oleUninitialize_)>(ole32_, "OleUninitialize");
        registerDragDrop_ = Function<decltype(registerDragDrop_)>(ole32_, "RegisterDragDrop");
        revokeDragDrop_ = Function<decltype(revokeDragDrop_)>(ole32_, "RevokeDragDrop");
        releaseStgMedium_ = Function<decltype(releaseStgMedium_)>(ole32_, "ReleaseStgMedium");
    }
    const auto initialize = Function<HRESULT(WINAPI*)(LPVOID, DWORD)>(ole32_, "CoInitializeEx");
    if (initialize == nullptr || coUninitialize_ == nullptr || coCreateInstance_ == nullptr) {
        return false;
    }
    const HRESULT started = initialize(nullptr, COINIT_APARTMENTTHREADED);
    // Started before in another mode, by someone else: usable all the same, not ours to end.
    if (started == RPC_E_CHANGED_MODE) return true;
    comStarted_ = SUCCEEDED(started);
    return comStarted_;
}

bool Win32App::StartOle() {
    if (oleStarted_) return true;
    if (!StartCom() || oleUninitialize_ == nullptr || registerDragDrop_ == nullptr ||
        revokeDragDrop_ == nullptr || releaseStgMedium_ == nullptr) {
        return false;
    }
    const auto initialize = Function<HRESULT(WINAPI*)(LPVOID)>(ole32_, "OleInitialize");
    oleStarted_ = initialize != nullptr && SUCCEEDED(initialize(nullptr));
    return oleStarted_;
}

HRESULT Win32App::CreateInstance(REFCLSID type, REFIID face, void** object) {
    if (!StartCom()) return E_FAIL;
    return coCreateInstance_(type, nullptr, CLSCTX_INPROC_SERVER, face, object);
}

HRESULT Win32App::RegisterDrop(HWND hwnd, IDropTarget* target) {
    return StartOle() ? registerDragDrop_(hwnd, target) : E_FAIL;
}

void Win32App::RevokeDrop(HWND hwnd) {
    if (oleStarted_) revokeDragDrop_(hwnd);
}

void Win32App::ReleaseMedium(STGMEDIUM* medium) {
    if (releaseStgMedium_ != nullptr) releaseStgMedium_(medium);
}

void EditControl::RegisterDropTarget() {
    if (hwnd_ == nullptr) return;
    if (dropTarget_ == nullptr) dropTarget_ = new FieldDropTarget(hwnd_);
    App().RegisterDrop(hwnd_, dropTarget_);
}

}  // namespace gui::win32
