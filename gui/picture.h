#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace gui {

struct PictureData;

// A decoded picture, shared by reference. A default-constructed Picture is "none".
class Picture {
  public:
    Picture() = default;
    explicit Picture(std::shared_ptr<const PictureData> data) : data_(std::move(data)) {}

    explicit operator bool() const { return data_ != nullptr; }
    bool operator==(const Picture&) const = default;  // same picture object
    int Width() const;
    int Height() const;
    const std::shared_ptr<const PictureData>& Data() const { return data_; }

  private:
    std::shared_ptr<const PictureData> data_;
};

// Looks a picture file up by its exact name in the program's picture folder (see
// Application::SetPictureFolders). A missing or undecodable file gives none. Each call reads the
// file anew: caching is the caller's business.
Picture LookupPicture(std::string_view fileName);

}  // namespace gui
