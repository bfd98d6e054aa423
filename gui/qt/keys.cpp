// Qt's strings, colours, keys and buttons in the layer's terms.

#include <QColor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QString>

#include "gui/core/text.h"
#include "gui/qt/qt_backend.h"

namespace gui::qt {

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToStd(const QString& text) {
    return text.toStdString();
}

std::size_t CodePoints(const QString& text, qsizetype utf16) {
    return static_cast<std::size_t>(QStringView(text).left(utf16).toUcs4().size());
}

qsizetype Utf16Index(const QString& text, std::size_t codePoints) {
    qsizetype at = 0;
    for (std::size_t n = 0; n < codePoints && at < text.size(); ++n) {
        at += text.at(at).isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
    }
    return at;
}

QColor ToQColor(Color color) {
    // 0x00RRGGBB: the lowest byte is blue, so the captions' 0x00000080 is navy.
    return QColor(static_cast<int>((color >> 16) & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>(color & 0xFF));
}

QString FromCrLf(std::string_view text) {
    return ToQString(core::CrLfToLf(text));
}

std::string ToCrLf(const QString& text) {
    return core::LfToCrLf(text.toStdString());
}

core::KeyEvent Translate(const QKeyEvent& event) {
    using Code = core::KeyEvent::Code;
    core::KeyEvent key;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    key.shift = modifiers.testFlag(Qt::ShiftModifier);
    key.ctrl = modifiers.testFlag(Qt::ControlModifier);
    key.alt = modifiers.testFlag(Qt::AltModifier);
    key.meta = modifiers.testFlag(Qt::MetaModifier);
    const int code = event.key();
    key.keypadDecimal =
        modifiers.testFlag(Qt::KeypadModifier) && (code == Qt::Key_Period || code == Qt::Key_Comma);
    if ((code >= Qt::Key_A && code <= Qt::Key_Z) || (code >= Qt::Key_0 && code <= Qt::Key_9)) {
        key.letter = static_cast<char32_t>(code);
    }
    switch (code) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Meta:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
        case Qt::Key_ScrollLock:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
        case Qt::Key_Hyper_L:
        case Qt::Key_Hyper_R:
        case Qt::Key_Mode_switch:
            key.code = Code::Modifier;
            return key;
        case Qt::Key_Backspace:
            key.code = Code::Backspace;
            return key;
        case Qt::Key_Tab:
            key.code = Code::Tab;
            return key;
        case Qt::Key_Backtab:
            key.code = Code::BackTab;
            return key;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            key.code = Code::Enter;
            return key;
        case Qt::Key_Escape:
            key.code = Code::Escape;
            return key;
        case Qt::Key_Left:
            key.code = Code::Left;
            return key;
        case Qt::Key_Right:
            key.code = Code::Right;
            return key;
        case Qt::Key_Up:
            key.code = Code::Up;
            return key;
        case Qt::Key_Down:
            key.code = Code::Down;
            return key;
        case Qt::Key_Home:
            key.code = Code::Home;
            return key;
        case Qt::Key_End:
            key.code = Code::End;
            return key;
        case Qt::Key_PageUp:
            key.code = Code::PageUp;
            return key;
        case Qt::Key_PageDown:
            key.code = Code::PageDown;
            return key;
        case Qt::Key_Insert:
            key.code = Code::Insert;
            return key;
        case Qt::Key_Delete:
            key.code = Code::Delete;
            return key;
        default:
            break;
    }
    if (code >= Qt::Key_F1 && code <= Qt::Key_F35) {
        key.code = Code::Function;
        key.function = code - Qt::Key_F1 + 1;
        return key;
    }
    key.text = event.text().toStdString();
    key.code = key.text.empty() ? Code::Other : Code::Character;
    return key;
}

MouseButton ButtonOf(const QMouseEvent& event) {
    switch (event.button()) {
        case Qt::RightButton:
            return MouseButton::Secondary;
        case Qt::MiddleButton:
            return MouseButton::Middle;
        default:
            return MouseButton::Primary;
    }
}

}  // namespace gui::qt
