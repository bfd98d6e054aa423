#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/entry_form.h"
#include "engine/form_control.h"
#include "engine/form_view.h"
#include "gui/window.h"

namespace velmora {

// The main window: the entry form with its captions, the title picture with the credit line,
// and the compute, help and clear picture-buttons.
class ControlWnd final : public gui::Window, private FormView {
  public:
    static constexpr std::string_view kFullName = "ControlWnd.ControlWnd";

    ControlWnd();

    gui::TextField& RdFld() const { return *formControls_.RdFld; }
    gui::Label& RdText() const { return *formControls_.RdText; }
    gui::Label& StaticText1() const { return Get<gui::Label>("StaticText1"); }
    gui::TextField& RxxFld() const { return *formControls_.RxxFld; }
    gui::Label& StaticText2() const { return Get<gui::Label>("StaticText2"); }
    gui::TextField& RyyFld() const { return *formControls_.RyyFld; }
    gui::Label& StaticText3() const { return Get<gui::Label>("StaticText3"); }
    gui::TextField& RxyFld() const { return *formControls_.RxyFld; }
    gui::Canvas& ComputeCanvas() const { return Get<gui::Canvas>("ComputeCanvas"); }
    gui::Canvas& ClearCanvas() const { return Get<gui::Canvas>("ClearCanvas"); }
    gui::Canvas& HelpCanvas() const { return Get<gui::Canvas>("HelpCanvas"); }
    gui::Canvas& Canvas1() const { return Get<gui::Canvas>("Canvas1"); }
    gui::Label& StaticText4() const { return Get<gui::Label>("StaticText4"); }
    gui::Separator& Separator1() const { return Get<gui::Separator>("Separator1"); }

    gui::MenuItem& EditMenu() const { return MenuEntry("EditMenu"); }
    gui::MenuItem& EditSelectAll() const { return MenuEntry("EditSelectAll"); }
    gui::MenuItem& UntitledMenu0() const { return MenuEntry("UntitledMenu0"); }
    gui::MenuItem& EditClear() const { return MenuEntry("EditClear"); }
    gui::MenuItem& EditPaste() const { return MenuEntry("EditPaste"); }
    gui::MenuItem& EditCopy() const { return MenuEntry("EditCopy"); }
    gui::MenuItem& EditCut() const { return MenuEntry("EditCut"); }
    gui::MenuItem& UntitledMenu1() const { return MenuEntry("UntitledMenu1"); }
    gui::MenuItem& EditUndo() const { return MenuEntry("EditUndo"); }
    gui::MenuItem& FileMenu() const { return MenuEntry("FileMenu"); }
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
    gui::TextField& Field(FormControl control) const;  // a text field of the form
    gui::Control& FormPart(FormControl control) const;

    // The entry form's controls, held once they are made.
    struct FormControls {
        gui::TextField* RxxFld = nullptr;
        gui::TextField* RyyFld = nullptr;
        gui::TextField* RxyFld = nullptr;
        gui::TextField* RdFld = nullptr;
        gui::Label* RdText = nullptr;
    };
    FormControls formControls_;

    std::string GetText(FormControl field) override;
    void SetText(FormControl control, std::string_view text) override;
    void SetVisible(FormControl control, bool visible) override;
    void SetFocus(FormControl field) override;
    void ShowMessage(std::string_view text) override;
    void Beep() override;

    EntryForm form_{*this};
};

// The open main window, or a new one, built and shown.
class ControlWnd& ControlWnd();

}  // namespace velmora
