#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QIcon>
#include <QImageReader>
#include <QMessageBox>
#include <QMetaObject>
#include <QMimeData>
#include <QTimer>

#include <string>
#include <vector>

#include "gui/qt/qt_backend.h"
#include "gui/qt/widgets.h"

namespace gui {

namespace core {

std::unique_ptr<NativeApp> CreateNativeApp(int& argc, char** argv, bool supportsHiDPI) {
    return std::make_unique<qt::QtApp>(argc, argv, supportsHiDPI);
}

}  // namespace core

namespace qt {

namespace {

// While the QApplication is made, Qt's messages are held back: without a display Qt warns, then
// ends the process with its own fatal error and the advice to reinstall. That fatal error becomes
// the layer's one line instead; when all goes well the held messages are passed on.
struct HeldMessage {
    QtMsgType type;
    const char* category;
    QString text;
};

QtMessageHandler& PreviousHandler() {
    static QtMessageHandler previous = nullptr;
    return previous;
}

std::vector<HeldMessage>& Held() {
    static std::vector<HeldMessage> held;
    return held;
}

std::string DisplayDetail() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb")) {
        return "QT_QPA_PLATFORM=" + platform.toStdString();
    }
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) return "DISPLAY is not set";
    return "DISPLAY=" + display.toStdString();
}

void HoldStartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) core::NoDisplay(DisplayDetail());
    Held().push_back({type, context.category, text});
}

}  // namespace

QtApp::QtApp(int& argc, char** argv, bool supportsHiDPI) {
    if (supportsHiDPI) {
        // Qt 6 always scales; fractional factors pass through unrounded.
        QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
            Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    } else {
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    }
    PreviousHandler() = qInstallMessageHandler(HoldStartupMessage);
    qapp_ = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(PreviousHandler());
    for (const HeldMessage& message : Held()) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category);
        if (PreviousHandler() != nullptr) {
            PreviousHandler()(message.type, context, message.text);
        } else {
            qt_message_output(message.type, context, message.text);
        }
    }
    Held().clear();
    InstallAccessibility();
    // The layer decides when the loop ends (no open window left on screen, or Quit).
    QGuiApplication::setQuitOnLastWindowClosed(false);
    tasks_ = std::make_unique<QObject>();
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, tasks_.get(),
                     [this] { clipboardWithoutText_ = false; });
}

QtApp::~QtApp() {
    RemoveAccessibility();
    tasks_.reset();
    qapp_.reset();
}

void QtApp::SetVersionData(const VersionData& data) {
    // Only the application name: a display name would be appended to every window title on X.
    if (!data.packageInfo.empty())
        QCoreApplication::setApplicationName(ToQString(data.packageInfo));
    QCoreApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                                .arg(data.majorVersion)
                                                .arg(data.minorVersion)
                                                .arg(data.bugVersion));
}

void QtApp::SetDesktopIdentity(std::string_view id) {
    iconName_ = ToQString(id);
    // Lets the desktop match the windows to the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(iconName_);
}

int QtApp::RunLoop(const std::function<void()>& started) {
    // A quit that Qt posted after an earlier loop had ended must not end this one.
    QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::Quit);
    QObject runScope;
    QTimer::singleShot(0, &runScope, started);
    // The icon theme is slow to search: look the icon up once the first window is on its way.
    QTimer::singleShot(0, &runScope, [name = iconName_] {
        if (name.isEmpty()) return;
        const QIcon icon = QIcon::fromTheme(name);
        if (!icon.isNull()) QApplication::setWindowIcon(icon);
    });
    return QApplication::exec();
}

void QtApp::ExitLoop(int code) {
    QCoreApplication::exit(code);
}

void QtApp::Post(std::function<void()> task) {
    QMetaObject::invokeMethod(tasks_.get(), std::move(task), Qt::QueuedConnection);
}

void QtApp::Beep() {
    QApplication::beep();
}

void QtApp::ShowMessageBox(BoxIcon icon, std::string_view title, std::string_view text) {
    QMessageBox box(icon == BoxIcon::Error ? QMessageBox::Critical : QMessageBox::Warning,
                    ToQString(title), FromCrLf(text), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

std::optional<std::string> QtApp::ClipboardText() {
    // Every question to a program that owns the clipboard and never answers costs Qt's time-out,
    // and QClipboard::text() asks several: here the formats are asked for once, and a clipboard
    // found without text is not asked again until it changes hands.
    if (clipboardWithoutText_) return std::nullopt;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr || !data->formats().contains(QStringLiteral("text/plain"))) {
        clipboardWithoutText_ = true;
        return std::nullopt;
    }
    return ToStd(data->text());
}

std::string QtApp::ProgramPath() const {
    return ToStd(QCoreApplication::applicationFilePath());
}

QImage DecodePng(const core::PictureData& picture, Size size) {
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(picture.png.data()),
                                              static_cast<qsizetype>(picture.png.size()));
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly)) return {};
    // PNG only, without format detection: asking Qt to guess would load every image plugin.
    QImageReader reader(&buffer, "png");
    reader.setAutoDetectImageFormat(false);
    // Qt scales an 8-bit, non-interlaced PNG down row by row as it reads it, holding no more
    // than the result; other forms it reads whole first, which the header's limits keep small.
    if (size.width != picture.width || size.height != picture.height) {
        reader.setScaledSize(QSize(size.width, size.height));
    }
    const QImage image = reader.read();
    if (image.isNull()) return {};
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

std::unique_ptr<core::NativeWindow> QtApp::NewWindow(core::WindowState& window) {
    return std::make_unique<QtWindow>(window);
}

std::unique_ptr<core::NativeTimer> QtApp::NewTimer(core::TimerState& timer) {
    return std::make_unique<QtTimer>(timer);
}

QtTimer::QtTimer(core::TimerState& state) {
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [&state] { core::TimerExpired(state); });
}

void QtTimer::Start(int milliseconds, bool repeating) {
    timer_.setSingleShot(!repeating);
    timer_.start(milliseconds);
}

void QtTimer::Stop() {
    timer_.stop();
}

bool QtTimer::Active() const {
    return timer_.isActive();
}

QtControl& NativeOf(const Control& control) {
    return static_cast<QtControl&>(*core::Access::Of(control).native);
}

QtWindow& NativeOf(const Window& window) {
    return static_cast<QtWindow&>(*core::Access::Of(window).native);
}

}  // namespace qt

}  // namespace gui
