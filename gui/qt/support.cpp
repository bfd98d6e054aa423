#include <QColor>
#include <QKeyEvent>
#include <QString>

#include "gui/keys.h"
#include "gui/qt/backend.h"

namespace gui::qt {

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToStd(const QString& text) {
    return text.toStdString();
}

QColor ToQColor(Color color) {
    // 0x00RRGGBB: the lowest byte is blue, so the captions' 0x00000080 is navy.
    return QColor(static_cast<int>((color >> 16) & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>(color & 0xFF));
}

QString FromCrLf(std::string_view text) {
    QString result = ToQString(text);
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

std::string ToCrLf(const QString& text) {
    QString result = text;
    result.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return result.toStdString();
}

namespace {

std::string CodeText(char32_t code) {
    return QString::fromUcs4(&code, 1).toStdString();
}

}  // namespace

std::optional<std::string> KeyText(const QKeyEvent& event) {
    const int key = event.key();
    switch (key) {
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
            return std::nullopt;
        case Qt::Key_Backspace:
            return std::string("\b");
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return std::string("\t");
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return CodeText(keys::kEnter);
        case Qt::Key_Escape:
            return CodeText(keys::kEscape);
        case Qt::Key_Left:
            return CodeText(keys::kLeft);
        case Qt::Key_Right:
            return CodeText(keys::kRight);
        case Qt::Key_Up:
            return CodeText(keys::kUp);
        case Qt::Key_Down:
            return CodeText(keys::kDown);
        case Qt::Key_Home:
            return CodeText(keys::kHome);
        case Qt::Key_End:
            return CodeText(keys::kEnd);
        case Qt::Key_PageUp:
            return CodeText(keys::kPageUp);
        case Qt::Key_PageDown:
            return CodeText(keys::kPageDown);
        case Qt::Key_Insert:
            return CodeText(keys::kInsert);
        case Qt::Key_Delete:
            return CodeText(keys::kDelete);
        default:
            break;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35) {
        return CodeText(keys::kF1 + static_cast<char32_t>(key - Qt::Key_F1));
    }
    // Ctrl+letter is its control character whatever text the platform attached to it.
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if ((modifiers & Qt::ControlModifier) && !(modifiers & (Qt::AltModifier | Qt::MetaModifier)) &&
        key >= Qt::Key_A && key <= Qt::Key_Z) {
        return std::string(1, static_cast<char>(key - Qt::Key_A + 1));
    }
    const QString text = event.text();
    if (!text.isEmpty()) return text.toStdString();
    return CodeText(keys::kOther);
}

}  // namespace gui::qt
