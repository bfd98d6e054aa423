// What assistive technology sees of the layer's own widgets. Qt's own interface for a line edit
// would set and insert text past the paste rule, and a plain widget (a canvas) would be a filler
// with no action; these take their place.

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <string>

#include "gui/qt/qt_backend.h"
#include "gui/qt/widgets.h"

namespace gui::qt {

namespace {

// A text field: read as Qt reads a line edit; every change of its text by assistive technology
// goes through the paste rule (core::ReplaceRange), as a paste would.
class FieldAccessible final : public QAccessibleWidget,
                              public QAccessibleTextInterface,
                              public QAccessibleEditableTextInterface {
  public:
    explicit FieldAccessible(FieldWidget* field)
        : QAccessibleWidget(field, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface) {
            return static_cast<QAccessibleEditableTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text which) const override {
        if (which == QAccessible::Value) return Field()->text();
        return QAccessibleWidget::text(which);
    }

    void setText(QAccessible::Text which, const QString& text) override {
        if (which != QAccessible::Value) {
            QAccessibleWidget::setText(which, text);
            return;
        }
        Replace(0, Field()->text().size(), text);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = Field()->isReadOnly();
        state.editable = !Field()->isReadOnly();
        state.selectableText = true;
        return state;
    }

    // Text: offsets are Qt's, UTF-16 units.
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index != 0 || !Field()->hasSelectedText()) return;
        *start = Field()->selectionStart();
        *end = Field()->selectionEnd();
    }
    int selectionCount() const override { return Field()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override {
        if (index == 0) Field()->deselect();
    }
    void setSelection(int index, int start, int end) override {
        if (index != 0) return;
        const int size = static_cast<int>(Field()->text().size());
        start = std::clamp(start, 0, size);
        end = std::clamp(end, 0, size);
        Field()->setSelection(start, end - start);
    }
    int cursorPosition() const override { return Field()->cursorPosition(); }
    void setCursorPosition(int position) override { Field()->setCursorPosition(position); }
    QString text(int start, int end) const override {
        const QString all = Field()->text();
        start = std::clamp(start, 0, static_cast<int>(all.size()));
        end = end < 0 ? static_cast<int>(all.size())
                      : std::clamp(end, start, static_cast<int>(all.size()));
        return all.mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(Field()->text().size()); }
    QRect characterRect(int offset) const override {
        const FieldWidget* field = Field();
        const QString all = field->text();
        if (offset < 0 || offset >= all.size()) return {};
        // Where the field lays its text: inside its frame, aligned as it is told.
        QStyleOptionFrame option;
        option.initFrom(field);
        const QRect area =
            field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
        const QFontMetrics metrics = field->fontMetrics();
        const int textWidth = metrics.horizontalAdvance(all);
        int left = area.left();
        if (field->alignment() & Qt::AlignHCenter) left += (area.width() - textWidth) / 2;
        if (field->alignment() & Qt::AlignRight) left = area.right() - textWidth;
        const int x = left + metrics.horizontalAdvance(all.left(offset));
        const QRect rect(x, area.top() + (area.height() - metrics.height()) / 2,
                         metrics.horizontalAdvance(all.mid(offset, 1)), metrics.height());
        return QRect(field->mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint at = Field()->mapFromGlobal(point);
        if (!Field()->rect().contains(at)) return -1;
        return Field()->cursorPositionAt(at);
    }
    void scrollToSubstring(int, int end) override { Field()->setCursorPosition(end); }
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = std::clamp(offset, 0, characterCount());
        return {};
    }

    // Editable text: each change through the paste rule.
    void deleteText(int start, int end) override { Replace(start, end, QString()); }
    void insertText(int offset, const QString& text) override { Replace(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override {
        Replace(start, end, text);
    }

  private:
    FieldWidget* Field() const { return static_cast<FieldWidget*>(widget()); }

    void Replace(qsizetype start, qsizetype end, const QString& text) {
        const QString all = Field()->text();
        start = std::clamp<qsizetype>(start, 0, all.size());
        end = end < 0 ? all.size() : std::clamp<qsizetype>(end, start, all.size());
        core::ReplaceRange(Field()->State(), CodePoints(all, start), CodePoints(all, end),
                           ToStd(text));
    }
};

// A canvas: a push button with a press action when it has a MouseDown handler, a picture
// otherwise. Never focusable: it stays out of the Tab order.
class CanvasAccessible final : public QAccessibleWidget {
  public:
    explicit CanvasAccessible(CanvasWidget* canvas) : QAccessibleWidget(canvas) {}

    QAccessible::Role role() const override {
        return IsButton() ? QAccessible::Button : QAccessible::Graphic;
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.focusable = false;
        state.focused = false;
        return state;
    }

    QStringList actionNames() const override {
        if (!IsButton()) return {};
        return {pressAction()};
    }

    void doAction(const QString& name) override {
        if (name == pressAction()) core::PressCanvas(Canvas()->State());
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    CanvasWidget* Canvas() const { return static_cast<CanvasWidget*>(widget()); }
    bool IsButton() const { return static_cast<bool>(Canvas()->State().mouseDown); }
};

QAccessibleInterface* MakeAccessible(const QString&, QObject* object) {
    if (auto* field = qobject_cast<FieldWidget*>(object)) return new FieldAccessible(field);
    if (auto* canvas = qobject_cast<CanvasWidget*>(object)) return new CanvasAccessible(canvas);
    return nullptr;
}

}  // namespace

void InstallAccessibility() {
    QAccessible::installFactory(MakeAccessible);
}

void RemoveAccessibility() {
    QAccessible::removeFactory(MakeAccessible);
}

}  // namespace gui::qt
