// The test driver on Qt: Qt Test's events into the real widgets, menus opened from the menu bar,
// message boxes answered through their own keys.

#include "gui/testing.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <stdexcept>

#include "gui/core/text.h"
#include "gui/qt/qt_backend.h"
#include "gui/qt/widgets.h"

namespace gui::testing {

namespace {

using qt::NativeOf;

QWidget* WidgetOf(const Control& control) {
    QWidget* widget = NativeOf(control).widget;
    if (widget == nullptr) throw std::logic_error("gui::testing: the control has no widget");
    return widget;
}

QWidget* TopOf(const Window& window) {
    return NativeOf(window).top.get();
}

Qt::KeyboardModifiers QtModifiers(Modifiers modifiers) {
    Qt::KeyboardModifiers result;
    const int bits = static_cast<int>(modifiers);
    if (bits & static_cast<int>(Modifiers::Shift)) result |= Qt::ShiftModifier;
    if (bits & static_cast<int>(Modifiers::Ctrl)) result |= Qt::ControlModifier;
    if (bits & static_cast<int>(Modifiers::Alt)) result |= Qt::AltModifier;
    return result;
}

std::pair<Qt::Key, Qt::KeyboardModifiers> QtKey(Key key) {
    switch (key) {
        case Key::Backspace:
            return {Qt::Key_Backspace, {}};
        case Key::Tab:
            return {Qt::Key_Tab, {}};
        case Key::Enter:
            return {Qt::Key_Return, {}};
        case Key::KeypadEnter:
            return {Qt::Key_Enter, Qt::KeypadModifier};
        case Key::KeypadDecimal:
            return {Qt::Key_Comma, Qt::KeypadModifier};
        case Key::Escape:
            return {Qt::Key_Escape, {}};
        case Key::Left:
            return {Qt::Key_Left, {}};
        case Key::Right:
            return {Qt::Key_Right, {}};
        case Key::Up:
            return {Qt::Key_Up, {}};
        case Key::Down:
            return {Qt::Key_Down, {}};
        case Key::Home:
            return {Qt::Key_Home, {}};
        case Key::End:
            return {Qt::Key_End, {}};
        case Key::PageUp:
            return {Qt::Key_PageUp, {}};
        case Key::PageDown:
            return {Qt::Key_PageDown, {}};
        case Key::Insert:
            return {Qt::Key_Insert, {}};
        case Key::Delete:
            return {Qt::Key_Delete, {}};
        case Key::F1:
            return {Qt::Key_F1, {}};
        case Key::F10:
            return {Qt::Key_F10, {}};
        case Key::F12:
            return {Qt::Key_F12, {}};
        case Key::PrintScreen:
            return {Qt::Key_Print, {}};
        case Key::Shift:
            return {Qt::Key_Shift, Qt::ShiftModifier};
        case Key::Control:
            return {Qt::Key_Control, Qt::ControlModifier};
    }
    return {Qt::Key_unknown, {}};
}

// A named key into the widget as Qt reports it; the keypad's decimal key as a layout with a
// decimal comma sends it.
void SendKey(QWidget* target, Key key, Modifiers modifiers) {
    const auto [qtKey, extra] = QtKey(key);
    if (key == Key::KeypadDecimal) {
        QTest::sendKeyEvent(QTest::Click, target, qtKey, QStringLiteral(","),
                            QtModifiers(modifiers) | extra);
        return;
    }
    QTest::keyClick(target, qtKey, QtModifiers(modifiers) | extra);
}

// The key of a character where the keyboard has one, with the Shift it takes.
std::pair<Qt::Key, Qt::KeyboardModifiers> CharacterKey(char32_t c) {
    if (c >= 'a' && c <= 'z') return {static_cast<Qt::Key>(Qt::Key_A + (c - 'a')), {}};
    if (c >= 'A' && c <= 'Z') {
        return {static_cast<Qt::Key>(Qt::Key_A + (c - 'A')), Qt::ShiftModifier};
    }
    if (c >= 0x20 && c < 0x7F) return {static_cast<Qt::Key>(c), {}};
    return {Qt::Key_unknown, {}};
}

// One character as a key press.
void SendCharacter(QWidget* target, char32_t c) {
    const auto [key, modifiers] = CharacterKey(c);
    QTest::sendKeyEvent(QTest::Click, target, key, QString::fromUcs4(&c, 1), modifiers);
}

// Keys through the window system's path: shortcuts, an open menu, then the focus.
void SendCharacter(QWindow* target, char32_t c) {
    const auto [key, modifiers] = CharacterKey(c);
    QTest::sendKeyEvent(QTest::Click, target, key, QString::fromUcs4(&c, 1), modifiers);
}

QKeyCombination ChordOf(std::string_view chord) {
    const QKeySequence sequence =
        QKeySequence::fromString(qt::ToQString(chord), QKeySequence::PortableText);
    if (sequence.isEmpty()) throw std::invalid_argument("gui::testing: not a chord");
    return sequence[0];
}

void Focus(Control& control) {
    Activate(control.Owner());
    control.SetFocus();
}

QWindow* KeyTarget(Window& window) {
    // With a menu open the window is already where the keys go; activating it would close the
    // menu.
    if (QApplication::activePopupWidget() == nullptr) Activate(window);
    return TopOf(window)->windowHandle();
}

Qt::MouseButton QtButton(MouseButton button) {
    switch (button) {
        case MouseButton::Secondary:
            return Qt::RightButton;
        case MouseButton::Middle:
            return Qt::MiddleButton;
        case MouseButton::Primary:
            break;
    }
    return Qt::LeftButton;
}

// A point of a control in its window's coordinates, where Qt finds what lies on top there.
std::pair<QWindow*, QPoint> WindowPoint(Control& control, int x, int y) {
    Activate(control.Owner());
    QWidget* top = TopOf(control.Owner());
    return {top->windowHandle(), WidgetOf(control)->mapTo(top, QPoint(x, y))};
}

// The entry's action with its menu made ready as Qt readies a menu that opens (its
// aboutToShow: the entries enable themselves). The offscreen platform would make a popped-up
// menu the active window, and taking that back disturbs the focused field, which a real desktop
// does not; so the menu is readied, not shown.
QAction* OpenMenuFor(Window& window, StandardCommand command) {
    const MenuBar* bar = window.GetMenuBar();
    const MenuItem* entry = bar != nullptr ? bar->FindCommand(command) : nullptr;
    if (entry == nullptr) return nullptr;
    QAction* action = NativeOf(window).ActionFor(*entry);
    auto* menu = action != nullptr ? qobject_cast<QMenu*>(action->parent()) : nullptr;
    if (menu == nullptr) return nullptr;
    Q_EMIT menu->aboutToShow();
    return action;
}

// The offscreen platform warns at every raise and every popup that it cannot do either; in a long
// run those would bury any warning worth reading.
QtMessageHandler& PreviousHandler() {
    static QtMessageHandler handler = nullptr;
    return handler;
}

void DropOffscreenNoise(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && text.startsWith(QLatin1String("This plugin does not support "))) {
        return;
    }
    if (QtMessageHandler previous = PreviousHandler()) previous(type, context, text);
}

const bool kQuietOffscreen = [] {
    PreviousHandler() = qInstallMessageHandler(DropOffscreenNoise);
    return true;
}();

MessageBoxAnswerer*& CurrentAnswerer() {
    static MessageBoxAnswerer* current = nullptr;
    return current;
}

// Answers every message box as it shows: records it, then presses Enter in it once its own loop
// runs.
class BoxWatcher : public QObject {
  public:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() != QEvent::Show) return false;
        auto* box = qobject_cast<QMessageBox*>(object);
        MessageBoxAnswerer* answerer = CurrentAnswerer();
        if (box == nullptr || answerer == nullptr) return false;
        answerer->Record(
            {qt::ToStd(box->windowTitle()), qt::ToCrLf(box->text()),
             box->icon() == QMessageBox::Critical ? BoxIcon::Error : BoxIcon::Warning});
        QPointer<QMessageBox> guard = box;
        QTimer::singleShot(0, box, [guard] {
            if (guard != nullptr && guard->isVisible()) QTest::keyClick(guard, Qt::Key_Enter);
        });
        return false;
    }
};

BoxWatcher& Watcher() {
    static BoxWatcher watcher;
    return watcher;
}

}  // namespace

void TypeText(Control& control, std::string_view text) {
    Focus(control);
    QWidget* widget = WidgetOf(control);
    for (const char32_t c : core::Utf32(text)) SendCharacter(widget, c);
}

void PressKey(Control& control, Key key, Modifiers modifiers) {
    Focus(control);
    SendKey(WidgetOf(control), key, modifiers);
}

void PressChord(Control& control, std::string_view chord) {
    Focus(control);
    const QKeyCombination combination = ChordOf(chord);
    QTest::keyClick(WidgetOf(control), combination.key(), combination.keyboardModifiers());
}

void TypeText(Window& window, std::string_view text) {
    QWindow* target = KeyTarget(window);
    for (const char32_t c : core::Utf32(text)) SendCharacter(target, c);
}

void PressKey(Window& window, Key key, Modifiers modifiers) {
    const auto [qtKey, extra] = QtKey(key);
    const QString text = key == Key::KeypadDecimal ? QStringLiteral(",") : QString();
    QTest::sendKeyEvent(QTest::Click, KeyTarget(window), qtKey, text,
                        QtModifiers(modifiers) | extra);
}

void PressChord(Window& window, std::string_view chord) {
    const QKeyCombination combination = ChordOf(chord);
    QTest::keyClick(KeyTarget(window), combination.key(), combination.keyboardModifiers());
}

void CloseMenus() {
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

void Paste(Control& control, std::string_view text) {
    SetClipboardText(text);
    Focus(control);
    QTest::keyClick(WidgetOf(control), Qt::Key_V, Qt::ControlModifier);
}

std::string ClipboardText() {
    return qt::ToStd(QGuiApplication::clipboard()->text());
}

void SetClipboardText(std::string_view text) {
    QGuiApplication::clipboard()->setText(qt::ToQString(text));
}

void Click(Control& control, int x, int y, MouseButton button, int count) {
    const auto [window, at] = WindowPoint(control, x, y);
    if (count >= 2) {
        QTest::mouseDClick(window, QtButton(button), {}, at);
    } else {
        QTest::mouseClick(window, QtButton(button), {}, at);
    }
}

void Click(Window& window, int x, int y, MouseButton button) {
    Activate(window);
    QWidget* top = TopOf(window);
    const QPoint at = NativeOf(window).content->mapTo(top, QPoint(x, y));
    QTest::mouseClick(top->windowHandle(), QtButton(button), {}, at);
}

void PressOnly(Control& control, int x, int y) {
    const auto [window, at] = WindowPoint(control, x, y);
    QTest::mousePress(window, Qt::LeftButton, {}, at);
}

void ReleaseOnly(Control& control, int x, int y) {
    const auto [window, at] = WindowPoint(control, x, y);
    QTest::mouseRelease(window, Qt::LeftButton, {}, at);
}

DropAction DropText(Control& control, std::string_view text, DropAction offered) {
    QWidget* target = WidgetOf(control);
    QMimeData data;
    data.setText(qt::ToQString(text));
    const Qt::DropActions actions = offered == DropAction::Move ? Qt::MoveAction : Qt::CopyAction;
    const QPoint at(target->width() / 2, target->height() / 2);
    const auto told = [](const QDropEvent& event) {
        if (!event.isAccepted()) return DropAction::Ignored;
        switch (event.dropAction()) {
            case Qt::MoveAction:
                return DropAction::Move;
            case Qt::CopyAction:
                return DropAction::Copy;
            default:
                return DropAction::Ignored;
        }
    };
    // As Qt delivers a drag from another program: the entry, a move over the control (each
    // answered to the source), and the drop unless the last answer refused it.
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return DropAction::Ignored;
    QDragMoveEvent move(at, actions, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &move);
    const DropAction status = told(move);
    if (status == DropAction::Ignored) return status;
    QDropEvent drop(QPointF(at), actions, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
    // Some sources go by the drop's outcome, others by the last answer to a move: a refused drop
    // must leave both without a move to act on.
    if (drop.isAccepted()) return told(drop);
    return drop.dropAction() == Qt::MoveAction ? DropAction::Move : status;
}

bool ChooseMenuEntry(Window& window, StandardCommand command) {
    QAction* action = OpenMenuFor(window, command);
    if (action == nullptr || !action->isEnabled()) return false;
    action->trigger();
    return true;
}

bool MenuEntryEnabled(Window& window, StandardCommand command) {
    QAction* action = OpenMenuFor(window, command);
    return action != nullptr && action->isEnabled();
}

Control* FocusedControl(Window& window) {
    return core::Access::Of(window).native->FocusControl();
}

std::string Title(Window& window) {
    return qt::ToStd(TopOf(window)->windowTitle());
}

Rect ContentArea(Window& window) {
    const QWidget* content = NativeOf(window).content;
    return {content->x(), content->y(), content->width(), content->height()};
}

Rect Geometry(Control& control) {
    const QWidget* widget = WidgetOf(control);
    const QPoint at = widget->mapTo(NativeOf(control.Owner()).content, QPoint(0, 0));
    return {at.x(), at.y(), widget->width(), widget->height()};
}

std::string AccessibleName(Control& control) {
    const QWidget* widget = WidgetOf(control);
    // A label speaks its text.
    if (auto* label = qobject_cast<const QLabel*>(widget)) return qt::ToCrLf(label->text());
    return qt::ToStd(widget->accessibleName());
}

namespace {

QAccessibleInterface* AccessibleOf(Control& control) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(WidgetOf(control));
    if (accessible == nullptr) throw std::logic_error("gui::testing: no accessible interface");
    return accessible;
}

}  // namespace

AccessibleRole RoleOf(Control& control) {
    switch (AccessibleOf(control)->role()) {
        case QAccessible::Button:
            return AccessibleRole::PushButton;
        case QAccessible::Graphic:
            return AccessibleRole::Picture;
        case QAccessible::EditableText:
            return AccessibleRole::EditableText;
        default:
            return AccessibleRole::Other;
    }
}

bool AccessiblyFocusable(Control& control) {
    return AccessibleOf(control)->state().focusable;
}

bool PressAccessibly(Control& control) {
    QAccessibleActionInterface* actions = AccessibleOf(control)->actionInterface();
    const QString press = QAccessibleActionInterface::pressAction();
    if (actions == nullptr || !actions->actionNames().contains(press)) return false;
    actions->doAction(press);
    return true;
}

void SetTextAccessibly(Control& control, std::string_view text) {
    // As the accessibility bridge sets a text's contents: its whole range replaced.
    QAccessibleInterface* accessible = AccessibleOf(control);
    QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
    if (editable == nullptr) throw std::logic_error("gui::testing: the text is not editable");
    editable->replaceText(0, accessible->textInterface()->characterCount(), qt::ToQString(text));
}

void InsertTextAccessibly(Control& control, int offset, std::string_view text) {
    QAccessibleEditableTextInterface* editable = AccessibleOf(control)->editableTextInterface();
    if (editable == nullptr) throw std::logic_error("gui::testing: the text is not editable");
    editable->insertText(offset, qt::ToQString(text));
}

Size DecodedBackdrop(Canvas& canvas) {
    auto* widget = qobject_cast<qt::CanvasWidget*>(WidgetOf(canvas));
    if (widget == nullptr) throw std::logic_error("gui::testing: not a canvas");
    static_cast<void>(widget->grab());
    const QSize size = widget->DecodedSize();
    return {size.width(), size.height()};
}

double ScaleFactor(Window& window) {
    return TopOf(window)->devicePixelRatioF();
}

void Activate(Window& window) {
    QWidget* top = TopOf(window);
    if (QApplication::activeWindow() == top) return;
    top->activateWindow();
    // Keys and presses go to their widgets even where a platform refuses to activate.
    static_cast<void>(QTest::qWaitForWindowActive(top, 2000));
}

MessageBoxAnswerer::MessageBoxAnswerer() {
    if (CurrentAnswerer() != nullptr) {
        throw std::logic_error("gui::testing: one MessageBoxAnswerer at a time");
    }
    CurrentAnswerer() = this;
    qApp->installEventFilter(&Watcher());
}

MessageBoxAnswerer::~MessageBoxAnswerer() {
    qApp->removeEventFilter(&Watcher());
    CurrentAnswerer() = nullptr;
}

void ProcessEvents() {
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMilliseconds) {
    return QTest::qWaitFor(condition, timeoutMilliseconds);
}

}  // namespace gui::testing
