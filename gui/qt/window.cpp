#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "gui/qt/backend.h"
#include "gui/qt/widgets.h"

namespace gui {

namespace {

// Windows placed with location 3 start this far from the screen's top-left corner, each further
// one that is open at the same time a step further down and right.
constexpr int kStaggerOrigin = 32;
constexpr int kStaggerStep = 24;
constexpr int kQtMaxSize = QWIDGETSIZE_MAX;

std::string ShortName(std::string_view fullName) {
    const auto dot = fullName.rfind('.');
    return std::string(dot == std::string_view::npos ? fullName : fullName.substr(dot + 1));
}

// Subclasses with a public constructor: the control classes keep theirs protected, so only the
// layer makes them.
template <class C>
struct Made : C {
    explicit Made(std::unique_ptr<ControlImpl> impl) : C(std::move(impl)) {}
};

// Creates a control of kind C with its widget of type W on the window's content area, both
// under the control's name.
template <class C, class W>
std::pair<C&, W&> AddControl(WindowImpl& window, std::string_view name, ControlKind kind) {
    window.CheckNewName(name);
    auto impl = std::make_unique<ControlImpl>();
    impl->name = std::string(name);
    impl->kind = kind;
    impl->window = &window;
    auto control = std::make_unique<Made<C>>(std::move(impl));
    C& result = *control;
    window.controls.push_back(std::move(control));
    ControlImpl& c = result.Impl();
    W* widget = nullptr;
    if constexpr (std::is_constructible_v<W, ControlImpl&, QWidget*>) {
        widget = new W(c, window.content);
    } else {
        widget = new W(window.content);
    }
    c.widget = widget;
    widget->setObjectName(qt::ToQString(name));
    return {result, *widget};
}

// The edit items enable themselves by the focused editor's text and selection.
template <class W>
void FollowEdits(WindowImpl& window, W& widget) {
    QObject::connect(&widget, &W::textChanged, &widget, [w = &window] { w->UpdateMenuState(); });
    QObject::connect(&widget, &W::selectionChanged, &widget,
                     [w = &window] { w->UpdateMenuState(); });
}

}  // namespace

WindowImpl::WindowImpl(Window& owner, std::string_view name)
    : self(owner), fullName(name), top(std::make_unique<qt::TopWidget>(*this)) {
    top->setObjectName(qt::ToQString(ShortName(name)));
    content = new qt::ContentWidget(*this, top.get());
    content->setObjectName(QStringLiteral("content"));
    // A plain widget with a layout, not a main window: nothing here uses docks or tool bars.
    auto* layout = new QVBoxLayout(top.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(content);
    QObject::connect(qApp, &QApplication::focusChanged, top.get(), [this] { UpdateMenuState(); });
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, top.get(),
                     [this] { UpdateMenuState(); });
}

WindowImpl::~WindowImpl() {
    dying = true;
    for (auto& timer : timers) timer->Impl().Stop();
    top.reset();
    timers.clear();
    controls.clear();
}

Control* WindowImpl::FindControl(std::string_view name) const {
    for (const auto& control : controls) {
        if (control->Name() == name) return control.get();
    }
    return nullptr;
}

Timer* WindowImpl::FindTimer(std::string_view name) const {
    for (const auto& timer : timers) {
        if (timer->Name() == name) return timer.get();
    }
    return nullptr;
}

void WindowImpl::CheckNewName(std::string_view name) const {
    if (name.empty()) throw std::invalid_argument("gui: a control needs a name");
    if (FindControl(name) != nullptr || FindTimer(name) != nullptr) {
        throw std::logic_error("gui: " + fullName + " has a control named " + std::string(name));
    }
}

void WindowImpl::SizeToContent() {
    top->layout()->activate();
    top->resize(top->sizeHint());
}

void WindowImpl::Place() {
    if (placed) return;
    placed = true;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect area = screen->availableGeometry();
    const QSize size = top->size();
    QPoint at;
    if (location == 3) {
        int open = 0;
        if (ApplicationImpl* app = CurrentApp()) {
            for (const auto& window : app->windows) {
                const WindowImpl& other = window->Impl();
                if (&other != this && other.location == 3 && other.top->isVisible()) ++open;
            }
        }
        const int offset = kStaggerOrigin + kStaggerStep * open;
        at = area.topLeft() + QPoint(offset, offset);
    } else {
        // 0, and any code without a meaning of its own: centred on the primary screen.
        at = QPoint(area.x() + (area.width() - size.width()) / 2,
                    area.y() + (area.height() - size.height()) / 2);
        at.setX(std::max(at.x(), area.x()));
        at.setY(std::max(at.y(), area.y()));
    }
    top->move(at);
}

void WindowImpl::ShowNow() {
    if (closed) return;
    if (!placed) {
        SizeToContent();
        Place();
    }
    top->setWindowState(top->windowState() & ~Qt::WindowMinimized);
    if (fullScreen) {
        top->showFullScreen();
    } else {
        top->show();
    }
    top->raise();
    top->activateWindow();
}

void WindowImpl::UpdateTabOrder() {
    std::vector<std::pair<int, QWidget*>> chain;
    for (const auto& control : controls) {
        QWidget* widget = control->Impl().widget;
        if (widget != nullptr && (widget->focusPolicy() & Qt::TabFocus)) {
            chain.emplace_back(control->Impl().tabIndex, widget);
        }
    }
    std::stable_sort(chain.begin(), chain.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < chain.size(); ++i) {
        QWidget::setTabOrder(chain[i - 1].second, chain[i].second);
    }
}

void WindowImpl::HandleClose() {
    if (closed) return;
    closed = true;
    if (onClose) qt::CallProgramVoid(this, onClose);
    // The window's timers go with it at once: a pending one must not fire after the close.
    for (auto& timer : timers) timer->Impl().Stop();
    if (ApplicationImpl* app = CurrentApp()) app->Unregister(self);
    DestroyWhenIdle();
}

void WindowImpl::DestroyWhenIdle() {
    if (!closed || busy > 0 || destroyScheduled) return;
    ApplicationImpl* app = CurrentApp();
    destroyScheduled = app != nullptr && app->ScheduleDestroy(self);
}

Window::Window(std::string_view fullName) {
    RequireApp();
    if (fullName.empty()) throw std::invalid_argument("gui: a window needs a full name");
    impl_ = std::make_unique<WindowImpl>(*this, fullName);
}

Window::~Window() = default;

const std::string& Window::FullName() const {
    return impl_->fullName;
}

void Window::Show() {
    impl_->ShowNow();
}

void Window::Hide() {
    if (!impl_->closed) impl_->top->hide();
}

void Window::Close() {
    if (impl_->closed) return;
    impl_->top->close();
    impl_->HandleClose();
}

bool Window::Visible() const {
    return !impl_->closed && impl_->top->isVisible();
}

MenuBar* Window::GetMenuBar() const {
    return impl_->menuBar;
}

void Window::OnKeyDown(KeyDownHandler handler) {
    impl_->keyDown = std::move(handler);
}

void Window::OnMouseDown(MouseDownHandler handler) {
    impl_->mouseDown = std::move(handler);
}

void Window::OnClose(ActionHandler handler) {
    impl_->onClose = std::move(handler);
}

Window& Window::Open(std::unique_ptr<Window> window) {
    ApplicationImpl& app = RequireApp();
    if (!window) throw std::invalid_argument("gui: no window to open");
    const std::string& name = window->FullName();
    if (FindWindow(name) != nullptr) throw std::logic_error("gui: " + name + " is open already");
    window->Layout();
    window->CreateControls();
    // Construction may itself have opened a window of the same class, or closed this one.
    if (FindWindow(name) != nullptr) throw std::logic_error("gui: " + name + " is open already");
    if (window->impl_->closed) throw std::logic_error("gui: " + name + " closed while being built");
    Window& opened = *window;
    app.windows.push_back(std::move(window));
    opened.impl_->UpdateTabOrder();
    if (opened.impl_->visibleProp) opened.Show();
    return opened;
}

void Window::SetMenuBar(MenuBar& menuBar) {
    impl_->menuBar = &menuBar;
    impl_->RealiseMenuBar();
}

void Window::ApplyProperties(const WindowProps& props) {
    WindowImpl& w = *impl_;
    const bool wasVisible = w.top->isVisible();

    Qt::WindowFlags flags = props.type == 2 ? Qt::Dialog : Qt::Window;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    if (props.hasCloseButton) flags |= Qt::WindowCloseButtonHint;
    if (props.hasMinimizeButton) flags |= Qt::WindowMinimizeButtonHint;
    if (props.hasMaximizeButton && props.resizeable) flags |= Qt::WindowMaximizeButtonHint;
    if (props.hasFullScreenButton) flags |= Qt::WindowFullscreenButtonHint;
    w.top->setWindowFlags(flags);
    w.top->setWindowTitle(qt::ToQString(props.title));
    w.top->setAccessibleName(qt::ToQString(props.accessibleName));

    const QSize size(props.width, props.height);
    w.content->SetPreferredSize(size);
    if (props.resizeable) {
        w.content->setMinimumSize(std::max(0, props.minimumWidth),
                                  std::max(0, props.minimumHeight));
        w.content->setMaximumSize(std::clamp(props.maximumWidth, 0, kQtMaxSize),
                                  std::clamp(props.maximumHeight, 0, kQtMaxSize));
        w.top->layout()->setSizeConstraint(QLayout::SetMinAndMaxSize);
    } else {
        w.content->setFixedSize(size);
        w.top->layout()->setSizeConstraint(QLayout::SetFixedSize);
    }

    w.content->setAutoFillBackground(props.hasBackgroundColor);
    if (props.hasBackgroundColor) {
        QPalette palette = w.content->palette();
        palette.setColor(QPalette::Window, qt::ToQColor(props.backgroundColor));
        w.content->setPalette(palette);
    }
    if (w.menuBarWidget != nullptr) w.menuBarWidget->setVisible(props.menuBarVisible);

    // Composite, MacProcID and LiveResize mean nothing to Qt on Linux.
    w.visibleProp = props.visible;
    w.location = props.defaultLocation;
    w.fullScreen = props.fullScreen;
    w.SizeToContent();
    if (wasVisible) w.ShowNow();
}

TextField& Window::AddTextField(std::string_view name) {
    auto [field, widget] =
        AddControl<TextField, qt::FieldWidget>(*impl_, name, ControlKind::TextField);
    FollowEdits<QLineEdit>(*impl_, widget);
    return field;
}

Label& Window::AddLabel(std::string_view name) {
    auto [label, widget] = AddControl<Label, QLabel>(*impl_, name, ControlKind::Label);
    widget.setTextFormat(Qt::PlainText);
    widget.setWordWrap(false);
    // A press on a label counts as a press on what lies under it (the credit line over the title
    // picture acts as part of that picture; a caption as part of the window).
    widget.setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

Canvas& Window::AddCanvas(std::string_view name) {
    return AddControl<Canvas, qt::CanvasWidget>(*impl_, name, ControlKind::Canvas).first;
}

Separator& Window::AddSeparator(std::string_view name) {
    auto [separator, widget] = AddControl<Separator, QFrame>(*impl_, name, ControlKind::Separator);
    widget.setFrameShape(QFrame::HLine);
    widget.setFrameShadow(QFrame::Sunken);
    widget.setFocusPolicy(Qt::NoFocus);
    return separator;
}

TextArea& Window::AddTextArea(std::string_view name) {
    auto [area, widget] = AddControl<TextArea, qt::AreaWidget>(*impl_, name, ControlKind::TextArea);
    widget.setTabChangesFocus(true);
    FollowEdits<QPlainTextEdit>(*impl_, widget);
    return area;
}

Timer& Window::AddTimer(std::string_view name) {
    impl_->CheckNewName(name);
    auto impl = std::make_unique<TimerImpl>();
    impl->name = std::string(name);
    impl->window = impl_.get();
    TimerImpl& t = *impl;
    t.timer.setObjectName(qt::ToQString(name));
    QObject::connect(&t.timer, &QTimer::timeout, &t.timer, [&t] { t.Expire(false); });
    impl_->timers.push_back(std::make_unique<Timer>(std::move(impl)));
    return *impl_->timers.back();
}

Control& Window::FindControl(std::string_view name) const {
    Control* control = impl_->FindControl(name);
    if (control == nullptr) {
        throw std::logic_error("gui: " + impl_->fullName + " has no control named " +
                               std::string(name));
    }
    return *control;
}

Timer& Window::FindTimer(std::string_view name) const {
    Timer* timer = impl_->FindTimer(name);
    if (timer == nullptr) {
        throw std::logic_error("gui: " + impl_->fullName + " has no timer named " +
                               std::string(name));
    }
    return *timer;
}

void Window::ThrowWrongKind(std::string_view name) {
    throw std::logic_error("gui: the control " + std::string(name) + " is of another kind");
}

Window* FindWindow(std::string_view fullName) {
    ApplicationImpl* app = CurrentApp();
    if (app == nullptr) return nullptr;
    for (const auto& window : app->windows) {
        if (window->FullName() == fullName) return window.get();
    }
    return nullptr;
}

}  // namespace gui
