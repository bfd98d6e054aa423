#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gui {

// What the layer does for a menu entry on its own.
enum class StandardCommand {
    None,
    // The edit commands act on the text field or area that has the focus in the window whose
    // menu bar it is, the one that had it when the menu opened, however it was opened (mouse, Alt
    // with the menu's letter, F10). With AutoEnable each enables itself by that control as its
    // menu opens: Undo when it is editable and has something to undo; Cut and Clear when it is
    // editable and has a selection; Copy with a selection; Paste when it is editable and the
    // clipboard holds text; SelectAll when it holds text. The clipboard, which another program
    // may be slow to give, is read only then and once for each paste, never as text changes or
    // at a shortcut. Paste goes through the field's paste rule (TextField::OnKeyDown).
    Undo,
    Cut,
    Copy,
    Paste,
    Clear,
    SelectAll,
    Quit,  // ends the event loop with exit code 0
};

// A menu entry: a menu (whose children are its items) or an item. A text of "-" makes a
// separator. An entry's command key ("Ctrl+Z": Ctrl, Shift or Alt with a letter or digit) is a
// shortcut of the window that shows the menu bar, and comes before the window's controls: the
// focused control's key handler never sees it.
class MenuItem {
  public:
    MenuItem() = default;
    virtual ~MenuItem() = default;
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    void SetName(std::string_view name) { name_ = name; }
    void SetText(std::string_view text) { text_ = text; }
    void SetAutoEnable(bool on) { autoEnable_ = on; }
    void SetVisible(bool on) { visible_ = on; }
    void SetCommandKey(std::string_view key) { commandKey_ = key; }  // empty for none
    void SetCommand(StandardCommand command) { command_ = command; }

    const std::string& Name() const { return name_; }
    const std::string& Text() const { return text_; }
    bool AutoEnable() const { return autoEnable_; }
    bool Visible() const { return visible_; }
    const std::string& CommandKey() const { return commandKey_; }
    StandardCommand Command() const { return command_; }
    bool IsSeparator() const { return text_ == "-"; }

    // The new entry becomes this entry's last child.
    MenuItem& AddMenu(std::unique_ptr<MenuItem> child);
    // The direct child of that name, or nullptr.
    MenuItem* Child(std::string_view name) const;
    // The entry of that name at any depth below this one, or nullptr.
    MenuItem* Find(std::string_view name) const;
    // The first entry below this one that carries that command, or nullptr.
    MenuItem* FindCommand(StandardCommand command) const;
    std::size_t Count() const { return children_.size(); }
    MenuItem& Item(std::size_t index) const { return *children_.at(index); }

  private:
    std::string name_;
    std::string text_;
    std::string commandKey_;
    StandardCommand command_ = StandardCommand::None;
    bool autoEnable_ = false;
    bool visible_ = true;
    std::vector<std::unique_ptr<MenuItem>> children_;
};

// The item that quits the application.
class QuitMenuItem : public MenuItem {
  public:
    QuitMenuItem() { SetCommand(StandardCommand::Quit); }
};

// The root of a menu tree; its children are the menus. One menu bar may serve the application
// and any number of windows at once.
class MenuBar : public MenuItem {};

}  // namespace gui
