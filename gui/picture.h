#pragma once

#include <memory>
#include <string_view>

namespace gui {

namespace core {
struct PictureData;
}

// A picture file as LookupPicture found it (its PNG bytes, not decoded: each canvas decodes it at
// the size it shows it), shared by reference. A default-constructed Picture is "none".
class Picture {
  public:
    Picture() = default;
    explicit Picture(std::shared_ptr<const core::PictureData> data) : data_(std::move(data)) {}

    explicit operator bool() const { return data_ != nullptr; }
    bool operator==(const Picture&) const = default;  // same picture object
    int Width() const;
    int Height() const;
    const std::shared_ptr<const core::PictureData>& Data() const { return data_; }

  private:
    std::shared_ptr<const core::PictureData> data_;
};

// Looks a picture file up by its exact name in the program's picture folders (see
// Application::SetPictureFolders), relative to the executable and never to the current folder;
// the first folder that has the file decides. The file is kept as it is and decoded by each canvas
// at the size it is shown at. A missing file gives none, and so does one that is not a PNG or
// whose header names absurd dimensions (more than 4096 pixels a side or 1,048,576 in all) or that
// is larger than 4 MB: those are refused before anything is decoded. Standard error gets one line
// for each picture not found or refused, once per file name, or, when no picture folder exists at
// all, a single line naming the folders searched. Each call reads the file anew: caching is the
// caller's business.
Picture LookupPicture(std::string_view fileName);

}  // namespace gui
