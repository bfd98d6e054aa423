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

std::vector<std::uint32_t> Resample(const std::vector<std::uint32_t>& pixels, int sourceWidth,
                                    int sourceHeight, int width, int height) {
    std::vector<std::uint32_t> result(static_cast<std::size_t>(width) * height);
    if (sourceWidth <= 0 || sourceHeight <= 0 || width <= 0 || height <= 0) return result;
    if (pixels.size() != static_cast<std::size_t>(sourceWidth) * sourceHeight) return result;
    if (sourceWidth == width && sourceHeight == height) return pixels;

    const std::vector<Tap> across = Taps(sourceWidth, width);
    const std::vector<Tap> down = Taps(sourceHeight, height);
    // Source rows resampled across, in premultiplied channels (so that transparent pixels lend no
    // colour to their neighbours), kept only while output rows still need them: each output row
    // reads a few consecutive source rows, later ones never earlier ones.
    std::size_t window = 1;
    for (const Tap& tap : down) window = std::max(window, tap.weights.size());
    std::vector<std::array<float, 4>> rows(window * static_cast<std::size_t>(width));
    std::vector<int> rowOf(window, -1);
    const auto acrossRow = [&](int y) -> const std::array<float, 4>* {
        const std::size_t slot = static_cast<std::size_t>(y) % window;
        std::array<float, 4>* out = &rows[slot * static_cast<std::size_t>(width)];
        if (rowOf[slot] == y) return out;
        rowOf[slot] = y;
        const std::uint32_t* in = &pixels[static_cast<std::size_t>(y) * sourceWidth];
        for (int x = 0; x < width; ++x) {
            const Tap& tap = across[static_cast<std::size_t>(x)];
            std::array<float, 4> sum{};
            for (std::size_t k = 0; k < tap.weights.size(); ++k) {
                const std::uint32_t pixel = in[static_cast<std::size_t>(tap.first) + k];
                for (std::size_t c = 0; c < 4; ++c) {
                    sum[c] += tap.weights[k] * static_cast<float>((pixel >> (8 * c)) & 0xFF);
                }
            }
            out[x] = sum;
        }
        return out;
    };
    for (int y = 0; y < height; ++y) {
        const Tap& tap = down[static_cast<std::size_t>(y)];
        std::vector<const std::array<float, 4>*> sources;
        for (std::size_t k = 0; k < tap.weights.size(); ++k) {
            sources.push_back(acrossRow(tap.first + static_cast<int>(k)));
        }
        for (int x = 0; x < width; ++x) {
            std::array<float, 4> sum{};
            for (std::size_t k = 0; k < tap.weights.size(); ++k) {
                for (std::size_t c = 0; c < 4; ++c) sum[c] += tap.weights[k] * sources[k][x][c];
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

IWICImagingFactory* Win32App::Imaging() {
    if (imaging_ == nullptr) {
        CreateInstance(CLSID_WICImagingFactory, __uuidof(IWICImagingFactory),
                       reinterpret_cast<void**>(&imaging_));
    }
    return imaging_;
}

namespace {

// The PNG's pixels at the size its header gave, through the imaging component's PNG decoder;
// empty where they do not decode whole.
std::vector<std::uint32_t> DecodeWhole(const core::PictureData& picture) {
    IWICImagingFactory* factory = App().Imaging();
    const std::vector<unsigned char>& bytes = picture.png;
    if (factory == nullptr || bytes.empty() || bytes.size() > 0xFFFFFFFFu) return {};
    ComRef<IWICStream> stream;
    if (FAILED(factory->CreateStream(stream.Out())) ||
        FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()),
                                            static_cast<DWORD>(bytes.size())))) {
        return {};
    }
    // PNG only, without probing the other decoders.
    ComRef<IWICBitmapDecoder> decoder;
    ComRef<IWICBitmapFrameDecode> frame;
    ComRef<IWICFormatConverter> converted;
    if (FAILED(factory->CreateDecoder(GUID_ContainerFormatPng, nullptr, decoder.Out())) ||
        FAILED(decoder->Initialize(stream.Get(), WICDecodeMetadataCacheOnDemand)) ||
        FAILED(decoder->GetFrame(0, frame.Out())) ||
        FAILED(factory->CreateFormatConverter(converted.Out())) ||
        FAILED(converted->Initialize(frame.Get(), GUID_WICPixelFormat32bppPBGRA,
                                     WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom))) {
        return {};
    }
    UINT width = 0;
    UINT height = 0;
    // The core has refused headers of absurd size; what decodes must be what the header said.
    if (FAILED(converted->GetSize(&width, &height)) || width != static_cast<UINT>(picture.width) ||
        height != static_cast<UINT>(picture.height)) {
        return {};
    }
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    if (FAILED(converted->CopyPixels(nullptr, width * 4, width * height * 4,
                                     reinterpret_cast<BYTE*>(pixels.data())))) {
        return {};
    }
    return pixels;
}

}  // namespace

Image DecodeImage(const core::PictureData& picture, Size size) {
    if (size.width <= 0 || size.height <= 0) return {};
    const std::vector<std::uint32_t> whole = DecodeWhole(picture);
    if (whole.empty()) return {};
    return {size.width, size.height,
            Resample(whole, picture.width, picture.height, size.width, size.height)};
}

}  // namespace gui::win32
