#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

#include "gui/qt/qt_backend.h"
#include "gui/qt/widgets.h"

namespace gui::qt {

namespace {

Qt::Alignment HorizontalAlignment(Alignment alignment) {
    switch (alignment) {
        case Alignment::Center:
            return Qt::AlignHCenter;
        case Alignment::Right:
            return Qt::AlignRight;
        case Alignment::Default:
        case Alignment::Left:
            break;
    }
    return Qt::AlignLeft;
}

QFont MakeFont(const Font& font) {
    // "System" is the desktop's standard interface font, which Qt takes from the platform theme.
    QFont result = QApplication::font();
    if (!font.name.empty() && font.name != "System") result.setFamily(ToQString(font.name));
    // Sizes are points of a 72-per-inch logical unit, so a point is one logical pixel (scaled on
    // high-density screens): the layouts were drawn for that, and a 12-point caption of three
    // lines fills its 47-pixel label instead of overflowing it.
    if (font.size > 0) result.setPixelSize(static_cast<int>(std::lround(font.size)));
    result.setBold(font.bold);
    result.setItalic(font.italic);
    result.setUnderline(font.underline);
    return result;
}

// A widget given a palette of its own gets a new palette identity, which its children inherit,
// and the style caches its pixmaps (a scroll bar's, say) under that identity: for as long as the
// process runs, since no later widget can ask for them again. So a palette that would change
// nothing is not set, and a window's background is painted (ContentWidget).
void SetPalette(QWidget& widget, const QPalette& palette) {
    if (palette != widget.palette()) widget.setPalette(palette);
}

void SetColorInAllGroups(QPalette& palette, QPalette::ColorRole role, const QColor& color) {
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, role, color);
    }
}

void ApplyBackground(QWidget& widget, const ControlProps& props) {
    widget.setAutoFillBackground(props.hasBackgroundColor);
    if (props.hasBackgroundColor) {
        QPalette palette = widget.palette();
        SetColorInAllGroups(palette, QPalette::Window, ToQColor(props.backgroundColor));
        SetPalette(widget, palette);
    }
}

void ApplyTextColors(QWidget& widget, const ControlProps& props) {
    QPalette palette = widget.palette();
    // A disabled field or area keeps the desktop's disabled look.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Text, ToQColor(props.textColor));
        palette.setColor(group, QPalette::Base, ToQColor(props.backgroundColor));
    }
    SetPalette(widget, palette);
}

void ApplyField(FieldWidget& field, const ControlProps& props, int maxLength) {
    field.setMaxLength(maxLength);
    field.setReadOnly(props.readOnly);
    field.setFrame(props.hasBorder);
    field.setAlignment(HorizontalAlignment(props.alignment) | Qt::AlignVCenter);
    ApplyTextColors(field, props);
    field.setText(ToQString(props.text));
    field.setFocusPolicy(props.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

void ApplyLabel(QLabel& label, const ControlProps& props) {
    label.setText(FromCrLf(props.text));
    label.setAlignment(HorizontalAlignment(props.alignment) | Qt::AlignTop);
    // The text colour holds in every state: a label stored as disabled is drawn in it too.
    QPalette palette = label.palette();
    SetColorInAllGroups(palette, QPalette::WindowText, ToQColor(props.textColor));
    SetPalette(label, palette);
    ApplyBackground(label, props);
}

void ApplyArea(AreaWidget& area, const ControlProps& props) {
    area.setPlainText(FromCrLf(props.text));
    area.setReadOnly(props.readOnly);
    area.setFrameShape(props.hasBorder ? QFrame::StyledPanel : QFrame::NoFrame);
    area.setLineWrapMode(props.hasHorizontalScrollbar ? QPlainTextEdit::NoWrap
                                                      : QPlainTextEdit::WidgetWidth);
    area.setVerticalScrollBarPolicy(props.hasVerticalScrollbar ? Qt::ScrollBarAlwaysOn
                                                               : Qt::ScrollBarAlwaysOff);
    area.setHorizontalScrollBarPolicy(props.hasHorizontalScrollbar ? Qt::ScrollBarAsNeeded
                                                                   : Qt::ScrollBarAlwaysOff);
    area.setTabChangesFocus(!props.allowTabs);
    ApplyTextColors(area, props);
    area.setFocusPolicy(props.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

std::size_t Characters(const QString& text) {
    return static_cast<std::size_t>(text.toUcs4().size());
}

}  // namespace

QtControl::QtControl(core::ControlState& controlState, QWidget* controlWidget)
    : state(controlState), widget(controlWidget) {}

void QtControl::ApplyProperties(const ControlProps& props, core::NativeControl* parent) {
    if (widget == nullptr) return;
    QWidget* content = NativeOf(state.window->self).content;
    // Positions are in content coordinates even for a control placed on another control.
    QPoint origin(0, 0);
    if (parent != nullptr) {
        QWidget* parentWidget = static_cast<QtControl*>(parent)->widget;
        widget->setParent(parentWidget);
        origin = parentWidget->mapTo(content, QPoint(0, 0));
    }
    widget->setGeometry(props.left - origin.x(), props.top - origin.y(), props.width, props.height);
    widget->setFont(MakeFont(props.font));

    switch (state.kind) {
        case ControlKind::TextField:
            ApplyField(static_cast<FieldWidget&>(*widget), props, state.maxLength);
            widget->setAccessibleName(ToQString(props.accessibleName));
            widget->setEnabled(props.enabled);
            break;
        case ControlKind::Label:
            // No accessible name: a label publishes its text as its name, and a name set here
            // would hide the text from a screen reader. Enabled means nothing to a label here.
            ApplyLabel(static_cast<QLabel&>(*widget), props);
            break;
        case ControlKind::Canvas:
            ApplyBackground(*widget, props);
            widget->setAccessibleName(ToQString(props.accessibleName));
            widget->setEnabled(props.enabled);
            widget->update();
            break;
        case ControlKind::Separator:
            widget->setAccessibleName(ToQString(props.accessibleName));
            break;
        case ControlKind::TextArea:
            ApplyArea(static_cast<AreaWidget&>(*widget), props);
            widget->setAccessibleName(ToQString(props.accessibleName));
            widget->setEnabled(props.enabled);
            break;
    }
    widget->setVisible(props.visible);
}

void QtControl::SetVisible(bool visible) {
    if (widget != nullptr) widget->setVisible(visible);
}

bool QtControl::Visible() const {
    return widget != nullptr && !widget->isHidden();
}

void QtControl::SetFocus() {
    if (widget != nullptr) widget->setFocus(Qt::OtherFocusReason);
}

bool QtControl::HasFocus() const {
    return widget != nullptr && widget->window()->focusWidget() == widget;
}

std::string QtControl::Text() const {
    if (auto* field = qobject_cast<const QLineEdit*>(widget)) return ToStd(field->text());
    if (auto* label = qobject_cast<const QLabel*>(widget)) return ToCrLf(label->text());
    if (auto* area = qobject_cast<const QPlainTextEdit*>(widget)) {
        return ToCrLf(area->toPlainText());
    }
    return {};
}

void QtControl::SetText(std::string_view text) {
    if (auto* field = qobject_cast<QLineEdit*>(widget)) {
        field->setText(ToQString(text));
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(FromCrLf(text));
    } else if (auto* area = qobject_cast<QPlainTextEdit*>(widget)) {
        area->setPlainText(FromCrLf(text));
    }
}

void QtControl::BackdropChanged() {
    if (auto* canvas = qobject_cast<CanvasWidget*>(widget)) canvas->Forget();
}

core::EditState QtControl::Editing() const {
    core::EditState editing;
    if (auto* field = qobject_cast<const QLineEdit*>(widget)) {
        editing.editable = !field->isReadOnly();
        editing.canUndo = field->isUndoAvailable();
        editing.hasSelection = field->hasSelectedText() && field->echoMode() == QLineEdit::Normal;
        editing.length = Characters(field->text());
        editing.selectionLength = Characters(field->selectedText());
    } else if (auto* area = qobject_cast<const QPlainTextEdit*>(widget)) {
        editing.editable = !area->isReadOnly();
        editing.canUndo = area->document()->isUndoAvailable();
        editing.hasSelection = area->textCursor().hasSelection();
        editing.length = static_cast<std::size_t>(area->document()->characterCount() - 1);
        editing.selectionLength = Characters(area->textCursor().selectedText());
        // The lines are the document's blocks.
        const QTextCursor cursor = area->textCursor();
        const QTextBlock first = area->document()->findBlock(cursor.selectionStart());
        const QTextBlock last = area->document()->findBlock(cursor.selectionEnd());
        editing.lineBefore = CodePoints(first.text(), cursor.selectionStart() - first.position());
        editing.lineAfter = Characters(last.text().mid(cursor.selectionEnd() - last.position()));
    }
    return editing;
}

void QtControl::Edit(StandardCommand command) {
    const auto run = [command](auto& editor) {
        switch (command) {
            case StandardCommand::Undo:
                editor.undo();
                break;
            case StandardCommand::Cut:
                editor.cut();
                break;
            case StandardCommand::Copy:
                editor.copy();
                break;
            case StandardCommand::Paste:
                editor.paste();
                break;
            case StandardCommand::SelectAll:
                editor.selectAll();
                break;
            case StandardCommand::Clear:
            case StandardCommand::None:
            case StandardCommand::Quit:
                break;
        }
    };
    if (auto* field = qobject_cast<QLineEdit*>(widget)) {
        if (command == StandardCommand::Clear) field->del();
        run(*field);
    } else if (auto* area = qobject_cast<QPlainTextEdit*>(widget)) {
        if (command == StandardCommand::Clear) area->textCursor().removeSelectedText();
        run(*area);
    }
}

void QtControl::Select(std::size_t start, std::size_t length) {
    if (auto* field = qobject_cast<QLineEdit*>(widget)) {
        const QString text = field->text();
        const qsizetype from = Utf16Index(text, start);
        field->setSelection(static_cast<int>(from),
                            static_cast<int>(Utf16Index(text, start + length) - from));
    } else if (auto* area = qobject_cast<QPlainTextEdit*>(widget)) {
        const QString text = area->toPlainText();
        QTextCursor cursor = area->textCursor();
        cursor.setPosition(static_cast<int>(Utf16Index(text, start)));
        cursor.setPosition(static_cast<int>(Utf16Index(text, start + length)),
                           QTextCursor::KeepAnchor);
        area->setTextCursor(cursor);
    }
}

void QtControl::ReplaceSelection(std::string_view text) {
    if (auto* field = qobject_cast<QLineEdit*>(widget)) {
        field->insert(ToQString(text));
    } else if (auto* area = qobject_cast<QPlainTextEdit*>(widget)) {
        area->insertPlainText(FromCrLf(text));
    }
}

}  // namespace gui::qt
