// Windows as elements of the page: the one with a menu bar is the page's content below its menu
// bar; the others float above it with a title bar that moves them and a button that closes them.

#include <emscripten.h>

#include <algorithm>
#include <string>

#include "gui/web/web_backend.h"

namespace gui::web {

namespace {

// The menu tree for the library, one entry a line: depth, index (items only, -1 for a menu),
// text with its access key's ampersand, shortcut.
void Describe(const MenuItem& menu, int depth, std::vector<const MenuItem*>& entries,
              std::string& lines) {
    for (std::size_t i = 0; i < menu.Count(); ++i) {
        const MenuItem& entry = menu.Item(i);
        // A hidden entry is left out together with everything under it, since the recursion is
        // never reached.
        if (!entry.Visible()) continue;
        int index = -1;
        // Only a childless entry below the bar gets an index, which is its place in entries and
        // what Entry() later takes back. A bar with File (Open, Save) and Help (About) gives depth
        // and index 0 -1, 1 0, 1 1, 0 -1, 1 2.
        if (entry.Count() == 0 && depth > 0) {
            index = static_cast<int>(entries.size());
            entries.push_back(&entry);
        }
        lines += std::to_string(depth) + "\t" + std::to_string(index) + "\t" + entry.Text() + "\t" +
                 entry.CommandKey() + "\n";
        if (entry.Count() > 0) Describe(entry, depth + 1, entries, lines);
    }
}

}  // namespace

// The page gets the address of the state; the exported functions at the end of the file take such
// a pointer to find their window.
WebWindow::WebWindow(core::WindowState& windowState)
    : state(windowState), id(web_new_window(&windowState, 0, 0)) {}

WebWindow::~WebWindow() {
    web_window_remove(id);
}

void WebWindow::ApplyProperties(const WindowProps& props) {
    // Kept for the first Show, which is the one place that reads it.
    placement_ = props.placement;
    const std::string_view name = props.accessibleName.empty() ? props.title : props.accessibleName;
    web_window_props(id, props.title.data(), props.title.size(), props.width, props.height,
                     props.hasBackgroundColor ? 1 : 0, props.backgroundColor,
                     props.hasCloseButton ? 1 : 0, name.data(), name.size());
}

void WebWindow::SetMenuBar(const MenuBar& menuBar) {
    // The entries are pointers into the menu bar's own items, so those must stay in place until
    // the next SetMenuBar. Clearing first restarts the indexes at 0, in step with the lines sent.
    entries_.clear();
    std::string lines;
    Describe(menuBar, 0, entries_, lines);
    web_window_menu(id, lines.data(), lines.size());
}

void WebWindow::UpdateMenuState() {
    if (state.dying) return;
    // Position i is the index that Describe wrote for the same item, so both sides agree without
    // sending names.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        web_window_entry_enabled(id, static_cast<int>(i),
                                 core::EntryEnabled(state, *entries_[i]) ? 1 : 0);
    }
}

// The index comes from the page. One out of range, such as the -1 of a menu, gives null, and
// web_menu_choose then does nothing.
const MenuItem* WebWindow::Entry(int index) const {
    if (index < 0 || index >= static_cast<int>(entries_.size())) return nullptr;
    return entries_[static_cast<std::size_t>(index)];
}

void WebWindow::Show() {
    // Placed on the first showing only: shown_ stays set through Hide and Conceal, so a window
    // shown again is not moved.
    if (!shown_) {
        web_window_place(id, placement_ == Placement::Staggered ? core::StaggerOffset(state) : -1);
        shown_ = true;
    }
    for (const auto& control : state.controls) NativeOf(*control).UpdateRole();
    web_window_show(id, 1);
    // As on the desktop, a window shown without a focus of its own gives it to the first control
    // of its Tab chain.
    if (focus == nullptr) focus = NextInChain(nullptr, false);
    // The focus last recorded by web_focus_changed is given back when the window is shown again.
    if (focus != nullptr) focus->SetFocus();
}

void WebWindow::Hide() {
    web_window_show(id, 0);
}

bool WebWindow::Visible() const {
    return web_window_visible(id) != 0;
}

void WebWindow::Conceal() {
    web_window_show(id, 0);
}

std::unique_ptr<core::NativeControl> WebWindow::CreateControl(core::ControlState& control) {
    // The page's element comes first, because its id is what the WebControl is built with and what
    // ControlOf searches for.
    const int controlId = web_new_control(id, &control, static_cast<int>(control.kind));
    return std::make_unique<WebControl>(control, controlId);
}

void WebWindow::SetTabOrder(const std::vector<core::NativeControl*>& chain) {
    chain_.clear();
    for (core::NativeControl* control : chain) chain_.push_back(static_cast<WebControl*>(control));
}

WebControl* WebWindow::NextInChain(const WebControl* from, bool back) const {
    // Hidden controls stay in the chain and are passed over, as on the desktop.
    std::vector<WebControl*> shown;
    for (WebControl* control : chain_) {
        // The starting control is kept even when hidden, so that its position is still found and
        // the step goes on from there.
        if (control == from || control->Visible()) shown.push_back(control);
    }
    if (shown.empty()) return nullptr;
    auto at = std::find(shown.begin(), shown.end(), from);
    // Without a starting point in the chain, the walk enters at its first control, or at its last
    // when going back.
    if (at == shown.end()) return back ? shown.back() : shown.front();
    const auto n = static_cast<std::ptrdiff_t>(shown.size());
    const std::ptrdiff_t i = at - shown.begin();
    // Wraps at both ends. With three shown, back from 0 gives (0 + 2) % 3 = 2, and forward from 2
    // gives (2 + 1) % 3 = 0. Adding n - 1 instead of subtracting 1 keeps the remainder from being
    // negative.
    WebControl* next = shown[static_cast<std::size_t>((i + (back ? n - 1 : 1)) % n)];
    // A lone control would step to itself, which counts as having nowhere to go.
    return next == from ? nullptr : next;
}

WebControl* WebWindow::ControlOf(int controlId) const {
    for (const auto& control : state.controls) {
        auto& native = NativeOf(*control);
        if (native.id == controlId) return &native;
    }
    return nullptr;
}

Control* WebWindow::FocusControl() const {
    return focus != nullptr ? focus->state.self : nullptr;
}

bool WebWindow::OpenMenuBar() {
    return web_window_open_menu_bar(id) != 0;
}

}  // namespace gui::web

extern "C" {

EMSCRIPTEN_KEEPALIVE void web_menu_opening(gui::core::WindowState* window) {
    gui::web::NativeOf(window->self).UpdateMenuState();
}

EMSCRIPTEN_KEEPALIVE void web_menu_choose(gui::core::WindowState* window, int index) {
    if (const gui::MenuItem* entry = gui::web::NativeOf(window->self).Entry(index)) {
        gui::core::ChooseEntry(*window, *entry);
    }
}

EMSCRIPTEN_KEEPALIVE void web_close_requested(gui::core::WindowState* window) {
    gui::core::CloseRequested(*window);
}

EMSCRIPTEN_KEEPALIVE int web_window_pressed(gui::core::WindowState* window, int x, int y,
                                            int button) {
    return gui::core::WindowPressed(*window, x, y, static_cast<gui::MouseButton>(button)) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void web_focus_changed(gui::core::WindowState* window, int control) {
    gui::web::WebWindow& native = gui::web::NativeOf(window->self);
    // An id that matches no control leaves the earlier focus recorded, for the next Show to
    // restore.
    if (gui::web::WebControl* focused = native.ControlOf(control)) native.focus = focused;
}

EMSCRIPTEN_KEEPALIVE int web_next_in_chain(gui::core::WindowState* window, int from, int back) {
    gui::web::WebWindow& native = gui::web::NativeOf(window->self);
    const gui::web::WebControl* next = native.NextInChain(native.ControlOf(from), back != 0);
    // The page reads 0 as no other control to go to.
    return next != nullptr ? next->id : 0;
}

}  // extern "C"
