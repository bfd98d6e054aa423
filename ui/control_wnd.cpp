#include "ui/control_wnd.h"

#include <stdexcept>

#include "app/about_wnd.h"
#include "app/help_wnd.h"
#include "app/pictures.h"
#include "gui/application.h"
#include "ui/menu_bar1.h"

namespace velmora {
namespace {

constexpr gui::Color kCaptionColor = 0x00000080;  // navy, as 0x00RRGGBB

constexpr gui::WindowProps kWindowProps{
    .width = 560,
    .height = 480,
    .minimumWidth = 64,
    .minimumHeight = 64,
    .maximumWidth = 32000,
    .maximumHeight = 32000,
    .type = 0,
    .title = "Range Restriction",
    .hasCloseButton = true,
    .hasMaximizeButton = false,
    .hasMinimizeButton = true,
    .hasFullScreenButton = false,
    .resizeable = false,
    .composite = true,
    .macProcId = 0,
    .fullScreen = false,
    .defaultLocation = 0,
    .visible = true,
    .hasBackgroundColor = true,
    .backgroundColor = gui::kWhite,
    .menuBarVisible = true,
    .liveResize = false,
};

// What a control's event is bound to; the loop that builds the controls dispatches on it.
enum class Binding { None, RxxKey, RyyKey, RxyKey, Compute, Clear, Help, About };

struct ControlRow {
    std::string_view name;
    gui::ControlKind kind;
    gui::Picture (*backdrop)();  // canvases only
    Binding binding;
    gui::ControlProps props;
};

constexpr gui::ControlProps TextFieldProps(int left, int top, int width, int height, bool visible,
                                           int tabIndex, int maxChars, std::string_view a11y) {
    return {.left = left,
            .top = top,
            .width = width,
            .height = height,
            .visible = visible,
            .tabIndex = tabIndex,
            .enabled = true,
            .tabStop = true,
            .font = {.name = "System", .size = 12},
            .alignment = gui::Alignment::Center,
            .textColor = gui::kBlack,
            .hasBackgroundColor = true,
            .backgroundColor = gui::kWhite,
            .hasBorder = true,
            .readOnly = false,
            .maximumCharactersAllowed = maxChars,
            .allowTabs = false,
            .accessibleName = a11y};
}

constexpr gui::ControlProps LabelProps(int left, int top, int width, int height, bool visible,
                                       int tabIndex, std::string_view text) {
    return {.left = left,
            .top = top,
            .width = width,
            .height = height,
            .visible = visible,
            .tabIndex = tabIndex,
            .enabled = false,
            .tabStop = false,
            .text = text,
            .font = {.name = "System", .size = 12},
            .alignment = gui::Alignment::Center,
            .textColor = kCaptionColor,
            .hasBorder = false,
            .multiline = true};
}

constexpr gui::ControlProps CanvasProps(int left, int top, int width, int height, int tabIndex,
                                        std::string_view a11y) {
    return {.left = left,
            .top = top,
            .width = width,
            .height = height,
            .tabIndex = tabIndex,
            .enabled = true,
            .tabStop = false,
            .hasBorder = false,
            .allowTabs = false,
            .accessibleName = a11y};
}

constexpr gui::ControlProps ReadOnly(gui::ControlProps props) {
    props.readOnly = true;
    return props;
}

constexpr gui::ControlProps CreditLineProps() {
    gui::ControlProps props = LabelProps(45, 65, 469, 20, true, 0,
                                         "Range-restriction correction by the Velmora developers");
    props.font.size = 10;
    props.multiline = false;
    props.enabled = true;
    props.tabStop = true;
    props.initialParent = "Canvas1";
    return props;
}

const ControlRow kControls[] = {
    {"RdFld", gui::ControlKind::TextField, nullptr, Binding::None,
     ReadOnly(TextFieldProps(238, 298, 80, 22, false, 4, 0, "Corrected validity coefficient"))},
    {"RdText", gui::ControlKind::Label, nullptr, Binding::None,
     LabelProps(220, 323, 114, 34, false, 11, "Corrected\r\nValidity Coefficient")},
    {"StaticText1", gui::ControlKind::Label, nullptr, Binding::None,
     LabelProps(70, 223, 114, 47, true, 14, "Unrestricted\r\nPredictor\r\nStandard Deviation")},
    {"RxxFld", gui::ControlKind::TextField, nullptr, Binding::RxxKey,
     TextFieldProps(87, 199, 80, 22, true, 15, 8, "Unrestricted predictor standard deviation")},
    {"StaticText2", gui::ControlKind::Label, nullptr, Binding::None,
     LabelProps(223, 223, 114, 47, true, 16, "Obtained\r\nPredictor\r\nStandard Deviation")},
    {"RyyFld", gui::ControlKind::TextField, nullptr, Binding::RyyKey,
     TextFieldProps(238, 199, 80, 22, true, 17, 8, "Obtained predictor standard deviation")},
    {"StaticText3", gui::ControlKind::Label, nullptr, Binding::None,
     [] {
         gui::ControlProps props =
             LabelProps(376, 223, 114, 47, true, 18, "Obtained\r\nValidity\r\nCoefficient");
         props.tabStop = true;
         return props;
     }()},
    {"RxyFld", gui::ControlKind::TextField, nullptr, Binding::RxyKey,
     TextFieldProps(393, 199, 80, 22, true, 19, 7, "Obtained validity coefficient")},
    {"ComputeCanvas", gui::ControlKind::Canvas, &compute, Binding::Compute,
     CanvasProps(20, 412, 120, 40, 27, "Compute")},
    {"ClearCanvas", gui::ControlKind::Canvas, &clear, Binding::Clear,
     CanvasProps(420, 412, 120, 48, 28, "Clear")},
    {"HelpCanvas", gui::ControlKind::Canvas, &info, Binding::Help,
     CanvasProps(220, 412, 120, 48, 29, "Help")},
    {"Canvas1", gui::ControlKind::Canvas, &VelmoraTitle, Binding::About,
     CanvasProps(32, 0, 493, 85, 32, "About Velmora")},
    {"StaticText4", gui::ControlKind::Label, nullptr, Binding::None, CreditLineProps()},
    {"Separator1",
     gui::ControlKind::Separator,
     nullptr,
     Binding::None,
     {.left = 32, .top = 91, .width = 493, .height = 4, .tabIndex = 33, .tabStop = true}},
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
    form_.emplace(static_cast<FormView&>(*this));
}

void ControlWnd::CreateControls0() {
    for (const ControlRow& row : kControls) {
        switch (row.kind) {
            case gui::ControlKind::TextField: {
                gui::TextField& field = AddTextField(row.name);
                field.ApplyProperties(row.props);
                switch (row.binding) {
                    case Binding::RxxKey:
                        field.OnKeyDown(
                            [this](std::string_view key) { return RxxFld_KeyDown(key); });
                        break;
                    case Binding::RyyKey:
                        field.OnKeyDown(
                            [this](std::string_view key) { return RyyFld_KeyDown(key); });
                        break;
                    case Binding::RxyKey:
                        field.OnKeyDown(
                            [this](std::string_view key) { return RxyFld_KeyDown(key); });
                        break;
                    default:
                        break;
                }
                break;
            }
            case gui::ControlKind::Canvas: {
                gui::Canvas& canvas = AddCanvas(row.name);
                canvas.SetBackdrop(row.backdrop());
                canvas.ApplyProperties(row.props);
                switch (row.binding) {
                    case Binding::Compute:
                        canvas.OnMouseDown([this](std::int64_t x, std::int64_t y) {
                            return ComputeCanvas_MouseDown(x, y);
                        });
                        break;
                    case Binding::Clear:
                        canvas.OnMouseDown([this](std::int64_t x, std::int64_t y) {
                            return ClearCanvas_MouseDown(x, y);
                        });
                        break;
                    case Binding::Help:
                        canvas.OnMouseDown([this](std::int64_t x, std::int64_t y) {
                            return HelpCanvas_MouseDown(x, y);
                        });
                        break;
                    case Binding::About:
                        canvas.OnMouseDown([this](std::int64_t x, std::int64_t y) {
                            return Canvas1_MouseDown(x, y);
                        });
                        break;
                    default:
                        break;
                }
                break;
            }
            case gui::ControlKind::Label:
                AddLabel(row.name).ApplyProperties(row.props);
                break;
            case gui::ControlKind::Separator:
                AddSeparator(row.name).ApplyProperties(row.props);
                break;
            case gui::ControlKind::TextArea:
                AddTextArea(row.name).ApplyProperties(row.props);
                break;
        }
    }
}

bool ControlWnd::RxxFld_KeyDown(std::string_view key) {
    return form_->FilterKey(FormControl::RxxFld, key);
}

bool ControlWnd::RyyFld_KeyDown(std::string_view key) {
    return form_->FilterKey(FormControl::RyyFld, key);
}

bool ControlWnd::RxyFld_KeyDown(std::string_view key) {
    return form_->FilterKey(FormControl::RxyFld, key);
}

bool ControlWnd::ComputeCanvas_MouseDown(std::int64_t, std::int64_t) {
    form_->Compute();
    return false;
}

bool ControlWnd::ClearCanvas_MouseDown(std::int64_t, std::int64_t) {
    form_->Clear();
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

gui::TextField& ControlWnd::RdFld() const {
    return Get<gui::TextField>("RdFld");
}
gui::Label& ControlWnd::RdText() const {
    return Get<gui::Label>("RdText");
}
gui::Label& ControlWnd::StaticText1() const {
    return Get<gui::Label>("StaticText1");
}
gui::TextField& ControlWnd::RxxFld() const {
    return Get<gui::TextField>("RxxFld");
}
gui::Label& ControlWnd::StaticText2() const {
    return Get<gui::Label>("StaticText2");
}
gui::TextField& ControlWnd::RyyFld() const {
    return Get<gui::TextField>("RyyFld");
}
gui::Label& ControlWnd::StaticText3() const {
    return Get<gui::Label>("StaticText3");
}
gui::TextField& ControlWnd::RxyFld() const {
    return Get<gui::TextField>("RxyFld");
}
gui::Canvas& ControlWnd::ComputeCanvas() const {
    return Get<gui::Canvas>("ComputeCanvas");
}
gui::Canvas& ControlWnd::ClearCanvas() const {
    return Get<gui::Canvas>("ClearCanvas");
}
gui::Canvas& ControlWnd::HelpCanvas() const {
    return Get<gui::Canvas>("HelpCanvas");
}
gui::Canvas& ControlWnd::Canvas1() const {
    return Get<gui::Canvas>("Canvas1");
}
gui::Label& ControlWnd::StaticText4() const {
    return Get<gui::Label>("StaticText4");
}
gui::Separator& ControlWnd::Separator1() const {
    return Get<gui::Separator>("Separator1");
}

gui::MenuItem& ControlWnd::MenuEntry(std::string_view name) const {
    gui::MenuBar* bar = GetMenuBar();
    gui::MenuItem* entry = bar != nullptr ? bar->Find(name) : nullptr;
    if (entry == nullptr) throw std::logic_error("no menu entry named " + std::string(name));
    return *entry;
}

gui::MenuItem& ControlWnd::EditMenu() const {
    return MenuEntry("EditMenu");
}
gui::MenuItem& ControlWnd::EditSelectAll() const {
    return MenuEntry("EditSelectAll");
}
gui::MenuItem& ControlWnd::UntitledMenu0() const {
    return MenuEntry("UntitledMenu0");
}
gui::MenuItem& ControlWnd::EditClear() const {
    return MenuEntry("EditClear");
}
gui::MenuItem& ControlWnd::EditPaste() const {
    return MenuEntry("EditPaste");
}
gui::MenuItem& ControlWnd::EditCopy() const {
    return MenuEntry("EditCopy");
}
gui::MenuItem& ControlWnd::EditCut() const {
    return MenuEntry("EditCut");
}
gui::MenuItem& ControlWnd::UntitledMenu1() const {
    return MenuEntry("UntitledMenu1");
}
gui::MenuItem& ControlWnd::EditUndo() const {
    return MenuEntry("EditUndo");
}
gui::MenuItem& ControlWnd::FileMenu() const {
    return MenuEntry("FileMenu");
}
gui::QuitMenuItem& ControlWnd::FileQuit() const {
    return dynamic_cast<gui::QuitMenuItem&>(MenuEntry("FileQuit"));
}

gui::Control& ControlWnd::FormControlOf(FormControl control) const {
    return Get<gui::Control>(ControlName(control));
}

std::string ControlWnd::GetText(FormControl field) {
    return Get<gui::TextField>(ControlName(field)).Text();
}

void ControlWnd::SetText(FormControl control, std::string_view text) {
    Get<gui::TextField>(ControlName(control)).SetText(text);
}

void ControlWnd::SetVisible(FormControl control, bool visible) {
    FormControlOf(control).SetVisible(visible);
}

void ControlWnd::SetFocus(FormControl field) {
    FormControlOf(field).SetFocus();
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
