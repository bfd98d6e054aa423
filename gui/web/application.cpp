// The application on the page: the browser's own event loop, posted tasks and timers as the page's
// time-outs, the message box as a modal dialog of the page, the beep as a short tone.

#include <emscripten.h>

#include <string>

#include "gui/web/web_backend.h"

namespace gui {

namespace core {

std::unique_ptr<NativeApp> CreateNativeApp(int&, char**, bool) {
    return std::make_unique<web::WebApp>();
}

}  // namespace core

namespace web {

namespace {

// Where a test program finds the pictures preloaded into its file system, as the program's
// folders expect them beside it. The site's page holds its pictures instead (HeldPicture).
constexpr std::string_view kProgramPath = "/velmora/bin/velmora";

bool& NestedLoops() {
    static bool allowed = false;
    return allowed;
}

std::function<void(int, BoxIcon, std::string_view, std::string_view)>& BoxHook() {
    static std::function<void(int, BoxIcon, std::string_view, std::string_view)> hook;
    return hook;
}

}  // namespace

WebApp& App() {
    return static_cast<WebApp&>(*core::RequireApp().native);
}

void AllowNestedLoops() {
    NestedLoops() = true;
}

void OnBoxOpened(std::function<void(int, BoxIcon, std::string_view, std::string_view)> hook) {
    BoxHook() = std::move(hook);
}

int WebApp::RunLoop(const std::function<void()>& started) {
    exitCode_.reset();
    Post(started);
    if (!NestedLoops()) {
        // The page's own loop runs the program from here on: main's frames are dropped, never
        // unwound, so everything it made lives on, and Quit ends the page instead (web_end).
        emscripten_exit_with_live_runtime();
    }
    // A test's loop inside its own: the page runs while the test sleeps.
    ++loops_;
    while (!exitCode_) emscripten_sleep(4);
    --loops_;
    const int code = *exitCode_;
    exitCode_.reset();
    return code;
}

void WebApp::ExitLoop(int code) {
    if (loops_ > 0) {
        exitCode_ = code;
        return;
    }
    web_end(code);
}

void WebApp::Post(std::function<void()> task) {
    const int id = nextTask_++;
    tasks_.emplace(id, std::move(task));
    web_post(id);
}

void WebApp::RunTask(int id) {
    const auto found = tasks_.find(id);
    if (found == tasks_.end()) return;
    const std::function<void()> task = std::move(found->second);
    tasks_.erase(found);
    if (task) task();
}

void WebApp::Beep() {
    web_beep();
}

void WebApp::ShowMessageBox(BoxIcon icon, std::string_view title, std::string_view text) {
    const int box = web_show_box(icon == BoxIcon::Error ? 1 : 0, title.data(), title.size(),
                                 text.data(), text.size());
    if (BoxHook()) BoxHook()(box, icon, title, text);
    // Only one wait may be in flight: a box asked for while another waits is shown without
    // waiting, and so is one that a test's sleeping loop would have to wait for.
    if (!web_box_open(box) || web_sleeping()) return;
    web_wait_box(box);
}

std::optional<std::string> WebApp::ClipboardText() {
    if (!ClipboardKnown()) return std::nullopt;
    std::string text = TextFrom([](char* buffer, int size) { return web_clipboard(buffer, size); });
    if (text.empty()) return std::nullopt;
    return text;
}

bool WebApp::ClipboardKnown() {
    return web_clipboard(nullptr, 0) >= 0;
}

void WebApp::PasteLater(core::ControlState& field) {
    web_paste_later(static_cast<WebControl&>(*field.native).id);
}

std::string WebApp::ProgramPath() const {
    return std::string(kProgramPath);
}

bool WebApp::HoldsPictures() const {
    return web_holds_pictures() != 0;
}

std::optional<std::vector<unsigned char>> WebApp::HeldPicture(std::string_view fileName) {
    const int length = web_held_picture(fileName.data(), fileName.size(), nullptr, 0);
    if (length < 0) return std::nullopt;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(length));
    web_held_picture(fileName.data(), fileName.size(), bytes.data(), length);
    return bytes;
}

std::unique_ptr<core::NativeWindow> WebApp::NewWindow(core::WindowState& window) {
    return std::make_unique<WebWindow>(window);
}

std::unique_ptr<core::NativeTimer> WebApp::NewTimer(core::TimerState& timer) {
    return std::make_unique<WebTimer>(timer);
}

namespace {

int& NextTimerId() {
    static int next = 1;
    return next;
}

std::map<int, WebTimer*>& Timers() {
    static std::map<int, WebTimer*> timers;
    return timers;
}

}  // namespace

WebTimer::WebTimer(core::TimerState& state) : state_(state), id_(NextTimerId()++) {
    Timers()[id_] = this;
}

WebTimer::~WebTimer() {
    web_timer_stop(id_);
    Timers().erase(id_);
}

void WebTimer::Start(int milliseconds, bool repeating) {
    web_timer_start(id_, milliseconds, repeating ? 1 : 0);
    active_ = true;
    repeating_ = repeating;
}

void WebTimer::Stop() {
    web_timer_stop(id_);
    active_ = false;
}

void WebTimer::Expired() {
    if (!active_) return;
    if (!repeating_) active_ = false;
    core::TimerExpired(state_);
}

WebControl& NativeOf(const Control& control) {
    return static_cast<WebControl&>(*core::Access::Of(control).native);
}

WebWindow& NativeOf(const Window& window) {
    return static_cast<WebWindow&>(*core::Access::Of(window).native);
}

}  // namespace web

}  // namespace gui

extern "C" {

EMSCRIPTEN_KEEPALIVE void web_run_task(int id) {
    gui::web::App().RunTask(id);
}

EMSCRIPTEN_KEEPALIVE void web_timer_expired(int id) {
    const auto& timers = gui::web::Timers();
    const auto found = timers.find(id);
    if (found != timers.end()) found->second->Expired();
}

}  // extern "C"
