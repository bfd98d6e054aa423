#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/entry_form.h"
#include "engine/form_view.h"
#include "gui/window.h"

namespace velmora {

// The main window: the entry form with its captions, the title picture with the credit line,
// and the compute, help and clear picture-buttons.
class ControlWnd final : public gui::Window, private FormView {
  public:
    static constexpr std::string_view kFullName = "ControlWnd.ControlWnd";

    ControlWnd();

    gui::TextField& RdFld() const;
    gui::Label& RdText() const;
    gui::Label& StaticText1() const;
    gui::TextField& RxxFld() const;
    gui::Label& StaticText2() const;
    gui::TextField& RyyFld() const;
    gui::Label& StaticText3() const;
    gui::TextField& RxyFld() const;
    gui::Canvas& ComputeCanvas() const;
    gui::Canvas& ClearCanvas() const;
    gui::Canvas& HelpCanvas() const;
    gui::Canvas& Canvas1() const;
    gui::Label& StaticText4() const;
    gui::Separator& Separator1() const;

    gui::MenuItem& EditMenu() const;
    gui::MenuItem& EditSelectAll() const;
    gui::MenuItem& UntitledMenu0() const;
    gui::MenuItem& EditClear() const;
    gui::MenuItem& EditPaste() const;
    gui::MenuItem& EditCopy() const;
    gui::MenuItem& EditCut() const;
    gui::MenuItem& UntitledMenu1() const;
    gui::MenuItem& EditUndo() const;
    gui::MenuItem& FileMenu() const;
    gui::QuitMenuItem& FileQuit() const;

  protected:
    void Layout() override;
    void CreateControls() override;

  private:
    void CreateControls0();

    bool RxxFld_KeyDown(std::string_view key);
    bool RyyFld_KeyDown(std::string_view key);
    bool RxyFld_KeyDown(std::string_view key);
    bool ComputeCanvas_MouseDown(std::int64_t x, std::int64_t y);
    bool ClearCanvas_MouseDown(std::int64_t x, std::int64_t y);
    bool HelpCanvas_MouseDown(std::int64_t x, std::int64_t y);
    bool Canvas1_MouseDown(std::int64_t x, std::int64_t y);
    void Event_Close();

    gui::MenuItem& MenuEntry(std::string_view name) const;
    gui::Control& FormControlOf(FormControl control) const;

    std::string GetText(FormControl field) override;
    void SetText(FormControl control, std::string_view text) override;
    void SetVisible(FormControl control, bool visible) override;
    void SetFocus(FormControl field) override;
    void ShowMessage(std::string_view text) override;
    void Beep() override;

    std::optional<EntryForm> form_;
};

// The open main window, or a new one, built and shown.
class ControlWnd& ControlWnd();

}  // namespace velmora
