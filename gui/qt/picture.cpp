#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include "gui/qt/backend.h"

namespace gui {

namespace {

// Names are fixed by the program; one that could leave the picture folder is refused outright.
bool IsPlainFileName(std::string_view name) {
    return !name.empty() &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

}  // namespace

int Picture::Width() const {
    return data_ ? data_->image.width() : 0;
}

int Picture::Height() const {
    return data_ ? data_->image.height() : 0;
}

Picture LookupPicture(std::string_view fileName) {
    const ApplicationImpl* app = CurrentApp();
    if (app == nullptr || !IsPlainFileName(fileName)) return {};
    // Relative to the executable, never to the current directory.
    const QDir programFolder(QCoreApplication::applicationDirPath());
    const QString name = qt::ToQString(fileName);
    for (const std::string& folder : app->pictureFolders) {
        const QString path = QDir(programFolder.filePath(qt::ToQString(folder))).filePath(name);
        if (!QFileInfo(path).isFile()) continue;
        // The first folder that has the file decides, whether or not it decodes.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return {};
        ++PictureReadCounter();
        // PNG only, without format detection: asking Qt to guess would load every image plugin.
        QImageReader reader(&file, "png");
        reader.setAutoDetectImageFormat(false);
        QImage image = reader.read();
        if (image.isNull()) return {};
        auto data = std::make_shared<PictureData>();
        data->image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        return Picture(std::move(data));
    }
    return {};
}

}  // namespace gui
