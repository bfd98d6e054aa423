#pragma once

// The browser backend's own types: windows, controls and timers are elements of the page, made and
// changed through the backend's small JavaScript library (page/). Only gui/web/ includes this.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/core/state.h"

// The library's functions, as WebAssembly imports. Elements are known by the numbers the library
// hands out; texts cross as UTF-8 pointer and length.
extern "C" {
int web_new_window(void* window, int kind, int hasMenuBar);
void web_window_props(int id, const char* title, std::size_t titleLength, int width, int height,
                      int hasBackground, std::uint32_t background, int hasClose, const char* name,
                      std::size_t nameLength);
// Places a floating window: centred (offset -1) or that far from the page's top-left corner.
void web_window_place(int id, int offset);
void web_window_menu(int id, const char* lines, std::size_t length);
void web_window_entry_enabled(int id, int entry, int enabled);
void web_window_show(int id, int show);
int web_window_visible(int id);
void web_window_remove(int id);
int web_window_open_menu_bar(int id);
int web_new_control(int window, void* control, int kind);
void web_control_geometry(int id, int left, int top, int width, int height);
void web_control_style(int id, const char* font, std::size_t fontLength, double size, int bold,
                       int italic, int underline, int alignment, std::uint32_t color,
                       int hasBackground, std::uint32_t background, int border);
void web_control_field(int id, int readOnly, int maxLength, int tabStop, int wrap, int vertical);
void web_control_name(int id, const char* name, std::size_t length, int role);
void web_control_show(int id, int visible);
int web_control_visible(int id);
void web_control_focus(int id);
int web_control_text(int id, char* buffer, int size);
void web_control_set_text(int id, const char* text, std::size_t length);
void web_control_editing(int id, int* state);
void web_control_edit(int id, int command);
void web_control_replace(int id, const char* text, std::size_t length);
void web_control_select(int id, int start, int length);
void web_control_clear_undo(int id);
void web_canvas_draw(int id, const unsigned char* png, std::size_t length, int scaled, int width,
                     int height);
double web_scale();
void web_timer_start(int id, int milliseconds, int repeating);
void web_timer_stop(int id);
void web_post(int task);
void web_beep();
int web_show_box(int icon, const char* title, std::size_t titleLength, const char* text,
                 std::size_t textLength);
int web_box_open(int box);
void web_wait_box(int box);  // sleeps (Asyncify) until the box is dismissed
int web_sleeping();
int web_clipboard(char* buffer, int size);  // -1: unknown
void web_set_clipboard(const char* text, std::size_t length);
void web_paste_later(int control);
void web_end(int code);
int web_holds_pictures();
// Copies the held picture when it fits in size bytes; gives its full length, -1 for none.
int web_held_picture(const char* name, std::size_t nameLength, unsigned char* buffer, int size);
}

namespace gui::web {

// A text from the library: it writes at most size bytes and gives the text's full length.
template <class F>
std::string TextFrom(F read) {
    std::string text(64, '\0');
    int length = read(text.data(), static_cast<int>(text.size()));
    if (length > static_cast<int>(text.size())) {
        text.resize(static_cast<std::size_t>(length));
        length = read(text.data(), length);
    }
    text.resize(static_cast<std::size_t>(std::max(length, 0)));
    return text;
}

class WebApp final : public core::NativeApp {
  public:
    int RunLoop(const std::function<void()>& started) override;
    void ExitLoop(int code) override;
    void Post(std::function<void()> task) override;
    void Beep() override;
    void ShowMessageBox(BoxIcon icon, std::string_view title, std::string_view text) override;
    std::optional<std::string> ClipboardText() override;
    bool ClipboardKnown() override;
    void PasteLater(core::ControlState& field) override;
    std::string ProgramPath() const override;
    bool HoldsPictures() const override;
    std::optional<std::vector<unsigned char>> HeldPicture(std::string_view fileName) override;
    std::unique_ptr<core::NativeWindow> NewWindow(core::WindowState& window) override;
    std::unique_ptr<core::NativeTimer> NewTimer(core::TimerState& timer) override;

    void RunTask(int id);

  private:
    std::map<int, std::function<void()>> tasks_;
    int nextTask_ = 1;
    std::optional<int> exitCode_;
    int loops_ = 0;
};

WebApp& App();

// The test driver's hooks: nested event loops (a test runs the program's loop inside its own, as
// it sleeps), and every message box as it opens.
void AllowNestedLoops();
void OnBoxOpened(
    std::function<void(int box, BoxIcon, std::string_view title, std::string_view text)> hook);

class WebControl final : public core::NativeControl {
  public:
    WebControl(core::ControlState& state, int id);
    ~WebControl() override;

    void ApplyProperties(const ControlProps& props, core::NativeControl* parent) override;
    void SetVisible(bool visible) override;
    bool Visible() const override;
    void SetFocus() override;
    bool HasFocus() const override;
    std::string Text() const override;
    void SetText(std::string_view text) override;
    void BackdropChanged() override;
    core::EditState Editing() const override;
    void Edit(StandardCommand command) override;
    void ReplaceSelection(std::string_view text) override;
    void Select(std::size_t start, std::size_t length) override;

    // The role assistive technology is told, by what the control now does (a canvas is a push
    // button once it has a press handler, which is bound after its properties).
    void UpdateRole();
    // Decodes and draws the backdrop at the canvas's device pixels, when these changed.
    void Draw();
    Size Decoded() const { return decoded_; }

    core::ControlState& state;
    const int id;

  private:
    std::string accessibleName_;
    Size decoded_;
    std::shared_ptr<const core::PictureData> drawnFrom_;
};

class WebWindow final : public core::NativeWindow {
  public:
    explicit WebWindow(core::WindowState& state);
    ~WebWindow() override;

    void ApplyProperties(const WindowProps& props) override;
    void SetMenuBar(const MenuBar& menuBar) override;
    void Show() override;
    void Hide() override;
    bool Visible() const override;
    void Conceal() override;
    std::unique_ptr<core::NativeControl> CreateControl(core::ControlState& control) override;
    void SetTabOrder(const std::vector<core::NativeControl*>& chain) override;
    Control* FocusControl() const override;
    bool OpenMenuBar() override;

    // Enables every entry by the layer's rules; called as a menu opens.
    void UpdateMenuState();
    const MenuItem* Entry(int index) const;
    WebControl* ControlOf(int id) const;
    // The next control of the Tab chain after that one (backwards with back), or nullptr.
    WebControl* NextInChain(const WebControl* from, bool back) const;

    core::WindowState& state;
    const int id;
    WebControl* focus = nullptr;  // the control that had the window's focus last

  private:
    std::vector<const MenuItem*> entries_;
    std::vector<WebControl*> chain_;
    Placement placement_ = Placement::Centered;
    bool shown_ = false;
};

class WebTimer final : public core::NativeTimer {
  public:
    explicit WebTimer(core::TimerState& state);
    ~WebTimer() override;
    void Start(int milliseconds, bool repeating) override;
    void Stop() override;
    bool Active() const override { return active_; }
    void Expired();

  private:
    core::TimerState& state_;
    int id_;
    bool active_ = false;
    bool repeating_ = false;
};

WebControl& NativeOf(const Control& control);
WebWindow& NativeOf(const Window& window);

}  // namespace gui::web
