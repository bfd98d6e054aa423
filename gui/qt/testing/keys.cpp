// Keys as Qt reports them from the keyboard: into a control's widget, or through the window
// system's path (shortcuts, an open menu, then the focus).

#include "gui/testing.h"

#include <QApplication>
#include <QKeySequence>
#include <QTest>
#include <QWindow>

#include <stdexcept>
#include <utility>

#include "gui/core/text.h"
#include "gui/qt/qt_backend.h"
#include "gui/qt/testing/driver.h"

namespace gui::testing {

namespace {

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

QWindow* KeyTarget(Window& window) {
    // With a menu open the window is already where the keys go; activating it would close the
    // menu.
    if (QApplication::activePopupWidget() == nullptr) Activate(window);
    return TopOf(window)->windowHandle();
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

}  // namespace gui::testing
