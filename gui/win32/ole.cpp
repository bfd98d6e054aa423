// COM and OLE, loaded from ole32 when first needed, and the drop target of a text field: text
// dragged from another program goes in through the paste rule, and the drag's source is told
// what was done. Beside it, text as another program's drag offers it.

#include <windows.h>

#include <cstring>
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

// A COM object of one interface, counted: it deletes itself with its last reference.
template <class Interface>
class Counted : public Interface {
  public:
    Counted() = default;
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        if (iid == __uuidof(IUnknown) || iid == __uuidof(Interface)) {
            *object = static_cast<Interface*>(this);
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

  protected:
    virtual ~Counted() = default;

  private:
    long references_ = 1;
};

class FieldDropTarget final : public Counted<IDropTarget> {
  public:
    explicit FieldDropTarget(HWND hwnd) : hwnd_(hwnd) {}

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
};

// Unicode text as another program offers it.
class TextData final : public Counted<IDataObject> {
  public:
    explicit TextData(std::string_view text) : text_(Wide(text)) {}

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
        const std::size_t bytes = (text_.size() + 1) * sizeof(wchar_t);
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
        if (memory == nullptr) return E_OUTOFMEMORY;
        std::memcpy(GlobalLock(memory), text_.c_str(), bytes);
        GlobalUnlock(memory);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = memory;
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
        return format != nullptr && format->cfFormat == CF_UNICODETEXT &&
                       (format->tymed & TYMED_HGLOBAL) != 0
                   ? S_OK
                   : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        if (out != nullptr) out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }

  private:
    std::wstring text_;
};

}  // namespace

IDataObject* NewTextData(std::string_view text) {
    return new TextData(text);
}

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
