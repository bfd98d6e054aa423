// PNG decoding through the Windows Imaging Component, and the resampling of a picture to the
// size a canvas shows it at.

#include <windows.h>

#include <wincodec.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "gui/win32/win32_backend.h"

namespace gui::win32 {

namespace {

// Holds one COM reference.
template <class T>
class ComRef {
  public:
    ComRef() = default;
    ~ComRef() {
        if (object_ != nullptr) object_->Release();
    }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    T** Out() { return &object_; }
    T* operator->() const { return object_; }
    T* Get() const { return object_; }

  private:
    T* object_ = nullptr;
};

// One output pixel's inputs along one axis: the first input and a weight for each following.
struct Tap {
    int first = 0;
    std::vector<float> weights;
};

std::vector<Tap> Taps(int from, int to) {
    std::vector<Tap> taps(static_cast<std::size_t>(to));
    const double scale = static_cast<double>(to) / from;
    // A triangle as wide as one output pixel covers when shrinking, one input pixel when growing.
    const double radius = std::max(1.0, 1.0 / scale);
    for (int i = 0; i < to; ++i) {
        const double centre = (i + 0.5) / scale - 0.5;
        const int low = static_cast<int>(std::ceil(centre - radius));
        const int high = static_cast<int>(std::floor(centre + radius));
        Tap& tap = taps[static_cast<std::size_t>(i)];
        tap.first = std::clamp(low, 0, from - 1);
        const int last = std::clamp(high, 0, from - 1);
        tap.weights.assign(static_cast<std::size_t>(last - tap.first + 1), 0.0f);
        double total = 0;
        for (int j = low; j <= high; ++j) {
            const double weight = std::max(0.0, 1.0 - std::abs(j - centre) / radius);
            // Beyond an edge the edge pixel stands in.
            const int at = std::clamp(j, 0, from - 1);
            tap.weights[static_cast<std::size_t>(at - tap.first)] += static_cast<float>(weight);
            total += weight;
        }
        if (total > 0) {
            for (float& weight : tap.weights) weight = static_cast<float>(weight / total);
        }
    }
    return taps;
}

}  // namespace

std::vector<std::uint32_t> Resample(const Win32Picture& picture, int width, int height) {
    const int sourceWidth = picture.width;
    const int sourceHeight = picture.height;
    std::vector<std::uint32_t> result(static_cast<std::size_t>(width) * height);
    if (sourceWidth <= 0 || sourceHeight <= 0 || width <= 0 || height <= 0) return result;
    if (sourceWidth == width && sourceHeight == height) return picture.pixels;

    const std::vector<Tap> across = Taps(sourceWidth, width);
    const std::vector<Tap> down = Taps(sourceHeight, height);
    // Premultiplied channels, so that transparent pixels lend no colour to their neighbours.
    std::vector<std::array<float, 4>> rows(static_cast<std::size_t>(width) * sourceHeight);
    for (int y = 0; y < sourceHeight; ++y) {
        const std::uint32_t* in = &picture.pixels[static_cast<std::size_t>(y) * sourceWidth];
        for (int x = 0; x < width; ++x) {
            const Tap& tap = across[static_cast<std::size_t>(x)];
            std::array<float, 4> sum{};
            for (std::size_t k = 0; k < tap.weights.size(); ++k) {
                const std::uint32_t pixel = in[static_cast<std::size_t>(tap.first) + k];
                for (int c = 0; c < 4; ++c) {
                    sum[static_cast<std::size_t>(c)] +=
                        tap.weights[k] * static_cast<float>((pixel >> (8 * c)) & 0xFF);
                }
            }
            rows[static_cast<std::size_t>(y) * width + x] = sum;
        }
    }
    for (int y = 0; y < height; ++y) {
        const Tap& tap = down[static_cast<std::size_t>(y)];
        for (int x = 0; x < width; ++x) {
            std::array<float, 4> sum{};
            for (std::size_t k = 0; k < tap.weights.size(); ++k) {
                const auto& in = rows[(static_cast<std::size_t>(tap.first) + k) * width + x];
                for (std::size_t c = 0; c < 4; ++c) sum[c] += tap.weights[k] * in[c];
            }
            std::uint32_t pixel = 0;
            const float alpha = std::clamp(sum[3], 0.0f, 255.0f);
            for (std::size_t c = 0; c < 4; ++c) {
                // A premultiplied channel never exceeds its alpha.
                const float value = std::clamp(sum[c], 0.0f, c == 3 ? 255.0f : alpha);
                pixel |= static_cast<std::uint32_t>(std::lround(value)) << (8 * c);
            }
            result[static_cast<std::size_t>(y) * width + x] = pixel;
        }
    }
    return result;
}

bool Win32App::StartCom() {
    if (comStarted_) return true;
    const HRESULT started = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // Started before in another mode, by someone else: usable all the same, not ours to end.
    if (started == RPC_E_CHANGED_MODE) return true;
    comStarted_ = SUCCEEDED(started);
    return comStarted_;
}

IWICImagingFactory* Win32App::Imaging() {
    if (imaging_ != nullptr) return imaging_;
    if (!StartCom()) return nullptr;
    CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                     __uuidof(IWICImagingFactory), reinterpret_cast<void**>(&imaging_));
    return imaging_;
}

std::shared_ptr<const core::PictureData> Win32App::DecodePicture(
    std::span<const unsigned char> bytes) {
    IWICImagingFactory* factory = Imaging();
    if (factory == nullptr || bytes.empty() || bytes.size() > 0xFFFFFFFFu) return nullptr;
    ComRef<IWICStream> stream;
    if (FAILED(factory->CreateStream(stream.Out())) ||
        FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()),
                                            static_cast<DWORD>(bytes.size())))) {
        return nullptr;
    }
    // PNG only, without probing the other decoders.
    ComRef<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateDecoder(GUID_ContainerFormatPng, nullptr, decoder.Out())) ||
        FAILED(decoder->Initialize(stream.Get(), WICDecodeMetadataCacheOnDemand))) {
        return nullptr;
    }
    ComRef<IWICBitmapFrameDecode> frame;
    ComRef<IWICBitmapSource> converted;
    if (FAILED(decoder->GetFrame(0, frame.Out())) ||
        FAILED(
            WICConvertBitmapSource(GUID_WICPixelFormat32bppPBGRA, frame.Get(), converted.Out()))) {
        return nullptr;
    }
    UINT width = 0;
    UINT height = 0;
    // CopyPixels counts the bytes in 32 bits.
    if (FAILED(converted->GetSize(&width, &height)) || width == 0 || height == 0 ||
        static_cast<std::uint64_t>(width) * height * 4 > 0xFFFFFFFFu) {
        return nullptr;
    }
    auto picture = std::make_shared<Win32Picture>();
    picture->width = static_cast<int>(width);
    picture->height = static_cast<int>(height);
    picture->pixels.resize(static_cast<std::size_t>(width) * height);
    if (FAILED(converted->CopyPixels(nullptr, width * 4, width * height * 4,
                                     reinterpret_cast<BYTE*>(picture->pixels.data())))) {
        return nullptr;
    }
    return picture;
}

}  // namespace gui::win32
