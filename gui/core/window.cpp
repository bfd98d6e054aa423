#include <algorithm>
#include <stdexcept>
#include <utility>

#include "gui/core/record.h"
#include "gui/core/state.h"

namespace gui {

namespace {

// Windows placed Staggered start this far from the work area's corner, each further one that is
// open at the same time a step further down and right.
constexpr int kStaggerOrigin = 32;
constexpr int kStaggerStep = 24;

// The control classes keep their constructors protected, so only the layer makes them.
template <class C>
struct Made : C {
    explicit Made(std::unique_ptr<core::ControlState> state) : C(std::move(state)) {}
};

template <class C>
C& MakeControl(core::WindowState& window, std::string_view name, ControlKind kind) {
    window.CheckNewName(name);
    auto state = std::make_unique<core::ControlState>();
    state->name = std::string(name);
    state->kind = kind;
    state->window = &window;
    core::ControlState& s = *state;
    auto control = std::make_unique<Made<C>>(std::move(state));
    s.self = control.get();
    s.native = window.native->CreateControl(s);
    C& result = *control;
    window.controls.push_back(std::move(control));
    return result;
}

}  // namespace

namespace core {

WindowState::WindowState(Window& owner, std::string_view name) : self(owner), fullName(name) {}

WindowState::~WindowState() {
    dying = true;
    for (auto& timer : timers) Access::Of(*timer).Stop();
    native.reset();
    timers.clear();
    controls.clear();
}

Control* WindowState::FindControl(std::string_view name) const {
    for (const auto& control : controls) {
        if (control->Name() == name) return control.get();
    }
    return nullptr;
}

Timer* WindowState::FindTimer(std::string_view name) const {
    for (const auto& timer : timers) {
        if (timer->Name() == name) return timer.get();
    }
    return nullptr;
}

void WindowState::CheckNewName(std::string_view name) const {
    if (name.empty()) throw std::invalid_argument("gui: a control needs a name");
    if (FindControl(name) != nullptr || FindTimer(name) != nullptr) {
        throw std::logic_error("gui: " + fullName + " has a control named " + std::string(name));
    }
}

void WindowState::UpdateTabOrder() {
    // Tab visits the text fields and areas that are tab stops, by TabIndex; equal indexes keep
    // their creation order. Hidden ones stay in the chain: the toolkit skips them.
    std::vector<std::pair<int, NativeControl*>> chain;
    for (const auto& control : controls) {
        const ControlState& c = Access::Of(*control);
        if (c.IsText() && c.tabStop) chain.emplace_back(c.tabIndex, c.native.get());
    }
    std::stable_sort(chain.begin(), chain.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<NativeControl*> order;
    for (const auto& entry : chain) order.push_back(entry.second);
    native->SetTabOrder(order);
}

int StaggerOffset(const WindowState& window) {
    int open = 0;
    if (const AppState* app = CurrentApp()) {
        for (const auto& other : app->windows) {
            const WindowState& w = Access::Of(*other);
            if (&w != &window && w.placement == Placement::Staggered && w.native->Visible()) ++open;
        }
    }
    return kStaggerOrigin + kStaggerStep * open;
}

void CloseWindow(WindowState& window) {
    if (window.closed) return;
    window.closed = true;
    window.native->Conceal();
    if (window.onClose) CallProgramVoid(window.onClose);
    // The window's timers go with it at once: a pending one must not fire after the close.
    for (auto& timer : window.timers) Access::Of(*timer).Stop();

    AppState* app = CurrentApp();
    if (app == nullptr) return;
    const auto found = std::find_if(app->windows.begin(), app->windows.end(),
                                    [&](const auto& open) { return open.get() == &window.self; });
    // A window that closes while it is being built goes with its failed construction.
    if (found == app->windows.end()) return;
    app->closed.push_back(std::move(*found));
    app->windows.erase(found);
    app->ReapWhenIdle();

    // With no open window left on screen there is nothing to use: the loop ends, unless the
    // program has already said how.
    const bool anyShown = std::any_of(app->windows.begin(), app->windows.end(), [](const auto& w) {
        return Access::Of(*w).native->Visible();
    });
    if (!anyShown && !app->quitCode) Quit(0);
}

void CloseRequested(WindowState& window) {
    if (!window.dying) CloseWindow(window);
}

}  // namespace core

Window::Window(std::string_view fullName) {
    core::AppState& app = core::RequireApp();
    if (fullName.empty()) throw std::invalid_argument("gui: a window needs a full name");
    state_ = std::make_unique<core::WindowState>(*this, fullName);
    state_->native = app.native->NewWindow(*state_);
    core::Note(core::Noted::WindowMade);
}

Window::~Window() {
    state_.reset();
    core::Note(core::Noted::WindowDestroyed);
}

const std::string& Window::FullName() const {
    return state_->fullName;
}

void Window::Show() {
    if (!state_->closed) state_->native->Show();
}

void Window::Hide() {
    if (!state_->closed) state_->native->Hide();
}

void Window::Close() {
    core::CloseWindow(*state_);
}

bool Window::Visible() const {
    return !state_->closed && state_->native->Visible();
}

MenuBar* Window::GetMenuBar() const {
    return state_->menuBar;
}

void Window::OnKeyDown(KeyDownHandler handler) {
    state_->keyDown = std::move(handler);
}

void Window::OnMouseDown(MouseDownHandler handler) {
    state_->mouseDown = std::move(handler);
}

void Window::OnClose(ActionHandler handler) {
    state_->onClose = std::move(handler);
}

Window& Window::Open(std::unique_ptr<Window> window) {
    core::AppState& app = core::RequireApp();
    if (!window) throw std::invalid_argument("gui: no window to open");
    const std::string& name = window->FullName();
    if (FindOpenWindow(name) != nullptr)
        throw std::logic_error("gui: " + name + " is open already");
    window->Layout();
    window->CreateControls();
    // Construction may itself have opened a window of the same class, or closed this one.
    if (FindOpenWindow(name) != nullptr)
        throw std::logic_error("gui: " + name + " is open already");
    if (window->state_->closed)
        throw std::logic_error("gui: " + name + " closed while being built");
    Window& opened = *window;
    app.windows.push_back(std::move(window));
    opened.state_->UpdateTabOrder();
    if (opened.state_->visibleProp) opened.Show();
    return opened;
}

void Window::SetMenuBar(MenuBar& menuBar) {
    state_->menuBar = &menuBar;
    state_->native->SetMenuBar(menuBar);
}

void Window::ApplyProperties(const WindowProps& props) {
    state_->visibleProp = props.visible;
    state_->placement = props.placement;
    state_->native->ApplyProperties(props);
}

Control& Window::AddControl(ControlKind kind, std::string_view name) {
    switch (kind) {
        case ControlKind::TextField:
            return AddTextField(name);
        case ControlKind::Label:
            return AddLabel(name);
        case ControlKind::Canvas:
            return AddCanvas(name);
        case ControlKind::Separator:
            return AddSeparator(name);
        case ControlKind::TextArea:
            return AddTextArea(name);
    }
    throw std::invalid_argument("gui: no such kind of control");
}

TextField& Window::AddTextField(std::string_view name) {
    return MakeControl<TextField>(*state_, name, ControlKind::TextField);
}

Label& Window::AddLabel(std::string_view name) {
    return MakeControl<Label>(*state_, name, ControlKind::Label);
}

Canvas& Window::AddCanvas(std::string_view name) {
    return MakeControl<Canvas>(*state_, name, ControlKind::Canvas);
}

Separator& Window::AddSeparator(std::string_view name) {
    return MakeControl<Separator>(*state_, name, ControlKind::Separator);
}

TextArea& Window::AddTextArea(std::string_view name) {
    return MakeControl<TextArea>(*state_, name, ControlKind::TextArea);
}

Timer& Window::AddTimer(std::string_view name) {
    state_->CheckNewName(name);
    auto state = std::make_unique<core::TimerState>();
    state->name = std::string(name);
    state->window = state_.get();
    core::TimerState& t = *state;
    t.native = core::RequireApp().native->NewTimer(t);
    auto timer = std::make_unique<Timer>(std::move(state));
    t.self = timer.get();
    state_->timers.push_back(std::move(timer));
    return *state_->timers.back();
}

Control& Window::FindControl(std::string_view name) const {
    Control* control = state_->FindControl(name);
    if (control == nullptr) {
        throw std::logic_error("gui: " + state_->fullName + " has no control named " +
                               std::string(name));
    }
    return *control;
}

Timer& Window::FindTimer(std::string_view name) const {
    Timer* timer = state_->FindTimer(name);
    if (timer == nullptr) {
        throw std::logic_error("gui: " + state_->fullName + " has no timer named " +
                               std::string(name));
    }
    return *timer;
}

void Window::ThrowWrongKind(std::string_view name) {
    throw std::logic_error("gui: the control " + std::string(name) + " is of another kind");
}

Window* FindOpenWindow(std::string_view fullName) {
    core::AppState* app = core::CurrentApp();
    if (app == nullptr) return nullptr;
    for (const auto& window : app->windows) {
        if (window->FullName() == fullName) return window.get();
    }
    return nullptr;
}

}  // namespace gui
