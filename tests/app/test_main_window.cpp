// The main window as a user meets it: typing, pasting, the picture-buttons, the messages with
// their focus moves, the menus, closing.

#include <string>
#include <vector>

#include "app/velmora.h"
#include "engine/correction.h"
#include "program_test.h"
#include "ui/control_wnd.h"
#include "ui/menu_bar1.h"

namespace velmora {
namespace {

using gui::testing::Key;
using gui::testing::Modifiers;
namespace driver = gui::testing;

class MainWindowTest : public test::ProgramTest {
  protected:
    void SetUp() override { window = &ControlWnd(); }

    void Fill(const char* S, const char* s, const char* r) {
        window->RxxFld().SetText(S);
        window->RyyFld().SetText(s);
        window->RxyFld().SetText(r);
    }

    void PressCompute() { driver::Click(window->ComputeCanvas(), 60, 20); }

    gui::TextField& FieldNamed(const std::string& name) {
        return window->Get<gui::TextField>(name);
    }

    class ControlWnd* window = nullptr;
};

TEST_F(MainWindowTest, OpensWithEmptyFormAndHiddenResult) {
    EXPECT_TRUE(window->Visible());
    EXPECT_EQ(driver::Title(*window), "Range Restriction");
    const driver::Rect content = driver::ContentArea(*window);
    EXPECT_EQ(content.width, 560);
    EXPECT_EQ(content.height, 480);
    EXPECT_FALSE(window->RdFld().Visible());
    EXPECT_FALSE(window->RdText().Visible());
    for (gui::TextField* field : {&window->RxxFld(), &window->RyyFld(), &window->RxyFld()}) {
        EXPECT_EQ(field->Text(), "");
    }
    EXPECT_EQ(window->StaticText2().Text(), "Obtained\r\nPredictor\r\nStandard Deviation");
    EXPECT_EQ(driver::Geometry(window->StaticText4()), (driver::Rect{45, 65, 469, 20}));
    EXPECT_EQ(driver::Geometry(window->RxyFld()), (driver::Rect{393, 199, 80, 22}));
    EXPECT_EQ(driver::AccessibleName(window->RxxFld()),
              "Unrestricted predictor standard deviation");
    EXPECT_EQ(driver::AccessibleName(window->ComputeCanvas()), "Compute");
}

TEST_F(MainWindowTest, KeysAreFilteredPerField) {
    const struct {
        const char* field;
        const char* typed;
        const char* shown;
        int beeps;
    } cases[] = {
        {"RxxFld", "1.2.3", "1.2.3", 0},
        {"RxxFld", "-5", "5", 1},
        {"RyyFld", "-5", "5", 1},
        {"RxyFld", "-.5-", "-.5-", 0},
        {"RyyFld", "a1 ,e2", "12", 4},
        {"RyyFld",
         "\xEF\xBC\x91\xD9\xA3"
         "3",
         "3", 2},                                // full-width 1, Arabic-Indic 3
        {"RxxFld", "123456789", "12345678", 1},  // a full field beeps too
        {"RxyFld", "-.123456", "-.12345", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " typed " + c.typed);
        gui::TextField& field = FieldNamed(c.field);
        field.SetText("");
        const int before = driver::BeepCount();
        driver::TypeText(field, c.typed);
        EXPECT_EQ(field.Text(), c.shown);
        EXPECT_EQ(driver::BeepCount() - before, c.beeps);
    }
}

TEST_F(MainWindowTest, KeysWithoutCharacterAreRejectedAndBackspaceIsNot) {
    gui::TextField& field = window->RxxFld();
    driver::TypeText(field, "12");
    const int before = driver::BeepCount();
    for (const Key key :
         {Key::Left, Key::Home, Key::Delete, Key::Enter, Key::KeypadEnter, Key::Escape, Key::F1}) {
        driver::PressKey(field, key);
    }
    EXPECT_EQ(driver::BeepCount() - before, 7);
    // Left and Home were swallowed: the caret is still at the end.
    driver::TypeText(field, "3");
    EXPECT_EQ(field.Text(), "123");
    driver::PressKey(field, Key::Backspace);
    EXPECT_EQ(field.Text(), "12");
    EXPECT_EQ(driver::BeepCount() - before, 7);
}

TEST_F(MainWindowTest, PasteGoesInWholeOrNotAtAll) {
    const struct {
        const char* field;
        const char* clipboard;
        const char* shown;
        int beeps;
    } cases[] = {
        {"RxxFld", " 12.5\n", "12.5", 0}, {"RxyFld", "-.44", "-.44", 0},  {"RyyFld", "-.44", "", 1},
        {"RxxFld", "1e5", "", 1},         {"RxxFld", "123456789", "", 1}, {"RxxFld", "1\t2", "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " pasted " + c.clipboard);
        gui::TextField& field = FieldNamed(c.field);
        field.SetText("");
        const int before = driver::BeepCount();
        driver::Paste(field, c.clipboard);
        EXPECT_EQ(field.Text(), c.shown);
        EXPECT_EQ(driver::BeepCount() - before, c.beeps);
    }
}

TEST_F(MainWindowTest, ComputeShowsTheCorrectedCoefficientOnThePress) {
    driver::TypeText(window->RxxFld(), "13");
    driver::PressKey(window->RxxFld(), Key::Tab);
    EXPECT_TRUE(window->RyyFld().HasFocus());
    driver::TypeText(window->RyyFld(), "9");
    driver::TypeText(window->RxyFld(), ".44");
    // The press acts before the button is released.
    driver::PressOnly(window->ComputeCanvas(), 60, 20);
    EXPECT_TRUE(window->RdFld().Visible());
    EXPECT_TRUE(window->RdText().Visible());
    EXPECT_EQ(window->RdFld().Text(), ".5777");
    EXPECT_TRUE(window->RxyFld().HasFocus());
    driver::ReleaseOnly(window->ComputeCanvas(), 60, 20);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(MainWindowTest, ThePictureButtonsArePressedByAssistiveTechnologyAsByTheMouse) {
    for (gui::Canvas* button : {&window->ComputeCanvas(), &window->ClearCanvas(),
                                &window->HelpCanvas(), &window->Canvas1()}) {
        SCOPED_TRACE(button->Name());
        EXPECT_EQ(driver::RoleOf(*button), driver::AccessibleRole::PushButton);
        EXPECT_FALSE(driver::AccessiblyFocusable(*button));
    }
    Fill("13", "9", ".44");
    EXPECT_TRUE(driver::PressAccessibly(window->ComputeCanvas()));
    EXPECT_EQ(window->RdFld().Text(), ".5777");
    EXPECT_TRUE(driver::PressAccessibly(window->ClearCanvas()));
    EXPECT_EQ(window->RxxFld().Text(), "");
    EXPECT_FALSE(window->RdFld().Visible());
    EXPECT_TRUE(driver::PressAccessibly(window->HelpCanvas()));
    EXPECT_TRUE(driver::PressAccessibly(window->Canvas1()));
    EXPECT_EQ(driver::OpenWindows(),
              (std::vector<std::string>{"ControlWnd.ControlWnd", "helpWnd.helpWnd",
                                        "AboutWnd.AboutWnd"}));
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(MainWindowTest, EachRuleIsReportedThenFocusesItsField) {
    const struct {
        const char* S;
        const char* s;
        const char* r;
        int rule;
        const char* focus;
    } cases[] = {
        {"", "", "", 1, "RxxFld"},       {"13", "", "", 2, "RyyFld"},
        {"13", "9", "", 3, "RxyFld"},    {"0", "9", "5", 4, "RxxFld"},
        {"13", ".", ".44", 5, "RyyFld"}, {"13", "9", "1.0001", 6, "RxyFld"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(RuleMessage(c.rule));
        Fill(c.S, c.s, c.r);
        FieldNamed(c.focus == std::string("RyyFld") ? "RxyFld" : "RyyFld").SetFocus();
        boxes.Clear();
        PressCompute();
        ASSERT_EQ(boxes.Texts(), std::vector<std::string>{std::string(RuleMessage(c.rule))});
        EXPECT_EQ(boxes.Boxes().front().title, "Velmora");
        EXPECT_EQ(boxes.Boxes().front().icon, gui::BoxIcon::Warning);
        EXPECT_EQ(driver::FocusedControl(*window), &FieldNamed(c.focus));
        EXPECT_FALSE(window->RdFld().Visible());
    }
}

TEST_F(MainWindowTest, AShownResultStaysBesideALaterFailure) {
    Fill("13", "9", ".44");
    PressCompute();
    EXPECT_EQ(window->RdFld().Text(), ".5777");
    window->RxyFld().SetText("5");
    PressCompute();
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{std::string(RuleMessage(6))});
    EXPECT_TRUE(window->RdFld().Visible() && window->RdText().Visible());
    EXPECT_EQ(window->RdFld().Text(), ".5777");
}

TEST_F(MainWindowTest, ClearEmptiesTheFormAndFocusesS) {
    Fill("13", "9", ".44");
    PressCompute();
    window->RxyFld().SetFocus();
    const int before = driver::BeepCount();
    driver::Click(window->ClearCanvas(), 60, 20);
    for (gui::TextField* field :
         {&window->RxxFld(), &window->RyyFld(), &window->RxyFld(), &window->RdFld()}) {
        EXPECT_EQ(field->Text(), "");
    }
    EXPECT_FALSE(window->RdFld().Visible() || window->RdText().Visible());
    EXPECT_TRUE(window->RxxFld().HasFocus());
    driver::Click(window->ClearCanvas(), 60, 20);
    EXPECT_TRUE(window->RxxFld().HasFocus());
    EXPECT_EQ(driver::BeepCount(), before);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(MainWindowTest, TabFollowsTheTabIndexOrder) {
    const auto tabFrom = [&](gui::TextField& field) {
        driver::PressKey(field, Key::Tab);
        return driver::FocusedControl(*window);
    };
    EXPECT_EQ(tabFrom(window->RxxFld()), &window->RyyFld());
    EXPECT_EQ(tabFrom(window->RyyFld()), &window->RxyFld());
    EXPECT_EQ(tabFrom(window->RxyFld()), &window->RxxFld());
    Fill("13", "9", ".44");
    PressCompute();
    EXPECT_EQ(tabFrom(window->RxyFld()), &window->RdFld());
    EXPECT_EQ(tabFrom(window->RdFld()), &window->RxxFld());
}

TEST_F(MainWindowTest, TheMenuTreeIsBuiltOnceAndShared) {
    const class MenuBar1& bar = MenuBar1();
    EXPECT_EQ(&bar, &MenuBar1());
    EXPECT_EQ(gui::Application::Current()->GetMenuBar(), &bar);
    EXPECT_EQ(window->GetMenuBar(), &bar);

    using enum gui::StandardCommand;
    struct Row {
        const char* name;
        const char* text;
        const char* key;
        gui::StandardCommand command;
    };
    const std::vector<Row> file = {{"FileQuit", "E&xit", "", Quit}};
    const std::vector<Row> edit = {{"EditUndo", "&Undo", "Ctrl+Z", Undo},
                                   {"UntitledMenu1", "-", "", None},
                                   {"EditCut", "Cu&t", "Ctrl+X", Cut},
                                   {"EditCopy", "&Copy", "Ctrl+C", Copy},
                                   {"EditPaste", "&Paste", "Ctrl+V", Paste},
                                   {"EditClear", "&Delete", "", Clear},
                                   {"UntitledMenu0", "-", "", None},
                                   {"EditSelectAll", "Select &All", "Ctrl+A", SelectAll}};
    ASSERT_EQ(bar.Count(), 2u);
    const auto check = [](const gui::MenuItem& menu, const char* name, const char* text,
                          const std::vector<Row>& rows) {
        EXPECT_EQ(menu.Name(), name);
        EXPECT_EQ(menu.Text(), text);
        ASSERT_EQ(menu.Count(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const gui::MenuItem& item = menu.Item(i);
            SCOPED_TRACE(rows[i].name);
            EXPECT_EQ(item.Name(), rows[i].name);
            EXPECT_EQ(item.Text(), rows[i].text);
            EXPECT_EQ(item.CommandKey(), rows[i].key);
            EXPECT_EQ(item.Command(), rows[i].command);
            EXPECT_TRUE(item.AutoEnable() && item.Visible());
        }
    };
    check(bar.Item(0), "FileMenu", "&File", file);
    check(bar.Item(1), "EditMenu", "&Edit", edit);
    EXPECT_EQ(&window->FileQuit(), bar.Item(0).Child("FileQuit"));
    EXPECT_EQ(&window->EditSelectAll(), bar.Item(1).Child("EditSelectAll"));
}

TEST_F(MainWindowTest, EditCommandsActOnTheFocusedField) {
    gui::TextField& r = window->RxyFld();
    r.SetText("-.44");
    const int before = driver::BeepCount();
    driver::PressChord(r, "Ctrl+A");
    driver::PressChord(r, "Ctrl+C");
    EXPECT_EQ(driver::ClipboardText(), "-.44");
    EXPECT_EQ(driver::BeepCount(), before);

    gui::TextField& S = window->RxxFld();
    S.SetText("13");
    driver::PressChord(S, "Ctrl+A");
    EXPECT_TRUE(driver::MenuEntryEnabled(*window, gui::StandardCommand::Clear));
    EXPECT_TRUE(driver::ChooseMenuEntry(*window, gui::StandardCommand::Clear));
    EXPECT_EQ(S.Text(), "");
    driver::PressChord(S, "Ctrl+Z");
    EXPECT_EQ(S.Text(), "13");
    EXPECT_TRUE(driver::ChooseMenuEntry(*window, gui::StandardCommand::SelectAll));
    EXPECT_TRUE(driver::ChooseMenuEntry(*window, gui::StandardCommand::Paste));
    EXPECT_EQ(S.Text(), "13");  // the clipboard's "-.44" is refused by S's filter
    EXPECT_EQ(driver::BeepCount(), before + 1);
}

TEST_F(MainWindowTest, ClosingTheWindowQuitsWithZero) {
    EXPECT_EQ(gui::Application::Current()->Run([] { ControlWnd().Close(); }), 0);
}

TEST_F(MainWindowTest, FileExitQuitsWithZero) {
    EXPECT_EQ(gui::Application::Current()->Run(
                  [] { gui::testing::ChooseMenuEntry(ControlWnd(), gui::StandardCommand::Quit); }),
              0);
    EXPECT_TRUE(window->Visible());
}

}  // namespace
}  // namespace velmora
