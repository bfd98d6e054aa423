#pragma once

// The layer's controls on Win32, one class for each native kind: EDIT for text fields and areas,
// STATIC for labels and separators, and a window class of the program's own for canvases. Only
// gui/win32/ includes this.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "gui/win32/win32_backend.h"

namespace gui::win32 {

class Win32Control : public core::NativeControl {
  public:
    // The control of its kind, with its native window made.
    static std::unique_ptr<Win32Control> Make(Win32Window& window, core::ControlState& state);
    ~Win32Control() override;
    Win32Control(const Win32Control&) = delete;
    Win32Control& operator=(const Win32Control&) = delete;

    void ApplyProperties(const ControlProps& props, core::NativeControl* parent) override;
    void SetVisible(bool visible) override;
    bool Visible() const override { return visible_; }
    void SetFocus() override;
    bool HasFocus() const override;
    std::string Text() const override { return {}; }
    void SetText(std::string_view) override {}

    HWND Hwnd() const { return hwnd_; }
    Win32Window& Window() const { return window_; }
    core::ControlState& State() const { return state_; }
    const std::string& AccessibleName() const { return accessibleName_; }
    // Whether Tab may move the focus here: a visible, enabled text field or area.
    bool CanTakeFocus() const;
    // Places the control, and gives it its font, at the window's dpi.
    void Layout();
    // WM_CTLCOLOR* for this control, sent to its parent: its text colour and background brush.
    virtual LRESULT Colors(HDC dc);
    // The layer's control behind a HWND of ours, or nullptr.
    static Win32Control* Of(HWND hwnd);

  protected:
    Win32Control(Win32Window& window, core::ControlState& state);

    // What the native window is made of.
    struct NativeClass {
        const wchar_t* name = nullptr;
        DWORD style = 0;
        DWORD exStyle = 0;
    };
    virtual NativeClass Class() const = 0;
    // Makes the native window, also anew for a property that Windows fixes at creation.
    void Create();
    // Right after the native window is made.
    virtual void Created() {}
    // Whether the new properties differ from those before in what Windows fixes at creation.
    virtual bool FixedAtCreation(const ControlProps&) const { return false; }
    // The kind's own entries of the table (its text among them), once the control is placed.
    virtual void ApplyOwn(const ControlProps&) {}
    // Gives it its font at that dpi, for a kind that shows text.
    virtual void ApplyFont(UINT) {}
    HBRUSH BackgroundBrush() const;
    // A message to a subclassed system control (EDIT, STATIC) while its window is not dying.
    virtual LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam);
    // As such a control is destroyed, also while its window dies.
    virtual void Destroying() {}
    // System controls are subclassed: every message passes the control first.
    void Subclass();
    // The native window is going (WM_NCDESTROY): nothing of it is reached any more.
    void Detach(HWND hwnd);

    Win32Window& window_;
    core::ControlState& state_;
    HWND hwnd_ = nullptr;
    Win32Control* parent_ = nullptr;  // the initial parent, or nullptr for the window
    ControlProps props_{};

  private:
    static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR id, DWORD_PTR self);

    std::string accessibleName_;
    std::string fontName_;
    bool visible_ = true;
};

// A text field (one line, ES_AUTOHSCROLL) or a text area (multi-line, wrapping unless it scrolls
// sideways): an EDIT control whose keys reach the layer's key handling first and whose text from
// elsewhere goes through the paste rule.
class EditControl final : public Win32Control {
  public:
    EditControl(Win32Window& window, core::ControlState& state);
    ~EditControl() override;

    std::string Text() const override;
    void SetText(std::string_view text) override;
    core::EditState Editing() const override;
    void Edit(StandardCommand command) override;
    void ReplaceSelection(std::string_view text) override;
    void Select(std::size_t start, std::size_t length) override;
    LRESULT Colors(HDC dc) override;

    // A text field's OLE drop target, registered once OLE runs; nullptr for an area.
    IDropTarget* DropTarget() const { return dropTarget_; }

  private:
    NativeClass Class() const override;
    void Created() override;
    bool FixedAtCreation(const ControlProps& before) const override;
    void ApplyOwn(const ControlProps& props) override;
    void ApplyFont(UINT dpi) override;
    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Destroying() override;

    bool IsField() const { return state_.kind == ControlKind::TextField; }
    LRESULT KeyPressed(UINT message, WPARAM virtualKey, LPARAM flags);
    LRESULT CharacterArrived(WPARAM unit, LPARAM flags);
    // Tab and Shift+Tab move the focus unless the area takes tabs.
    bool MovesFocus(const core::KeyEvent& key);
    void RegisterDropTarget();

    wchar_t highSurrogate_ = 0;
    IDropTarget* dropTarget_ = nullptr;
};

// A caption: a STATIC control drawn in its colour whatever its Enabled says, over a picture with
// only its text.
class LabelControl final : public Win32Control {
  public:
    LabelControl(Win32Window& window, core::ControlState& state);
    std::string Text() const override;
    void SetText(std::string_view text) override;
    LRESULT Colors(HDC dc) override;

  private:
    NativeClass Class() const override;
    void Created() override { Subclass(); }
    void ApplyOwn(const ControlProps& props) override;
    void ApplyFont(UINT dpi) override;
    // Without a colour of its own over a picture it draws only its text.
    bool Transparent() const;
    // The parent's own repaint beneath it, when it draws no background.
    void RedrawBeneath();
};

// Windows' etched line.
class SeparatorControl final : public Win32Control {
  public:
    SeparatorControl(Win32Window& window, core::ControlState& state);

  private:
    NativeClass Class() const override;
    void Created() override { Subclass(); }
};

// A picture, or a picture-button with a press handler: a window of the program's own class that
// draws its backdrop decoded at the size it is shown at, and keeps only that one image.
class CanvasControl final : public Win32Control {
  public:
    CanvasControl(Win32Window& window, core::ControlState& state);
    ~CanvasControl() override;

    void BackdropChanged() override;
    // The backdrop as decoded for drawing (0 x 0 without one or before it is drawn).
    Size DecodedSize() const;

    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  private:
    NativeClass Class() const override;
    void ApplyOwn(const ControlProps& props) override;
    LRESULT CanvasMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void Paint(HDC dc);
    void Decode();
    void Pressed(int x, int y, MouseButton button);

    // The backdrop decoded at the size it is shown at (DecodeSize), and what it was decoded from.
    HBITMAP decoded_ = nullptr;
    void* decodedBits_ = nullptr;
    const core::PictureData* decodedFrom_ = nullptr;
    Size decodedSize_{};
};

}  // namespace gui::win32
