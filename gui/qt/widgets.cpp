#include "gui/qt/widgets.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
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

// The paste entry of QLineEdit's standard context menu. Qt 6.4 names none of its entries, so the
// entry is known by Qt's own (possibly translated) text for it.
bool IsStandardPaste(const QAction& action) {
    const QString paste = QLineEdit::tr("&Paste");
    const QString text = action.text();
    return text == paste || text.startsWith(paste + QLatin1Char('\t'));
}

}  // namespace

TopWidget::TopWidget(core::WindowState& window) : window_(window) {}

void TopWidget::closeEvent(QCloseEvent* event) {
    core::CloseRequested(window_);
    event->accept();
}

void TopWidget::keyPressEvent(QKeyEvent* event) {
    if (core::WindowKeyDown(window_, Translate(*event))) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

ContentWidget::ContentWidget(core::WindowState& window, QWidget* parent)
    : QWidget(parent), window_(window) {}

void ContentWidget::SetPreferredSize(QSize size) {
    preferred_ = size;
    updateGeometry();
}

QSize ContentWidget::sizeHint() const {
    return preferred_;
}

void ContentWidget::SetBackground(std::optional<QColor> color) {
    background_ = color;
    update();
}

void ContentWidget::paintEvent(QPaintEvent*) {
    if (!background_) return;
    QPainter painter(this);
    painter.fillRect(rect(), *background_);
}

void ContentWidget::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    event->setAccepted(core::WindowPressed(window_, at.x(), at.y(), ButtonOf(*event)));
}

void ContentWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

FieldWidget::FieldWidget(core::ControlState& control, QWidget* parent)
    : QLineEdit(parent), control_(control) {}

bool FieldWidget::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (core::KeyDown(control_, Translate(*key))) {
            key->accept();
            return true;
        }
        // Where the window has no Paste entry of its own, the standard paste key still goes
        // through the paste rule rather than QLineEdit's, which would cut the text to length.
        if (key->matches(QKeySequence::Paste)) {
            core::PasteClipboard(control_);
            key->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void FieldWidget::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = event->commitString();
    if (commit.isEmpty() || isReadOnly()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // Committed text is text entering the field like a paste, whole or not at all.
    const std::optional<std::string> accepted = core::CheckInsertion(
        control_, ToStd(commit), static_cast<std::size_t>(selectedText().toUcs4().size()));
    QInputMethodEvent checked(event->preeditString(), event->attributes());
    if (accepted) {
        checked.setCommitString(ToQString(*accepted), event->replacementStart(),
                                event->replacementLength());
    }
    QLineEdit::inputMethodEvent(&checked);
}

void FieldWidget::mouseReleaseEvent(QMouseEvent* event) {
    // The middle button pastes the X selection; it goes through the same rule as any paste.
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        if (!isReadOnly()) {
            deselect();
            core::InsertText(control_,
                             ToStd(QGuiApplication::clipboard()->text(QClipboard::Selection)));
        }
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

// The drag's source hears as the drag passes whether the text would go in: a source that
// believed a move was taken would delete its text, whatever the drop then did. A refused text
// beeps once, as the drag enters.
void FieldWidget::dragEnterEvent(QDragEnterEvent* event) {
    AnswerDrag(*event, true);
}

void FieldWidget::dragMoveEvent(QDragMoveEvent* event) {
    AnswerDrag(*event, false);
}

void FieldWidget::AnswerDrag(QDragMoveEvent& event, bool entering) {
    const QMimeData* data = event.mimeData();
    bool fits = !isReadOnly() && data != nullptr && data->hasText();
    if (fits) {
        const std::string text = ToStd(data->text());
        fits = entering ? core::CheckInsertion(control_, text, 0).has_value()
                        : core::WouldInsert(control_, text, 0);
    }
    if (!fits) {
        event.setDropAction(Qt::IgnoreAction);
        event.ignore();
        return;
    }
    QLineEdit::dragMoveEvent(&event);
}

void FieldWidget::dropEvent(QDropEvent* event) {
    // Refused, the drop is reported as ignored with no action, so that the source of a move keeps
    // its text.
    const auto refuse = [event] {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    };
    const QMimeData* data = event->mimeData();
    if (isReadOnly() || data == nullptr || !data->hasText()) {
        refuse();
        return;
    }
    const std::optional<std::string> accepted =
        core::CheckInsertion(control_, ToStd(data->text()), 0);
    if (!accepted) {
        refuse();
        return;
    }
    QMimeData trimmed;
    trimmed.setText(ToQString(*accepted));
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
            connect(action, &QAction::triggered, this, [this] { core::PasteClipboard(control_); });
        }
    }
    // The menu runs its own event loop: no closed window may be destroyed under it.
    core::ProgramScope scope;
    menu->exec(event->globalPos());
}

AreaWidget::AreaWidget(core::ControlState& control, QWidget* parent)
    : QPlainTextEdit(parent), control_(control) {}

bool AreaWidget::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (core::KeyDown(control_, Translate(*key))) {
            key->accept();
            return true;
        }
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

bool AreaWidget::canInsertFromMimeData(const QMimeData* source) const {
    // A drag over the area: refused at once where the text would not go in.
    return source != nullptr && source->hasText() && !isReadOnly() &&
           core::WouldInsert(control_, ToStd(source->text()),
                             static_cast<std::size_t>(textCursor().selectedText().toUcs4().size()));
}

void AreaWidget::insertFromMimeData(const QMimeData* source) {
    if (source != nullptr && source->hasText()) core::InsertText(control_, ToStd(source->text()));
}

CanvasWidget::CanvasWidget(core::ControlState& control, QWidget* parent)
    : QWidget(parent), control_(control) {
    setFocusPolicy(Qt::NoFocus);
}

void CanvasWidget::Forget() {
    shown_ = QImage();
    shownFrom_.reset();
    update();
}

void CanvasWidget::paintEvent(QPaintEvent*) {
    const std::shared_ptr<const core::PictureData>& picture = control_.backdrop.Data();
    if (!picture) return;
    // Decoded at the canvas's own device pixels (never beyond the file's): a picture drawn at
    // twice the canvas's size stays sharp on a high-density screen, is scaled down smoothly
    // elsewhere, and an oversized file costs no more than the canvas.
    const Size size = core::DecodeSize(*picture, width(), height(), devicePixelRatioF());
    if (size.width == 0 || size.height == 0) return;
    if (shownFrom_ != picture || shown_.size() != QSize(size.width, size.height)) {
        shown_ = DecodePng(*picture, size);
        shownFrom_ = picture;
    }
    if (shown_.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), shown_);
}

void CanvasWidget::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    event->setAccepted(core::CanvasPressed(control_, at.x(), at.y(), ButtonOf(*event)));
}

void CanvasWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

}  // namespace gui::qt
