#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gui {

// A menu entry: a menu (whose children are its items) or an item. Entries named "EditUndo",
// "EditCut", "EditCopy", "EditPaste", "EditClear" and "EditSelectAll" get the layer's standard
// handling on the focused text field and enable themselves when AutoEnable is set; a
// QuitMenuItem quits the application. A text of "-" makes a separator.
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
    // "Ctrl+Z" style; empty for none.
    void SetCommandKey(std::string_view key) { commandKey_ = key; }

    const std::string& Name() const { return name_; }
    const std::string& Text() const { return text_; }
    bool AutoEnable() const { return autoEnable_; }
    bool Visible() const { return visible_; }
    const std::string& CommandKey() const { return commandKey_; }
    bool IsSeparator() const { return text_ == "-"; }
    virtual bool IsQuitItem() const { return false; }

    // The new entry becomes this entry's last child.
    MenuItem& AddMenu(std::unique_ptr<MenuItem> child);
    // The direct child of that name, or nullptr.
    MenuItem* Child(std::string_view name) const;
    // The entry of that name at any depth below this one, or nullptr.
    MenuItem* Find(std::string_view name) const;
    std::size_t Count() const { return children_.size(); }
    MenuItem& Item(std::size_t index) const { return *children_.at(index); }

  private:
    std::string name_;
    std::string text_;
    std::string commandKey_;
    bool autoEnable_ = false;
    bool visible_ = true;
    std::vector<std::unique_ptr<MenuItem>> children_;
};

class QuitMenuItem : public MenuItem {
  public:
    bool IsQuitItem() const override { return true; }
};

// The root of a menu tree; its children are the menus. One menu bar may serve the application
// and any number of windows at once.
class MenuBar : public MenuItem {};

}  // namespace gui
