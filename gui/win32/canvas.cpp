// Canvases: windows of the program's own class that draw their backdrop, decoded at the pixels
// they show (never more) and kept as that one image, and that pass presses to the layer as they
// go down.

#include <windows.h>

#include <windowsx.h>

#include <cstring>

#include "gui/win32/controls.h"

namespace gui::win32 {

namespace {

// A top-down 32-bit DIB section holding the image; its pixels' address in bits, if asked.
HBITMAP MakeBitmap(const Image& image, void** bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = image.width;
    info.bmiHeader.biHeight = -image.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (bitmap == nullptr || pixels == nullptr) return bitmap;
    std::memcpy(pixels, image.pixels.data(), image.pixels.size() * sizeof(std::uint32_t));
    if (bits != nullptr) *bits = pixels;
    return bitmap;
}

}  // namespace

CanvasControl::CanvasControl(Win32Window& window, core::ControlState& state)
    : Win32Control(window, state) {
    Create();
}

CanvasControl::~CanvasControl() {
    if (hwnd_ != nullptr) DestroyWindow(hwnd_);
    if (decoded_ != nullptr) DeleteObject(decoded_);
}

Win32Control::NativeClass CanvasControl::Class() const {
    return {MAKEINTATOM(App().CanvasClass()), 0, 0};
}

void CanvasControl::ApplyOwn(const ControlProps&) {
    EnableWindow(hwnd_, props_.enabled);
}

void CanvasControl::BackdropChanged() {
    decodedFrom_ = nullptr;
    if (hwnd_ != nullptr) {
        RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
}

LRESULT CALLBACK CanvasControl::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CanvasControl* self = nullptr;
    if (message == WM_NCCREATE) {
        self =
            static_cast<CanvasControl*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<CanvasControl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (self == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->Detach(hwnd);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    if (self->hwnd_ != hwnd) return DefWindowProcW(hwnd, message, wParam, lParam);
    return Guarded([&] { return self->CanvasMessage(message, wParam, lParam); },
                   [&] { return DefWindowProcW(hwnd, message, wParam, lParam); });
}

LRESULT CanvasControl::CanvasMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND hwnd = hwnd_;
    switch (message) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(hwnd, &paint);
            Paint(dc);
            EndPaint(hwnd, &paint);
            return 0;
        }
        case WM_PRINTCLIENT:
            Paint(reinterpret_cast<HDC>(wParam));
            return 0;
        case WM_CTLCOLORSTATIC:
            // A caption over the picture.
            if (Win32Control* child = Of(reinterpret_cast<HWND>(lParam))) {
                return child->Colors(reinterpret_cast<HDC>(wParam));
            }
            break;
        case WM_GETOBJECT:
            if (LRESULT answer = AnswerGetObject(hwnd, wParam, lParam)) return answer;
            break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            if (!window_.Dying()) {
                Pressed(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), ButtonOf(message));
                return 0;
            }
            break;
        default:
            break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void CanvasControl::Pressed(int x, int y, MouseButton button) {
    const UINT dpi = window_.Dpi();
    const int left = Unscale(x, dpi);
    const int top = Unscale(y, dpi);
    // The press acts on mouse-down; a canvas without a handler passes it to the window, in the
    // window's content coordinates.
    if (core::CanvasPressed(state_, left, top, button)) return;
    if (window_.Dying()) return;
    core::WindowPressed(window_.State(), left + props_.left, top + props_.top, button);
}

Size CanvasControl::DecodedSize() const {
    return decoded_ != nullptr ? decodedSize_ : Size{};
}

void CanvasControl::Decode() {
    const core::PictureData* data = state_.backdrop.Data().get();
    const Size size =
        data != nullptr ? core::DecodeSize(*data, props_.width, props_.height, window_.Dpi() / 96.0)
                        : Size{};
    if (data == decodedFrom_ && size == decodedSize_) return;
    // Decoded anew only when the picture, the canvas's size or the scale changed, and only the
    // image of the moment is kept.
    if (decoded_ != nullptr) DeleteObject(decoded_);
    decoded_ = nullptr;
    decodedBits_ = nullptr;
    decodedFrom_ = data;
    decodedSize_ = size;
    if (data == nullptr) return;
    const Image image = DecodeImage(*data, size);
    // A picture whose data turn out corrupt draws nothing.
    if (image.pixels.empty()) return;
    decoded_ = MakeBitmap(image, &decodedBits_);
}

void CanvasControl::Paint(HDC dc) {
    RECT client;
    GetClientRect(hwnd_, &client);
    const int width = client.right;
    const int height = client.bottom;
    if (width <= 0 || height <= 0) return;
    // Drawn off screen and put up in one step, so that the picture never flickers.
    HDC buffer = CreateCompatibleDC(dc);
    HBITMAP surface = CreateCompatibleBitmap(dc, width, height);
    HGDIOBJ previous = SelectObject(buffer, surface);
    FillRect(buffer, &client, BackgroundBrush());
    Decode();
    if (decoded_ != nullptr) {
        // Drawn as decoded where the canvas has that many pixels; otherwise (a picture with fewer
        // pixels than its canvas) scaled smoothly for this drawing alone.
        HBITMAP drawn = decoded_;
        if (decodedSize_.width != width || decodedSize_.height != height) {
            const std::size_t count =
                static_cast<std::size_t>(decodedSize_.width) * decodedSize_.height;
            const auto* bits = static_cast<const std::uint32_t*>(decodedBits_);
            drawn = MakeBitmap({width, height,
                                Resample(std::vector<std::uint32_t>(bits, bits + count),
                                         decodedSize_.width, decodedSize_.height, width, height)},
                               nullptr);
        }
        if (drawn != nullptr) {
            HDC source = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(source, drawn);
            const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
            GdiAlphaBlend(buffer, 0, 0, width, height, source, 0, 0, width, height, blend);
            SelectObject(source, old);
            DeleteDC(source);
            if (drawn != decoded_) DeleteObject(drawn);
        }
    }
    BitBlt(dc, 0, 0, width, height, buffer, 0, 0, SRCCOPY);
    SelectObject(buffer, previous);
    DeleteObject(surface);
    DeleteDC(buffer);
}

}  // namespace gui::win32
