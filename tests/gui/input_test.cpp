// Keys, menu shortcuts, the edit commands, the paste rule and presses.

#include "base/utf8.h"
#include "gui/keys.h"
#include "layer_support.h"

namespace layertest {
namespace {

namespace driver = gui::testing;
using driver::Key;
using driver::Modifiers;
using gui::StandardCommand;

std::string Code(char32_t code) {
    std::string out;
    base::AppendUtf8(out, code);
    return out;
}

class InputTest : public LayerTest {
  protected:
    void SetUp() override {
        LayerTest::SetUp();
        w = &gui::Instance<TestWnd>();
    }
    TestWnd* w = nullptr;
};

TEST_F(InputTest, KeysReachTheFieldHandlerFirst) {
    const struct {
        Key key;
        Modifiers modifiers;
        std::string delivered;
        int beeps;
    } cases[] = {
        {Key::Backspace, Modifiers::None, "\b|", 0},
        {Key::Left, Modifiers::None, Code(gui::keys::kLeft) + "|", 1},
        {Key::Home, Modifiers::None, Code(gui::keys::kHome) + "|", 1},
        {Key::End, Modifiers::None, Code(gui::keys::kEnd) + "|", 1},
        {Key::Delete, Modifiers::None, "\x7f|", 1},
        {Key::Enter, Modifiers::None, "\r|", 1},
        {Key::KeypadEnter, Modifiers::None, "\r|", 1},
        {Key::Escape, Modifiers::None, "\x1b|", 1},
        {Key::PageUp, Modifiers::None, Code(gui::keys::kPageUp) + "|", 1},
        {Key::Insert, Modifiers::None, Code(gui::keys::kInsert) + "|", 1},
        {Key::F1, Modifiers::None, Code(gui::keys::kF1) + "|", 1},
        {Key::F12, Modifiers::None, Code(gui::keys::kF1 + 11) + "|", 1},
        {Key::PrintScreen, Modifiers::None, Code(gui::keys::kOther) + "|", 1},
        {Key::Shift, Modifiers::Shift, "", 0},
        {Key::Control, Modifiers::Ctrl, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delivered);
        w->AFld().SetText("12");
        TheLog().aKeys.clear();
        const int before = driver::BeepCount();
        driver::PressKey(w->AFld(), c.key, c.modifiers);
        EXPECT_EQ(Joined(TheLog().aKeys), c.delivered);
        EXPECT_EQ(w->AFld().Text(), c.key == Key::Backspace ? "1" : "12");
        EXPECT_EQ(driver::BeepCount() - before, c.beeps);
    }
}

TEST_F(InputTest, CharactersAndControlLettersReachTheHandler) {
    driver::TypeText(w->AFld(), "5a\xC3\xA9");
    EXPECT_EQ(Joined(TheLog().aKeys), "5|a|\xC3\xA9|");
    EXPECT_EQ(w->AFld().Text(), "5");
    TheLog().aKeys.clear();
    // Ctrl with a letter that is no menu shortcut arrives as its control character.
    driver::PressChord(w->AFld(), "Ctrl+B");
    EXPECT_EQ(Joined(TheLog().aKeys), "\x02|");
}

TEST_F(InputTest, MenuShortcutsGoToTheMenuNotTheHandler) {
    driver::TypeText(w->AFld(), "12.5");
    TheLog().aKeys.clear();
    driver::SetClipboardText("");

    driver::PressChord(w->AFld(), "Ctrl+A");
    driver::PressChord(w->AFld(), "Ctrl+C");
    EXPECT_EQ(driver::ClipboardText(), "12.5");
    EXPECT_TRUE(TheLog().aKeys.empty());

    driver::PressChord(w->BFld(), "Ctrl+V");
    EXPECT_EQ(w->BFld().Text(), "12.5");
    // The pasted characters went through the field's filter, the shortcut itself did not.
    EXPECT_EQ(Joined(TheLog().bKeys), "1|2|.|5|");
    driver::PressChord(w->BFld(), "Ctrl+A");
    driver::PressChord(w->BFld(), "Ctrl+X");
    EXPECT_EQ(w->BFld().Text(), "");
    driver::PressChord(w->BFld(), "Ctrl+Z");
    EXPECT_EQ(w->BFld().Text(), "12.5");
    EXPECT_EQ(Joined(TheLog().bKeys), "1|2|.|5|");
}

TEST_F(InputTest, EditCommandsEnableThemselvesByTheFocusedField) {
    driver::SetClipboardText("3");
    w->AFld().SetFocus();
    EXPECT_FALSE(driver::MenuEntryEnabled(*w, StandardCommand::Copy));
    EXPECT_FALSE(driver::MenuEntryEnabled(*w, StandardCommand::SelectAll));
    EXPECT_TRUE(driver::MenuEntryEnabled(*w, StandardCommand::Paste));
    driver::TypeText(w->AFld(), "12");
    EXPECT_TRUE(driver::MenuEntryEnabled(*w, StandardCommand::SelectAll));
    EXPECT_TRUE(driver::MenuEntryEnabled(*w, StandardCommand::Undo));
    EXPECT_TRUE(driver::ChooseMenuEntry(*w, StandardCommand::SelectAll));
    EXPECT_TRUE(driver::MenuEntryEnabled(*w, StandardCommand::Copy));
    EXPECT_TRUE(driver::ChooseMenuEntry(*w, StandardCommand::Clear));
    EXPECT_EQ(w->AFld().Text(), "");
    EXPECT_FALSE(driver::ChooseMenuEntry(*w, StandardCommand::Clear));

    // A read-only field copies but takes nothing.
    w->ResultFld().SetVisible(true);
    w->ResultFld().SetText(".5777");
    w->ResultFld().SetFocus();
    EXPECT_FALSE(driver::MenuEntryEnabled(*w, StandardCommand::Paste));
    EXPECT_TRUE(driver::MenuEntryEnabled(*w, StandardCommand::SelectAll));
    EXPECT_EQ(w->GetMenuBar(), &TestMenuBar());
}

TEST_F(InputTest, TheEditMenuOpenedFromTheKeyboardActsOnTheFieldThatHadTheFocus) {
    driver::SetClipboardText("3");
    // Alt with the menu's letter, or F10 and the arrow key to the Edit menu.
    for (const bool f10 : {false, true}) {
        SCOPED_TRACE(f10 ? "F10" : "Alt+E");
        w->AFld().SetText("");
        driver::TypeText(w->AFld(), "12.5");
        if (f10) {
            driver::PressKey(*w, Key::F10);
            driver::PressKey(*w, Key::Right);
        } else {
            driver::PressChord(*w, "Alt+E");
        }
        EXPECT_TRUE(driver::MenuEntryEnabled(*w, StandardCommand::SelectAll));
        EXPECT_TRUE(driver::MenuEntryEnabled(*w, StandardCommand::Undo));
        EXPECT_TRUE(driver::MenuEntryEnabled(*w, StandardCommand::Paste));
        EXPECT_FALSE(driver::MenuEntryEnabled(*w, StandardCommand::Copy));
        // The entry's letter chooses it: the field's whole text is selected, and a digit typed
        // next replaces it.
        driver::TypeText(*w, "a");
        driver::TypeText(*w, "7");
        EXPECT_EQ(w->AFld().Text(), "7");
        // The field has the keyboard again: its shortcuts work at once.
        driver::PressChord(*w, "Ctrl+A");
        driver::TypeText(*w, "9");
        EXPECT_EQ(w->AFld().Text(), "9");
        driver::CloseMenus();
    }
    EXPECT_EQ(Joined(TheLog().aKeys), "1|2|.|5|7|9|1|2|.|5|7|9|");
}

TEST_F(InputTest, TheClipboardIsReadOnlyAsAMenuOpensAndOnceForAPaste) {
    driver::SetClipboardText("3");
    const int before = driver::ClipboardReads();
    driver::TypeText(w->AFld(), "12");
    driver::PressKey(w->AFld(), Key::Backspace);
    driver::PressChord(w->AFld(), "Ctrl+A");
    driver::PressChord(w->AFld(), "Ctrl+C");
    EXPECT_EQ(driver::ClipboardReads(), before);
    driver::PressChord(w->BFld(), "Ctrl+V");
    EXPECT_EQ(w->BFld().Text(), "1");
    EXPECT_EQ(driver::ClipboardReads(), before + 1);
    driver::PressKey(w->BFld(), Key::Insert, Modifiers::Shift);
    EXPECT_EQ(w->BFld().Text(), "11");
    EXPECT_EQ(driver::ClipboardReads(), before + 2);
    EXPECT_TRUE(driver::MenuEntryEnabled(*w, StandardCommand::Paste));
    EXPECT_EQ(driver::ClipboardReads(), before + 3);
    // With nothing on the clipboard the paste does nothing, as its disabled entry shows.
    driver::SetClipboardText("");
    const int beeps = driver::BeepCount();
    driver::PressChord(w->BFld(), "Ctrl+V");
    EXPECT_EQ(w->BFld().Text(), "11");
    EXPECT_EQ(driver::BeepCount(), beeps);
}

TEST_F(InputTest, TextFromAssistiveTechnologyFollowsThePasteRule) {
    const struct {
        const char* before;
        bool insert;
        int offset;
        const char* text;
        const char* after;
        int beeps;
    } cases[] = {
        {"7", false, 0, " 42 ", "42", 0},
        {"7", false, 0, "1e5 x", "7", 1},
        {"7", false, 0, "123456789012", "7", 1},
        {"7", false, 0, "1\t2", "7", 1},
        {"", false, 0, "12345678", "12345678", 0},
        {"45", true, 1, "3", "435", 0},
        {"45", true, 0, "-", "45", 1},
        {"1234567", true, 7, "89", "1234567", 1},
        {"12", true, 2, "\b", "12", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.before) + (c.insert ? " insert '" : " set '") + c.text + "'");
        w->AFld().SetText(c.before);
        const int before = driver::BeepCount();
        if (c.insert) {
            driver::InsertTextAccessibly(w->AFld(), c.offset, c.text);
        } else {
            driver::SetTextAccessibly(w->AFld(), c.text);
        }
        EXPECT_EQ(w->AFld().Text(), c.after);
        EXPECT_EQ(driver::BeepCount() - before, c.beeps);
    }
    // The read-only field takes nothing.
    w->ResultFld().SetText(".5777");
    driver::SetTextAccessibly(w->ResultFld(), "1");
    EXPECT_EQ(w->ResultFld().Text(), ".5777");
    EXPECT_EQ(driver::RoleOf(w->AFld()), driver::AccessibleRole::EditableText);
}

TEST_F(InputTest, ADropTellsItsSourceWhatWasDone) {
    using driver::DropAction;
    w->AFld().SetText("1");
    // Refused already as the drag passes over, with one beep: the source of a move must keep
    // its text.
    const int before = driver::BeepCount();
    EXPECT_EQ(driver::DropText(w->AFld(), "hello world", DropAction::Move), DropAction::Ignored);
    EXPECT_EQ(driver::DropText(w->AFld(), "123456789", DropAction::Copy), DropAction::Ignored);
    EXPECT_EQ(w->AFld().Text(), "1");
    EXPECT_EQ(driver::BeepCount() - before, 2);
    EXPECT_EQ(driver::DropText(w->ResultFld(), "2", DropAction::Move), DropAction::Ignored);
    // Taken: as the action it was.
    EXPECT_EQ(driver::DropText(w->AFld(), " 2 ", DropAction::Move), DropAction::Move);
    EXPECT_EQ(driver::DropText(w->AFld(), "3", DropAction::Copy), DropAction::Copy);
    EXPECT_EQ(w->AFld().Text().size(), 3u);
}

TEST_F(InputTest, PictureButtonsArePushButtonsToAssistiveTechnology) {
    EXPECT_EQ(driver::RoleOf(w->Picture()), driver::AccessibleRole::PushButton);
    EXPECT_FALSE(driver::AccessiblyFocusable(w->Picture()));
    EXPECT_TRUE(driver::PressAccessibly(w->Picture()));
    EXPECT_EQ(TheLog().canvasPresses, std::vector<Press>({{100, 40}}));
    EXPECT_TRUE(TheLog().windowPresses.empty());
    // Out of the Tab order: Tab goes from field to field.
    driver::PressKey(w->AFld(), Key::Tab);
    EXPECT_EQ(driver::FocusedControl(*w), &w->BFld());
    driver::PressKey(w->BFld(), Key::Tab);
    EXPECT_NE(driver::FocusedControl(*w), static_cast<gui::Control*>(&w->Picture()));
    // A canvas without a handler is a picture and has no press.
    BoxWnd& box = gui::Instance<BoxWnd>();
    EXPECT_EQ(driver::RoleOf(box.Picture()), driver::AccessibleRole::Picture);
    EXPECT_FALSE(driver::PressAccessibly(box.Picture()));
}

TEST_F(InputTest, PasteRule) {
    const struct {
        const char* field;
        const char* before;
        bool selectAll;
        const char* clipboard;
        const char* after;
        int beeps;
    } cases[] = {
        {"AFld", "", false, " \t12.5\r\n", "12.5", 0},
        {"AFld", "1", false, "2", "12", 0},
        {"AFld", "1", false, "12a4", "1", 1},
        {"BFld", "", false, "-0.5", "-0.5", 0},
        {"AFld", "", false, "-0.5", "", 1},
        {"AFld", "", false, "123456789", "", 1},
        {"BFld", "123456", false, "78", "123456", 1},
        {"AFld", "12345678", true, "87654321", "87654321", 0},
        {"AFld", "", false, "1\t2", "", 1},
        {"AFld", "", false, "1\n2", "", 1},
        {"AFld", "12", false, "   ", "12", 1},
        {"AFld", "", false,
         "\xC2\xA0"
         "7\xE3\x80\x80",
         "7", 0},  // Unicode spaces around
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " '" + c.before + "' + '" + c.clipboard + "'");
        gui::TextField& field = w->Get<gui::TextField>(c.field);
        field.SetText(c.before);
        field.SetFocus();
        if (c.selectAll) driver::ChooseMenuEntry(*w, StandardCommand::SelectAll);
        driver::SetClipboardText(c.clipboard);
        const int before = driver::BeepCount();
        EXPECT_TRUE(driver::ChooseMenuEntry(*w, StandardCommand::Paste));
        EXPECT_EQ(field.Text(), c.after);
        EXPECT_EQ(driver::BeepCount() - before, c.beeps);
    }
}

// Text that enters an area other than by its keys goes in whole or not at all: line breaks as
// CR LF, within the area's length, and no line longer than 2,048 characters, counting what stands
// before and after it on its line.
TEST_F(InputTest, AnAreaTakesAPasteWholeOrNotAtAll) {
    const std::string line(2041, '7');
    const std::string longLine(2049, '7');
    std::string manyLines;
    while (manyLines.size() < 40000) manyLines += "1234567\n";
    const struct {
        const char* where;  // the area, with or without its window's Edit menu
        std::string before;
        bool selectAll;
        std::string clipboard;
        std::string after;
        int beeps;
    } cases[] = {
        {"Notes", "one", false, "\ntwo\nthree", "one\r\ntwo\r\nthree", 0},
        {"Text", "", false, "a\r\nb\rc", "a\r\nb\r\nc", 0},
        {"Notes", "", false, line, line, 0},
        {"Text", "", false, longLine, "", 1},
        {"Notes", "12345678", false, line, "12345678", 1},  // joins the line it lands in
        {"Text", "12345678", false, "\n" + line + "\n", "12345678\r\n" + line + "\r\n", 0},
        {"Notes", "12345678", true, line, line, 0},  // replaces the line
        {"Text", "", false, manyLines, "", 1},
    };
    BoxWnd& box = gui::Instance<BoxWnd>();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.where) + " '" + c.before.substr(0, 20) + "' + " +
                     std::to_string(c.clipboard.size()) + " bytes");
        gui::TextArea& area = std::string(c.where) == "Notes" ? w->Notes() : box.Text();
        area.SetText(c.before);
        area.SetFocus();
        driver::PressKey(area, Key::End, Modifiers::Ctrl);
        if (c.selectAll) driver::PressChord(area, "Ctrl+A");
        const int before = driver::BeepCount();
        driver::Paste(area, c.clipboard);
        EXPECT_EQ(area.Text(), c.after);
        EXPECT_EQ(driver::BeepCount() - before, c.beeps);
    }
}

// Alt with a key is a command, never text: where no menu has its letter, a field or area refuses
// it with the beep.
TEST_F(InputTest, AltWithADigitTypesNothing) {
    BoxWnd& box = gui::Instance<BoxWnd>();
    for (gui::Control* control :
         {static_cast<gui::Control*>(&w->AFld()), static_cast<gui::Control*>(&w->Notes()),
          static_cast<gui::Control*>(&box.Text())}) {
        SCOPED_TRACE(control->Name());
        const int before = driver::BeepCount();
        driver::PressChord(*control, "Alt+5");
        EXPECT_EQ(driver::BeepCount() - before, 1);
    }
    EXPECT_EQ(w->AFld().Text(), "");
    EXPECT_EQ(w->Notes().Text(), "line one\r\nline two");
    EXPECT_EQ(box.Text().Text(), "text");
    // The field's handler saw it, as any key.
    EXPECT_EQ(Joined(TheLog().aKeys), "5|");
}

TEST_F(InputTest, StandardEditKeysActAsTheirCommands) {
    w->AFld().SetText("12.5");
    driver::PressChord(w->AFld(), "Ctrl+A");
    driver::PressKey(w->AFld(), Key::Insert, Modifiers::Ctrl);
    EXPECT_EQ(driver::ClipboardText(), "12.5");
    driver::PressKey(w->AFld(), Key::Delete, Modifiers::Shift);
    EXPECT_EQ(w->AFld().Text(), "");
    EXPECT_EQ(driver::ClipboardText(), "12.5");
    driver::PressKey(w->BFld(), Key::Insert, Modifiers::Shift);
    EXPECT_EQ(w->BFld().Text(), "12.5");
    // The keys themselves never reached the handlers; the pasted characters did.
    EXPECT_TRUE(TheLog().aKeys.empty());
    EXPECT_EQ(Joined(TheLog().bKeys), "1|2|.|5|");
}

TEST_F(InputTest, TheKeypadDecimalKeyTypesThePointWhateverTheLayout) {
    driver::TypeText(w->AFld(), "13");
    driver::PressKey(w->AFld(), Key::KeypadDecimal);
    driver::TypeText(w->AFld(), "5");
    EXPECT_EQ(w->AFld().Text(), "13.5");
    EXPECT_EQ(Joined(TheLog().aKeys), "1|3|.|5|");
}

TEST_F(InputTest, AFullFieldRefusesAKeyWithTheBeep) {
    driver::TypeText(w->BFld(), "1234567");
    const int before = driver::BeepCount();
    driver::TypeText(w->BFld(), "8");
    EXPECT_EQ(w->BFld().Text(), "1234567");
    EXPECT_EQ(driver::BeepCount() - before, 1);
    // Over a selection the key replaces it.
    driver::PressChord(w->BFld(), "Ctrl+A");
    driver::TypeText(w->BFld(), "9");
    EXPECT_EQ(w->BFld().Text(), "9");
    EXPECT_EQ(driver::BeepCount() - before, 1);
}

TEST_F(InputTest, OnlyThePrimaryButtonWorksAPicture) {
    driver::Click(w->Picture(), 7, 9, gui::MouseButton::Secondary);
    driver::Click(w->Picture(), 7, 9, gui::MouseButton::Middle);
    EXPECT_TRUE(TheLog().canvasPresses.empty());
    EXPECT_TRUE(TheLog().windowPresses.empty());
    driver::Click(w->Picture(), 7, 9);
    EXPECT_EQ(TheLog().canvasPresses, std::vector<Press>({{7, 9}}));
}

TEST_F(InputTest, PressesActOnMouseDown) {
    driver::PressOnly(w->Picture(), 7, 9);
    EXPECT_EQ(TheLog().canvasPresses, std::vector<Press>({{7, 9}}));
    driver::ReleaseOnly(w->Picture(), 7, 9);
    EXPECT_EQ(TheLog().canvasPresses.size(), 1u);

    // The credit line lies over the picture: a press on it is a press on the picture.
    driver::Click(w->Credit(), 2, 3);
    EXPECT_EQ(TheLog().canvasPresses.back(), (Press{12, 63}));
    // A caption lies on the window itself, and so does the bare background.
    driver::Click(w->Caption(), 5, 5);
    driver::Click(*w, 300, 280);
    EXPECT_EQ(TheLog().windowPresses, std::vector<Press>({{25, 95}, {300, 280}}));
    // An entry field takes its presses itself.
    driver::Click(w->BFld(), 5, 5);
    EXPECT_EQ(TheLog().windowPresses.size(), 2u);
    EXPECT_EQ(TheLog().canvasPresses.size(), 2u);
}

TEST_F(InputTest, WindowHandlersGetWhatNoControlTook) {
    BoxWnd& box = gui::Instance<BoxWnd>();
    driver::TypeText(box, "x");
    driver::PressKey(box, Key::Escape);
    driver::PressKey(box, Key::Control, Modifiers::Ctrl);
    EXPECT_EQ(Joined(TheLog().windowKeys), "x|\x1b|");
    // Alt with a key, where no menu takes it, is a key like any other.
    TheLog().windowKeys.clear();
    driver::PressChord(box, "Alt+X");
    EXPECT_EQ(Joined(TheLog().windowKeys), "x|");

    // Neither the picture (no handler) nor the notice takes a press.
    driver::Click(box.Picture(), 10, 10);
    driver::Click(box.Notice(), 1, 1);
    EXPECT_EQ(TheLog().windowPresses, std::vector<Press>({{60, 30}, {51, 131}}));
}

TEST_F(InputTest, TabIsNeverTypedIntoATextArea) {
    BoxWnd& box = gui::Instance<BoxWnd>();
    // The area is the box's only control that can hold the focus, so Tab has nowhere to go.
    driver::PressKey(box.Text(), Key::Tab);
    driver::PressKey(box.Text(), Key::Tab, Modifiers::Shift);
    driver::PressKey(box.Text(), Key::Home);
    driver::TypeText(box.Text(), "x");
    EXPECT_EQ(box.Text().Text(), "xtext");
}

}  // namespace
}  // namespace layertest
