#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

#include "gui/qt/qt_backend.h"
#include "gui/qt/widgets.h"

namespace gui::qt {

namespace {

constexpr int kQtMaxSize = QWIDGETSIZE_MAX;

std::string ShortName(std::string_view fullName) {
    const auto dot = fullName.rfind('.');
    return std::string(dot == std::string_view::npos ? fullName : fullName.substr(dot + 1));
}

// The entry's text with its command key, which the menu shows in its shortcut column. The layer
// routes the keys itself (menu shortcuts before the focused control), so Qt holds no shortcut.
QString EntryText(const MenuItem& entry) {
    QString text = ToQString(entry.Text());
    if (!entry.CommandKey().empty()) {
        const QKeySequence key =
            QKeySequence::fromString(ToQString(entry.CommandKey()), QKeySequence::PortableText);
        text += QLatin1Char('\t') + key.toString(QKeySequence::NativeText);
    }
    return text;
}

}  // namespace

QtWindow::QtWindow(core::WindowState& windowState)
    : state(windowState), top(std::make_unique<TopWidget>(windowState)) {
    top->setObjectName(ToQString(ShortName(state.fullName)));
    content = new ContentWidget(state, top.get());
    content->setObjectName(QStringLiteral("content"));
    // A plain widget with a layout, not a main window: nothing here uses docks or tool bars.
    auto* layout = new QVBoxLayout(top.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(content);
    // The edit commands act on the control that had the focus before a menu took it.
    QObject::connect(qApp, &QApplication::focusChanged, top.get(), [this](QWidget*, QWidget* now) {
        if (now != nullptr && now->window() == top.get() && ControlOf(now) != nullptr) {
            lastFocus_ = now;
        }
    });
}

QtWindow::~QtWindow() {
    top.reset();
}

void QtWindow::ApplyProperties(const WindowProps& props) {
    const bool wasVisible = top->isVisible();

    Qt::WindowFlags flags = props.kind == WindowKind::PlainBox ? Qt::Dialog : Qt::Window;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    if (props.hasCloseButton) flags |= Qt::WindowCloseButtonHint;
    if (props.hasMinimizeButton) flags |= Qt::WindowMinimizeButtonHint;
    if (props.hasMaximizeButton && props.resizeable) flags |= Qt::WindowMaximizeButtonHint;
    top->setWindowFlags(flags);
    top->setWindowTitle(ToQString(props.title));
    KeepTitleEmpty(*top);
    top->setAccessibleName(ToQString(props.accessibleName));

    const QSize size(props.width, props.height);
    content->SetPreferredSize(size);
    if (props.resizeable) {
        content->setMinimumSize(std::max(0, props.minimumWidth), std::max(0, props.minimumHeight));
        content->setMaximumSize(std::clamp(props.maximumWidth, 0, kQtMaxSize),
                                std::clamp(props.maximumHeight, 0, kQtMaxSize));
        top->layout()->setSizeConstraint(QLayout::SetMinAndMaxSize);
    } else {
        content->setFixedSize(size);
        top->layout()->setSizeConstraint(QLayout::SetFixedSize);
    }

    content->SetBackground(props.hasBackgroundColor
                               ? std::optional<QColor>(ToQColor(props.backgroundColor))
                               : std::nullopt);
    if (menuBarWidget != nullptr) menuBarWidget->setVisible(props.menuBarVisible);

    fullScreen_ = props.fullScreen;
    SizeToContent();
    if (wasVisible) Show();
}

void QtWindow::SetMenuBar(const MenuBar& menuBar) {
    menuActions_.clear();
    auto* bar = new QMenuBar(top.get());
    // The bar belongs in the window: the content area's place must not depend on a global menu.
    bar->setNativeMenuBar(false);
    if (!menuBar.Name().empty()) bar->setObjectName(ToQString(menuBar.Name()));
    const auto addEntries = [&](auto& self, QMenu* parent, const MenuItem& entry) -> void {
        const QString name = ToQString(entry.Name());
        if (entry.IsSeparator()) {
            QAction* separator = parent != nullptr ? parent->addSeparator() : bar->addSeparator();
            separator->setObjectName(name);
            separator->setVisible(entry.Visible());
            return;
        }
        // The bar's own children are menus; below them an entry with children is a submenu.
        if (parent == nullptr || entry.Count() > 0) {
            QMenu* menu = parent != nullptr ? parent->addMenu(ToQString(entry.Text()))
                                            : bar->addMenu(ToQString(entry.Text()));
            menu->setObjectName(name);
            menu->menuAction()->setObjectName(name);
            menu->menuAction()->setVisible(entry.Visible());
            QObject::connect(menu, &QMenu::aboutToShow, menu, [this] { UpdateMenuState(); });
            for (std::size_t i = 0; i < entry.Count(); ++i) self(self, menu, entry.Item(i));
            return;
        }
        QAction* action = parent->addAction(EntryText(entry));
        action->setObjectName(name);
        action->setVisible(entry.Visible());
        menuActions_.push_back({action, &entry});
        QObject::connect(action, &QAction::triggered, action,
                         [this, &entry] { core::ChooseEntry(state, entry); });
    };
    for (std::size_t i = 0; i < menuBar.Count(); ++i)
        addEntries(addEntries, nullptr, menuBar.Item(i));
    top->layout()->setMenuBar(bar);
    menuBarWidget = bar;
}

void QtWindow::UpdateMenuState() {
    if (state.dying) return;
    for (const MenuAction& item : menuActions_) {
        if (item.action != nullptr) item.action->setEnabled(core::EntryEnabled(state, *item.entry));
    }
}

QAction* QtWindow::ActionFor(const MenuItem& entry) const {
    for (const MenuAction& item : menuActions_) {
        if (item.entry == &entry) return item.action;
    }
    return nullptr;
}

void QtWindow::SizeToContent() {
    top->layout()->activate();
    top->resize(top->sizeHint());
}

void QtWindow::Place() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect area = screen->availableGeometry();
    const QSize size = top->size();
    QPoint at;
    if (state.placement == Placement::Staggered) {
        const int offset = core::StaggerOffset(state);
        at = area.topLeft() + QPoint(offset, offset);
    } else {
        at = QPoint(area.x() + (area.width() - size.width()) / 2,
                    area.y() + (area.height() - size.height()) / 2);
        at.setX(std::max(at.x(), area.x()));
        at.setY(std::max(at.y(), area.y()));
    }
    top->move(at);
}

void QtWindow::Show() {
    if (!placed_) {
        SizeToContent();
        Place();
        placed_ = true;
    }
    top->setWindowState(top->windowState() & ~Qt::WindowMinimized);
    if (fullScreen_) {
        top->showFullScreen();
    } else {
        top->show();
    }
    KeepTitleEmpty(*top);
    top->raise();
    top->activateWindow();
}

void QtWindow::Hide() {
    top->hide();
}

bool QtWindow::Visible() const {
    return top->isVisible();
}

void QtWindow::Conceal() {
    top->hide();
}

std::unique_ptr<core::NativeControl> QtWindow::CreateControl(core::ControlState& control) {
    QWidget* widget = nullptr;
    switch (control.kind) {
        case ControlKind::TextField:
            widget = new FieldWidget(control, content);
            break;
        case ControlKind::Label: {
            auto* label = new QLabel(content);
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(false);
            // A press on a label counts as a press on what lies under it (the credit line over the
            // title picture acts as part of that picture; a caption as part of the window).
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            label->setFocusPolicy(Qt::NoFocus);
            widget = label;
            break;
        }
        case ControlKind::Canvas:
            widget = new CanvasWidget(control, content);
            break;
        case ControlKind::Separator: {
            auto* line = new QFrame(content);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            line->setFocusPolicy(Qt::NoFocus);
            widget = line;
            break;
        }
        case ControlKind::TextArea: {
            auto* area = new AreaWidget(control, content);
            area->setTabChangesFocus(true);
            widget = area;
            break;
        }
    }
    widget->setObjectName(ToQString(control.name));
    return std::make_unique<QtControl>(control, widget);
}

void QtWindow::SetTabOrder(const std::vector<core::NativeControl*>& chain) {
    for (std::size_t i = 1; i < chain.size(); ++i) {
        QWidget::setTabOrder(static_cast<QtControl*>(chain[i - 1])->widget,
                             static_cast<QtControl*>(chain[i])->widget);
    }
}

Control* QtWindow::ControlOf(const QWidget* widget) const {
    if (widget == nullptr) return nullptr;
    for (const auto& control : state.controls) {
        if (NativeOf(*control).widget == widget) return control.get();
    }
    return nullptr;
}

bool QtWindow::OpenMenuBar() {
    if (menuBarWidget == nullptr || !menuBarWidget->isVisible()) return false;
    // The first menu opens, as F10 opens it on GNOME; the arrow keys then move between the menus.
    for (QAction* action : menuBarWidget->actions()) {
        if (action->menu() != nullptr && action->isVisible() && action->isEnabled()) {
            menuBarWidget->setActiveAction(action);
            return true;
        }
    }
    return false;
}

Control* QtWindow::FocusControl() const {
    // The window's own focus widget, so that the answer does not depend on whether the window is
    // the active one. While the menu bar holds the keyboard (opened with Alt or F10) the control
    // that had the focus before it still counts.
    if (Control* focused = ControlOf(top->focusWidget())) return focused;
    return ControlOf(lastFocus_);
}

}  // namespace gui::qt
