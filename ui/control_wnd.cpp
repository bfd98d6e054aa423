#include "ui/control_wnd.h"

#include <stdexcept>

#include "gui/application.h"
#include "ui/about_wnd.h"
#include "ui/help_wnd.h"
#include "ui/menu_bar1.h"
#include "ui/pictures.h"

namespace velmora {
namespace {

constexpr gui::Color kCaptionColor = 0x00000080;  // navy, as 0x00RRGGBB

constexpr gui::WindowProps kWindowProps{
    .width = 560,
    .height = 480,
    .title = "Range Restriction",
    .hasMaximizeButton = false,
    .resizeable = false,
    .hasBackgroundColor = true,
};

constexpr gui::ControlProps Field(int left, int top, int tabIndex, int maxChars,
                                  std::string_view a11y) {
    return {.left = left,
            .top = top,
            .width = 80,
            .height = 22,
            .tabIndex = tabIndex,
            .alignment = gui::Alignment::Center,
            .maximumCharactersAllowed = maxChars,
            .accessibleName = a11y};
}

constexpr gui::ControlProps Caption(int left, int top, int height, int tabIndex,
                                    std::string_view text) {
    return {.left = left,
            .top = top,
            .width = 114,
            .height = height,
            .tabIndex = tabIndex,
            .enabled = false,
            .tabStop = false,
            .text = text,
            .alignment = gui::Alignment::Center,
            .textColor = kCaptionColor};
}

constexpr gui::ControlProps Button(int left, int height, int tabIndex, std::string_view a11y) {
    return {.left = left,
            .top = 412,
            .width = 120,
            .height = height,
            .tabIndex = tabIndex,
            .tabStop = false,
            .accessibleName = a11y};
}

struct ControlRow {
    std::string_view name;
    gui::ControlKind kind;
    gui::ControlProps props;
    gui::Picture (*backdrop)() = nullptr;  // canvases only
};

constexpr gui::ControlProps Hidden(gui::ControlProps props) {
    props.visible = false;
    return props;
}

constexpr gui::ControlProps ReadOnly(gui::ControlProps props) {
    props.readOnly = true;
    return props;
}

constexpr gui::ControlProps TabStop(gui::ControlProps props) {
    props.tabStop = true;
    return props;
}

constexpr gui::ControlProps CreditLine() {
    gui::ControlProps props =
        Caption(45, 65, 20, 0, "Range-restriction correction by the Velmora developers");
    props.width = 469;
    props.font.size = 10;
    props.enabled = true;
    props.tabStop = true;
    props.initialParent = "Canvas1";
    return props;
}

// The fourteen controls in the order they are made.
const ControlRow kControls[] = {
    {"RdFld", gui::ControlKind::TextField,
     Hidden(ReadOnly(Field(238, 298, 4, 0, "Corrected validity coefficient")))},
    {"RdText", gui::ControlKind::Label,
     Hidden(Caption(220, 323, 34, 11, "Corrected\r\nValidity Coefficient"))},
    {"StaticText1", gui::ControlKind::Label,
     Caption(70, 223, 47, 14, "Unrestricted\r\nPredictor\r\nStandard Deviation")},
    {"RxxFld", gui::ControlKind::TextField,
     Field(87, 199, 15, 8, "Unrestricted predictor standard deviation")},
    {"StaticText2", gui::ControlKind::Label,
     Caption(223, 223, 47, 16, "Obtained\r\nPredictor\r\nStandard Deviation")},
    {"RyyFld", gui::ControlKind::TextField,
     Field(238, 199, 17, 8, "Obtained predictor standard deviation")},
    {"StaticText3", gui::ControlKind::Label,
     TabStop(Caption(376, 223, 47, 18, "Obtained\r\nValidity\r\nCoefficient"))},
    {"RxyFld", gui::ControlKind::TextField,
     Field(393, 199, 19, 7, "Obtained validity coefficient")},
    {"ComputeCanvas", gui::ControlKind::Canvas, Button(20, 40, 27, "Compute"), &compute},
    {"ClearCanvas", gui::ControlKind::Canvas, Button(420, 48, 28, "Clear"), &clear},
    {"HelpCanvas", gui::ControlKind::Canvas, Button(220, 48, 29, "Help"), &info},
    {"Canvas1",
     gui::ControlKind::Canvas,
     {.left = 32,
      .top = 0,
      .width = 493,
      .height = 85,
      .tabIndex = 32,
      .tabStop = false,
      .accessibleName = "About Velmora"},
     &VelmoraTitle},
    {"StaticText4", gui::ControlKind::Label, CreditLine()},
    {"Separator1",
     gui::ControlKind::Separator,
     {.left = 32, .top = 91, .width = 493, .height = 4, .tabIndex = 33}},
};

}  // namespace

ControlWnd::ControlWnd() : gui::Window(kFullName) {
    OnClose([this] { Event_Close(); });
}

void ControlWnd::Layout() {
    SetMenuBar(MenuBar1());
    ApplyProperties(kWindowProps);
}

void ControlWnd::CreateControls() {
    CreateControls0();
}

void ControlWnd::CreateControls0() {
    for (const ControlRow& row : kControls) {
        gui::Control& control = AddControl(row.kind, row.name);
        if (row.backdrop != nullptr) static_cast<gui::Canvas&>(control).SetBackdrop(row.backdrop());
        control.ApplyProperties(row.props);
    }
    formControls_ = {.RxxFld = &Get<gui::TextField>("RxxFld"),
                     .RyyFld = &Get<gui::TextField>("RyyFld"),
                     .RxyFld = &Get<gui::TextField>("RxyFld"),
                     .RdFld = &Get<gui::TextField>("RdFld"),
                     .RdText = &Get<gui::Label>("RdText")};
    RxxFld().OnKeyDown([this](std::string_view key) { return RxxFld_KeyDown(key); });
    RyyFld().OnKeyDown([this](std::string_view key) { return RyyFld_KeyDown(key); });
    RxyFld().OnKeyDown([this](std::string_view key) { return RxyFld_KeyDown(key); });
    ComputeCanvas().OnMouseDown(
        [this](std::int64_t x, std::int64_t y) { return ComputeCanvas_MouseDown(x, y); });
    ClearCanvas().OnMouseDown(
        [this](std::int64_t x, std::int64_t y) { return ClearCanvas_MouseDown(x, y); });
    HelpCanvas().OnMouseDown(
        [this](std::int64_t x, std::int64_t y) { return HelpCanvas_MouseDown(x, y); });
    Canvas1().OnMouseDown(
        [this](std::int64_t x, std::int64_t y) { return Canvas1_MouseDown(x, y); });
}

bool ControlWnd::RxxFld_KeyDown(std::string_view key) {
    return form_.FilterKey(FormControl::RxxFld, key);
}

bool ControlWnd::RyyFld_KeyDown(std::string_view key) {
    return form_.FilterKey(FormControl::RyyFld, key);
}

bool ControlWnd::RxyFld_KeyDown(std::string_view key) {
    return form_.FilterKey(FormControl::RxyFld, key);
}

bool ControlWnd::ComputeCanvas_MouseDown(std::int64_t, std::int64_t) {
    form_.Compute();
    return false;
}

bool ControlWnd::ClearCanvas_MouseDown(std::int64_t, std::int64_t) {
    form_.Clear();
    return false;
}

bool ControlWnd::HelpCanvas_MouseDown(std::int64_t, std::int64_t) {
    helpWnd().Show();
    return false;
}

bool ControlWnd::Canvas1_MouseDown(std::int64_t, std::int64_t) {
    AboutWnd().Show();
    return false;
}

void ControlWnd::Event_Close() {
    gui::Quit(0);
}

gui::QuitMenuItem& ControlWnd::FileQuit() const {
    return dynamic_cast<gui::QuitMenuItem&>(MenuEntry("FileQuit"));
}

gui::MenuItem& ControlWnd::MenuEntry(std::string_view name) const {
    gui::MenuBar* bar = GetMenuBar();
    gui::MenuItem* entry = bar != nullptr ? bar->Find(name) : nullptr;
    if (entry == nullptr) throw std::logic_error("no menu entry named " + std::string(name));
    return *entry;
}

gui::TextField& ControlWnd::Field(FormControl control) const {
    switch (control) {
        case FormControl::RxxFld:
            return RxxFld();
        case FormControl::RyyFld:
            return RyyFld();
        case FormControl::RxyFld:
            return RxyFld();
        case FormControl::RdFld:
            return RdFld();
        case FormControl::RdText:
            break;
    }
    throw std::logic_error(std::string(ControlName(control)) + " is not a text field");
}

gui::Control& ControlWnd::FormPart(FormControl control) const {
    if (control == FormControl::RdText) return RdText();
    return Field(control);
}

std::string ControlWnd::GetText(FormControl field) {
    return Field(field).Text();
}

void ControlWnd::SetText(FormControl control, std::string_view text) {
    Field(control).SetText(text);
}

void ControlWnd::SetVisible(FormControl control, bool visible) {
    FormPart(control).SetVisible(visible);
}

void ControlWnd::SetFocus(FormControl field) {
    FormPart(field).SetFocus();
}

void ControlWnd::ShowMessage(std::string_view text) {
    gui::ShowMessageBox(text);
}

void ControlWnd::Beep() {
    gui::Beep();
}

class ControlWnd& ControlWnd() {
    return gui::Instance<class ControlWnd>();
}

}  // namespace velmora
