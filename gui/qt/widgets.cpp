#include "gui/qt/widgets.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include <memory>

namespace gui::qt {

namespace {

void DeliverPress(WindowImpl& window, const MouseDownHandler& handler, QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const bool handled = CallProgram(&window, true, [&] { return handler(at.x(), at.y()); });
    event->setAccepted(handled);
}

// Keeps a key that is one of the window's menu shortcuts away from the control, so that the menu
// gets it (QLineEdit and QPlainTextEdit would otherwise claim Ctrl+C, Ctrl+V ... for themselves).
bool LeaveShortcutToMenu(WindowImpl& window, QEvent* event) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (window.MenuActionFor(*key) == nullptr) return false;
    window.UpdateMenuState();
    key->ignore();
    return true;
}

bool HasControlCharacter(const QString& text) {
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control) return true;
    }
    return false;
}

// The paste entry of QLineEdit's standard context menu. Qt 6.4 names none of its entries, so the
// entry is known by Qt's own (possibly translated) text for it.
bool IsStandardPaste(const QAction& action) {
    if (action.objectName() == QLatin1String("edit-paste")) return true;
    const QString paste = QLineEdit::tr("&Paste");
    const QString text = action.text();
    return text == paste || text.startsWith(paste + QLatin1Char('\t'));
}

}  // namespace

TopWidget::TopWidget(WindowImpl& window) : window_(window) {}

void TopWidget::closeEvent(QCloseEvent* event) {
    if (!window_.dying) window_.HandleClose();
    event->accept();
}

void TopWidget::keyPressEvent(QKeyEvent* event) {
    if (window_.TakeMenuShortcut(*event)) return;
    if (window_.keyDown) {
        if (const auto text = KeyText(*event)) {
            const bool handled =
                CallProgram(&window_, true, [&] { return window_.keyDown(*text); });
            event->setAccepted(handled);
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

ContentWidget::ContentWidget(WindowImpl& window, QWidget* parent)
    : QWidget(parent), window_(window) {}

void ContentWidget::SetPreferredSize(QSize size) {
    preferred_ = size;
    updateGeometry();
}

QSize ContentWidget::sizeHint() const {
    return preferred_;
}

void ContentWidget::mousePressEvent(QMouseEvent* event) {
    if (!window_.mouseDown) {
        event->ignore();
        return;
    }
    DeliverPress(window_, window_.mouseDown, event);
}

void ContentWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

FieldWidget::FieldWidget(ControlImpl& control, QWidget* parent)
    : QLineEdit(parent), control_(control) {}

bool FieldWidget::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        if (LeaveShortcutToMenu(*control_.window, event)) return true;
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (control_.window->TakeMenuShortcut(*key)) return true;
        if (control_.keyDown) {
            if (const auto text = KeyText(*key)) {
                const bool taken =
                    CallProgram(control_.window, true, [&] { return control_.keyDown(*text); });
                if (taken) {
                    key->accept();
                    return true;
                }
            }
        }
        if (key->matches(QKeySequence::Paste)) {
            Paste(QClipboard::Clipboard);
            key->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

bool FieldWidget::PassesKeyHandler(const QString& text) {
    if (!control_.keyDown) return true;
    for (const char32_t c : text.toUcs4()) {
        const std::string key = QString::fromUcs4(&c, 1).toStdString();
        const bool rejected =
            CallProgram(control_.window, true, [&] { return control_.keyDown(key); });
        if (rejected) return false;
    }
    return true;
}

bool FieldWidget::AcceptsPaste(const QString& text, bool replacingSelection) {
    // A line break or tab inside the text could never be typed into the field (Tab moves the
    // focus, Backspace deletes), so such a text is refused even by a filter that lets Tab through.
    if (text.isEmpty() || HasControlCharacter(text)) {
        Beep();
        return false;
    }
    // The handler gives its own signal for the character it rejects.
    if (!PassesKeyHandler(text)) return false;
    const qsizetype removed = replacingSelection ? selectedText().size() : 0;
    if (this->text().size() - removed + text.size() > maxLength()) {
        Beep();
        return false;
    }
    return true;
}

void FieldWidget::Paste(QClipboard::Mode mode) {
    if (isReadOnly()) return;
    const QString text = QGuiApplication::clipboard()->text(mode).trimmed();
    if (AcceptsPaste(text, true)) insert(text);
}

void FieldWidget::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = event->commitString();
    if (!commit.isEmpty() && !isReadOnly() && !PassesKeyHandler(commit)) {
        QInputMethodEvent withoutCommit(event->preeditString(), event->attributes());
        QLineEdit::inputMethodEvent(&withoutCommit);
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

void FieldWidget::mouseReleaseEvent(QMouseEvent* event) {
    // The middle button pastes the X selection; it goes through the same rule as any paste.
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        if (!isReadOnly()) {
            deselect();
            Paste(QClipboard::Selection);
        }
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void FieldWidget::dropEvent(QDropEvent* event) {
    const QMimeData* data = event->mimeData();
    if (isReadOnly() || data == nullptr || !data->hasText()) {
        QLineEdit::dropEvent(event);
        return;
    }
    const QString text = data->text().trimmed();
    if (!AcceptsPaste(text, false)) {
        event->ignore();
        return;
    }
    QMimeData trimmed;
    trimmed.setText(text);
    QDropEvent drop(event->position(), event->possibleActions(), &trimmed, event->buttons(),
                    event->modifiers(), event->type());
    drop.setDropAction(event->dropAction());
    QLineEdit::dropEvent(&drop);
    event->setDropAction(drop.dropAction());
    event->setAccepted(drop.isAccepted());
}

void FieldWidget::contextMenuEvent(QContextMenuEvent* event) {
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    if (!menu) return;
    for (QAction* action : menu->actions()) {
        if (IsStandardPaste(*action)) {
            action->setObjectName(QStringLiteral("edit-paste"));
            action->disconnect(this);
            connect(action, &QAction::triggered, this, [this] { Paste(QClipboard::Clipboard); });
        }
    }
    // The menu runs its own event loop: the window must outlive it.
    BusyScope busy(control_.window);
    menu->exec(event->globalPos());
}

AreaWidget::AreaWidget(ControlImpl& control, QWidget* parent)
    : QPlainTextEdit(parent), control_(control) {}

bool AreaWidget::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        if (LeaveShortcutToMenu(*control_.window, event)) return true;
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (control_.window->TakeMenuShortcut(*key)) return true;
        // With nowhere else for the focus to go, Qt would type the tab into the text.
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && tabChangesFocus() &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            focusNextPrevChild(key->key() == Qt::Key_Tab &&
                               !(key->modifiers() & Qt::ShiftModifier));
            key->accept();
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

CanvasWidget::CanvasWidget(ControlImpl& control, QWidget* parent)
    : QWidget(parent), control_(control) {
    setFocusPolicy(Qt::NoFocus);
}

void CanvasWidget::paintEvent(QPaintEvent*) {
    if (!control_.backdrop) return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), control_.backdrop.Data()->image);
}

void CanvasWidget::mousePressEvent(QMouseEvent* event) {
    if (!control_.mouseDown) {
        event->ignore();
        return;
    }
    DeliverPress(*control_.window, control_.mouseDown, event);
    // The canvas took the press whatever its handler answered.
    event->accept();
}

void CanvasWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

}  // namespace gui::qt
