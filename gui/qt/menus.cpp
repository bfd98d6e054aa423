#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextDocument>

#include "gui/qt/backend.h"
#include "gui/qt/widgets.h"

namespace gui {

namespace {

EditCommand CommandFor(const MenuItem& item) {
    if (item.IsQuitItem()) return EditCommand::Quit;
    const std::string& name = item.Name();
    if (name == "EditUndo") return EditCommand::Undo;
    if (name == "EditCut") return EditCommand::Cut;
    if (name == "EditCopy") return EditCommand::Copy;
    if (name == "EditPaste") return EditCommand::Paste;
    if (name == "EditClear") return EditCommand::Clear;
    if (name == "EditSelectAll") return EditCommand::SelectAll;
    return EditCommand::None;
}

bool ClipboardHasText() {
    return !QGuiApplication::clipboard()->text().isEmpty();
}

bool CanRun(EditCommand command, const QLineEdit& field) {
    const bool editable = !field.isReadOnly();
    const bool selection = field.hasSelectedText() && field.echoMode() == QLineEdit::Normal;
    switch (command) {
        case EditCommand::Undo:
            return editable && field.isUndoAvailable();
        case EditCommand::Cut:
        case EditCommand::Clear:
            return editable && selection;
        case EditCommand::Copy:
            return selection;
        case EditCommand::Paste:
            return editable && ClipboardHasText();
        case EditCommand::SelectAll:
            return !field.text().isEmpty();
        case EditCommand::None:
        case EditCommand::Quit:
            break;
    }
    return true;
}

bool CanRun(EditCommand command, const QPlainTextEdit& area) {
    const bool editable = !area.isReadOnly();
    const bool selection = area.textCursor().hasSelection();
    switch (command) {
        case EditCommand::Undo:
            return editable && area.document()->isUndoAvailable();
        case EditCommand::Cut:
        case EditCommand::Clear:
            return editable && selection;
        case EditCommand::Copy:
            return selection;
        case EditCommand::Paste:
            return editable && area.canPaste();
        case EditCommand::SelectAll:
            return !area.document()->isEmpty();
        case EditCommand::None:
        case EditCommand::Quit:
            break;
    }
    return true;
}

// A paste into one of our fields goes through its paste rule.
void PasteInto(QLineEdit& field) {
    if (auto* ours = qobject_cast<qt::FieldWidget*>(&field)) {
        ours->Paste(QClipboard::Clipboard);
    } else {
        field.paste();
    }
}
void PasteInto(QPlainTextEdit& area) {
    area.paste();
}

void DeleteSelection(QLineEdit& field) {
    field.del();
}
void DeleteSelection(QPlainTextEdit& area) {
    area.textCursor().removeSelectedText();
}

template <class Editor>
void RunEdit(EditCommand command, Editor& editor) {
    switch (command) {
        case EditCommand::Undo:
            editor.undo();
            break;
        case EditCommand::Cut:
            editor.cut();
            break;
        case EditCommand::Copy:
            editor.copy();
            break;
        case EditCommand::Paste:
            PasteInto(editor);
            break;
        case EditCommand::Clear:
            DeleteSelection(editor);
            break;
        case EditCommand::SelectAll:
            editor.selectAll();
            break;
        case EditCommand::None:
        case EditCommand::Quit:
            break;
    }
}

bool IsEdit(EditCommand command) {
    return command != EditCommand::None && command != EditCommand::Quit;
}

}  // namespace

void WindowImpl::RealiseMenuBar() {
    menuActions.clear();
    auto* bar = new QMenuBar(top.get());
    // The bar belongs in the window: the content area's place must not depend on a global menu.
    bar->setNativeMenuBar(false);
    if (menuBar != nullptr) {
        if (!menuBar->Name().empty()) bar->setObjectName(qt::ToQString(menuBar->Name()));
        const auto addEntries = [&](auto& self, QMenu* parent, const MenuItem& entry) -> void {
            const QString name = qt::ToQString(entry.Name());
            if (entry.IsSeparator()) {
                QAction* separator =
                    parent != nullptr ? parent->addSeparator() : bar->addSeparator();
                separator->setObjectName(name);
                separator->setVisible(entry.Visible());
                return;
            }
            // The bar's own children are menus; below them an entry with children is a submenu.
            if (parent == nullptr || entry.Count() > 0) {
                QMenu* menu = parent != nullptr ? parent->addMenu(qt::ToQString(entry.Text()))
                                                : bar->addMenu(qt::ToQString(entry.Text()));
                menu->setObjectName(name);
                menu->menuAction()->setObjectName(name);
                menu->menuAction()->setVisible(entry.Visible());
                QObject::connect(menu, &QMenu::aboutToShow, menu, [this] { UpdateMenuState(); });
                for (std::size_t i = 0; i < entry.Count(); ++i) self(self, menu, entry.Item(i));
                return;
            }
            QAction* action = parent->addAction(qt::ToQString(entry.Text()));
            action->setObjectName(name);
            // "Ctrl" is the Control key here, as everywhere off macOS.
            action->setShortcut(QKeySequence::fromString(qt::ToQString(entry.CommandKey()),
                                                         QKeySequence::PortableText));
            action->setShortcutContext(Qt::WindowShortcut);
            action->setVisible(entry.Visible());
            const EditCommand command = CommandFor(entry);
            menuActions.push_back({action, command, entry.AutoEnable()});
            QObject::connect(action, &QAction::triggered, action,
                             [this, command] { RunMenuCommand(command); });
        };
        for (std::size_t i = 0; i < menuBar->Count(); ++i) {
            addEntries(addEntries, nullptr, menuBar->Item(i));
        }
    }
    top->layout()->setMenuBar(bar);
    menuBarWidget = bar;
    UpdateMenuState();
}

void WindowImpl::UpdateMenuState() {
    if (dying || menuActions.empty()) return;
    QWidget* focus = top->focusWidget();
    const auto* field = qobject_cast<const QLineEdit*>(focus);
    const auto* area = qobject_cast<const QPlainTextEdit*>(focus);
    for (const MenuAction& entry : menuActions) {
        if (entry.action == nullptr || !entry.autoEnable || !IsEdit(entry.command)) continue;
        bool enabled = false;
        if (field != nullptr) {
            enabled = CanRun(entry.command, *field);
        } else if (area != nullptr) {
            enabled = CanRun(entry.command, *area);
        }
        entry.action->setEnabled(enabled);
    }
}

QAction* WindowImpl::MenuActionFor(const QKeyEvent& event) const {
    if (menuActions.empty()) return nullptr;
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    const QKeySequence pressed(QKeyCombination(modifiers, static_cast<Qt::Key>(event.key())));
    for (const MenuAction& entry : menuActions) {
        if (entry.action != nullptr && entry.action->isVisible() &&
            !entry.action->shortcut().isEmpty() && entry.action->shortcut() == pressed) {
            return entry.action;
        }
    }
    return nullptr;
}

bool WindowImpl::TakeMenuShortcut(QKeyEvent& event) {
    QAction* action = MenuActionFor(event);
    if (action == nullptr) return false;
    UpdateMenuState();
    if (action->isEnabled()) action->trigger();
    event.accept();
    return true;
}

void WindowImpl::RunMenuCommand(EditCommand command) {
    qt::CallProgramVoid(this, [&] {
        if (command == EditCommand::Quit) {
            Quit(0);
            return;
        }
        if (!IsEdit(command)) return;
        QWidget* focus = top->focusWidget();
        if (auto* field = qobject_cast<QLineEdit*>(focus)) {
            if (CanRun(command, *field)) RunEdit(command, *field);
        } else if (auto* area = qobject_cast<QPlainTextEdit*>(focus)) {
            if (CanRun(command, *area)) RunEdit(command, *area);
        }
        UpdateMenuState();
    });
}

}  // namespace gui
