#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "gui/qt/backend.h"
#include "gui/qt/widgets.h"

namespace gui {

namespace {

// QLineEdit's own ceiling, which stands for "no limit".
constexpr int kNoLimit = 32767;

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
    if (!font.name.empty() && font.name != "System") result.setFamily(qt::ToQString(font.name));
    // Sizes are points of a 72-per-inch logical unit, so a point is one logical pixel (scaled on
    // high-density screens): the layouts were drawn for that, and a 12-point caption of three
    // lines fills its 47-pixel label instead of overflowing it.
    if (font.size > 0) result.setPixelSize(static_cast<int>(std::lround(font.size)));
    result.setBold(font.bold);
    result.setItalic(font.italic);
    result.setUnderline(font.underline);
    return result;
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
        SetColorInAllGroups(palette, QPalette::Window, qt::ToQColor(props.backgroundColor));
        widget.setPalette(palette);
    }
}

void ApplyTextColors(QWidget& widget, const ControlProps& props) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Active, QPalette::Text, qt::ToQColor(props.textColor));
    palette.setColor(QPalette::Inactive, QPalette::Text, qt::ToQColor(props.textColor));
    SetColorInAllGroups(palette, QPalette::Base, qt::ToQColor(props.backgroundColor));
    widget.setPalette(palette);
}

void ApplyField(qt::FieldWidget& field, const ControlProps& props) {
    field.setMaxLength(props.maximumCharactersAllowed > 0
                           ? std::min(props.maximumCharactersAllowed, kNoLimit)
                           : kNoLimit);
    field.setReadOnly(props.readOnly);
    field.setFrame(props.hasBorder);
    field.setAlignment(HorizontalAlignment(props.alignment) | Qt::AlignVCenter);
    ApplyTextColors(field, props);
    field.setText(qt::ToQString(props.text));
    field.setFocusPolicy(props.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

void ApplyLabel(QLabel& label, const ControlProps& props) {
    label.setText(qt::FromCrLf(props.text));
    label.setAlignment(HorizontalAlignment(props.alignment) | Qt::AlignTop);
    // The text colour holds in every state: a label stored as disabled is drawn in it too.
    QPalette palette = label.palette();
    SetColorInAllGroups(palette, QPalette::WindowText, qt::ToQColor(props.textColor));
    label.setPalette(palette);
    ApplyBackground(label, props);
    label.setFocusPolicy(Qt::NoFocus);
}

void ApplyArea(qt::AreaWidget& area, const ControlProps& props) {
    area.setPlainText(qt::FromCrLf(props.text));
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

}  // namespace

Control::Control(std::unique_ptr<ControlImpl> impl) : impl_(std::move(impl)) {}

Control::~Control() = default;

const std::string& Control::Name() const {
    return impl_->name;
}

ControlKind Control::Kind() const {
    return impl_->kind;
}

Window& Control::Owner() const {
    return impl_->window->self;
}

void Control::ApplyProperties(const ControlProps& props) {
    ControlImpl& c = *impl_;
    QWidget* widget = c.widget;
    if (widget == nullptr) return;

    // Positions are in content coordinates even for a control placed on another control.
    QPoint origin(0, 0);
    if (!props.initialParent.empty()) {
        Control* parent = c.window->FindControl(props.initialParent);
        if (parent == nullptr || parent == this) {
            throw std::logic_error("gui: " + c.name + " has no parent control named " +
                                   std::string(props.initialParent));
        }
        QWidget* parentWidget = parent->Impl().widget;
        widget->setParent(parentWidget);
        origin = parentWidget->mapTo(c.window->content, QPoint(0, 0));
    }
    widget->setGeometry(props.left - origin.x(), props.top - origin.y(), props.width, props.height);
    widget->setFont(MakeFont(props.font));
    c.tabIndex = props.tabIndex;

    switch (c.kind) {
        case ControlKind::TextField:
            ApplyField(static_cast<qt::FieldWidget&>(*widget), props);
            widget->setAccessibleName(qt::ToQString(props.accessibleName));
            widget->setEnabled(props.enabled);
            break;
        case ControlKind::Label:
            // No accessible name: a label publishes its text as its name, and a name set here
            // would hide the text from a screen reader. Enabled means nothing to a label here.
            ApplyLabel(static_cast<QLabel&>(*widget), props);
            break;
        case ControlKind::Canvas:
            ApplyBackground(*widget, props);
            widget->setAccessibleName(qt::ToQString(props.accessibleName));
            widget->setEnabled(props.enabled);
            widget->update();
            break;
        case ControlKind::Separator:
            widget->setAccessibleName(qt::ToQString(props.accessibleName));
            break;
        case ControlKind::TextArea:
            ApplyArea(static_cast<qt::AreaWidget&>(*widget), props);
            widget->setAccessibleName(qt::ToQString(props.accessibleName));
            widget->setEnabled(props.enabled);
            break;
    }
    widget->setVisible(props.visible);
    c.window->UpdateTabOrder();
}

void Control::SetVisible(bool visible) {
    if (impl_->widget != nullptr) impl_->widget->setVisible(visible);
}

bool Control::Visible() const {
    return impl_->widget != nullptr && !impl_->widget->isHidden();
}

void Control::SetFocus() {
    if (impl_->widget != nullptr) impl_->widget->setFocus(Qt::OtherFocusReason);
}

bool Control::HasFocus() const {
    // The window's own focus widget, so that the answer does not depend on whether the window is
    // the active one at that moment.
    QWidget* widget = impl_->widget;
    return widget != nullptr && widget->window()->focusWidget() == widget;
}

std::string TextField::Text() const {
    return static_cast<const QLineEdit*>(Impl().widget.data())->text().toStdString();
}

void TextField::SetText(std::string_view text) {
    static_cast<QLineEdit*>(Impl().widget.data())->setText(qt::ToQString(text));
}

void TextField::OnKeyDown(KeyDownHandler handler) {
    Impl().keyDown = std::move(handler);
}

std::string Label::Text() const {
    return qt::ToCrLf(static_cast<const QLabel*>(Impl().widget.data())->text());
}

void Label::SetText(std::string_view text) {
    static_cast<QLabel*>(Impl().widget.data())->setText(qt::FromCrLf(text));
}

void Canvas::SetBackdrop(Picture picture) {
    Impl().backdrop = std::move(picture);
    if (Impl().widget != nullptr) Impl().widget->update();
}

const Picture& Canvas::Backdrop() const {
    return Impl().backdrop;
}

void Canvas::OnMouseDown(MouseDownHandler handler) {
    Impl().mouseDown = std::move(handler);
}

std::string TextArea::Text() const {
    return qt::ToCrLf(static_cast<const QPlainTextEdit*>(Impl().widget.data())->toPlainText());
}

void TextArea::SetText(std::string_view text) {
    static_cast<QPlainTextEdit*>(Impl().widget.data())->setPlainText(qt::FromCrLf(text));
}

void TimerImpl::Restart() {
    if (runMode != 1 && runMode != 2) {
        timer.stop();
        return;
    }
    timer.setSingleShot(runMode == 1);
    timer.start(std::max(0, period));
}

void TimerImpl::Stop() {
    runMode = 0;
    timer.stop();
}

void TimerImpl::Expire(bool forced) {
    if (runMode != 1 && runMode != 2) return;
    if (runMode == 1) {
        Stop();
    } else if (forced) {
        timer.start(std::max(0, period));
    }
    if (action) qt::CallProgramVoid(window, action);
}

Timer::Timer(std::unique_ptr<TimerImpl> impl) : impl_(std::move(impl)) {}

Timer::~Timer() = default;

const std::string& Timer::Name() const {
    return impl_->name;
}

Window* Timer::OwnerWindow() const {
    const WindowImpl* window = impl_->window;
    return window != nullptr && !window->closed && !window->dying ? &window->self : nullptr;
}

void Timer::ApplyProperties(const TimerProps& props) {
    SetPeriod(props.period);
    SetRunMode(props.runMode);
}

void Timer::SetPeriod(int milliseconds) {
    impl_->period = milliseconds;
    if (impl_->timer.isActive()) impl_->timer.start(std::max(0, milliseconds));
}

void Timer::SetRunMode(int mode) {
    if (impl_->window != nullptr && impl_->window->closed) return;
    impl_->runMode = mode;
    impl_->Restart();
}

void Timer::OnAction(ActionHandler handler) {
    impl_->action = std::move(handler);
}

bool Timer::Pending() const {
    return (impl_->runMode == 1 || impl_->runMode == 2) && impl_->timer.isActive();
}

}  // namespace gui
