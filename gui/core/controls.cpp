/*
 * Implements controls and timers as thin fronts over their native counterparts: each object owns a
 * state record, keeps there what the layer itself needs, such as lengths, tab data and handlers,
 * and passes the rest to the native object. Control properties are applied in one go and then the
 * window's tab order is rebuilt. A timer's run mode in the state decides whether an expiry reaches
 * the program's action.
 */
#include <algorithm>
#include <stdexcept>

#include "gui/core/state.h"

namespace gui {

namespace core {

void TimerState::Restart() {
    if (mode == RunMode::Off) {
        native->Stop();
        return;
    }
    // A negative period counts as 0: -5 starts the native timer with 0 milliseconds.
    native->Start(std::max(0, period), mode == RunMode::Repeating);
}

void TimerState::Stop() {
    mode = RunMode::Off;
    native->Stop();
}

// The mode is tested first, so an expiry that arrives after the timer was switched off runs
// nothing.
void TimerState::Expire(bool forced) {
    if (mode == RunMode::Off) return;
    if (mode == RunMode::Once) {
        // Stopped before the action runs, so the action may call SetRunMode to start the timer
        // again without that being undone afterwards.
        Stop();
    } else if (forced) {
        // A forced expiry comes ahead of the native countdown, so a repeating timer begins a full
        // period anew from here.
        native->Start(std::max(0, period), true);
    }
    if (action) CallProgramVoid(action);
}

void TimerExpired(TimerState& timer) {
    timer.Expire(false);
}

}  // namespace core

Control::Control(std::unique_ptr<core::ControlState> state) : state_(std::move(state)) {}

Control::~Control() = default;

const std::string& Control::Name() const {
    return state_->name;
}

ControlKind Control::Kind() const {
    return state_->kind;
}

Window& Control::Owner() const {
    return state_->window->self;
}

void Control::ApplyProperties(const ControlProps& props) {
    core::ControlState& c = *state_;
    core::NativeControl* parent = nullptr;
    if (!props.initialParent.empty()) {
        Control* found = c.window->FindControl(props.initialParent);
        // The parent must be another control already known to the window. The check comes before
        // any field is written, so a throw leaves the control as it was.
        if (found == nullptr || found == this) {
            throw std::logic_error("gui: " + c.name + " has no parent control named " +
                                   std::string(props.initialParent));
        }
        parent = core::Access::Of(*found).native.get();
    }
    c.tabIndex = props.tabIndex;
    c.tabStop = props.tabStop;
    c.readOnly = props.readOnly;
    c.width = props.width;
    c.height = props.height;
    if (c.IsText()) {
        // Zero or a negative number means no limit of its own, and a larger one is capped at
        // kNoLengthLimit, so maxLength is never above that constant.
        c.maxLength = props.maximumCharactersAllowed > 0
                          ? std::min(props.maximumCharactersAllowed, core::kNoLengthLimit)
                          : core::kNoLengthLimit;
    }
    c.native->ApplyProperties(props, parent);
    // Comes after tabIndex and tabStop are stored, since a changed value may move the control in
    // the Tab sequence.
    c.window->UpdateTabOrder();
}

void Control::SetVisible(bool visible) {
    state_->native->SetVisible(visible);
}

bool Control::Visible() const {
    return state_->native->Visible();
}

void Control::SetFocus() {
    state_->native->SetFocus();
}

bool Control::HasFocus() const {
    return state_->native->HasFocus();
}

std::string TextField::Text() const {
    return core::Access::Of(*this).native->Text();
}

void TextField::SetText(std::string_view text) {
    core::Access::Of(*this).native->SetText(text);
}

void TextField::OnKeyDown(KeyDownHandler handler) {
    core::Access::Of(*this).keyDown = std::move(handler);
}

std::string Label::Text() const {
    return core::Access::Of(*this).native->Text();
}

void Label::SetText(std::string_view text) {
    core::Access::Of(*this).native->SetText(text);
}

void Canvas::SetBackdrop(Picture picture) {
    core::ControlState& c = core::Access::Of(*this);
    // Stored before the native control is told, so that it finds the new picture if it looks at
    // once.
    c.backdrop = std::move(picture);
    c.native->BackdropChanged();
}

const Picture& Canvas::Backdrop() const {
    return core::Access::Of(*this).backdrop;
}

void Canvas::OnMouseDown(MouseDownHandler handler) {
    core::Access::Of(*this).mouseDown = std::move(handler);
}

std::string TextArea::Text() const {
    return core::Access::Of(*this).native->Text();
}

void TextArea::SetText(std::string_view text) {
    core::Access::Of(*this).native->SetText(text);
}

Timer::Timer(std::unique_ptr<core::TimerState> state) : state_(std::move(state)) {}

Timer::~Timer() = default;

const std::string& Timer::Name() const {
    return state_->name;
}

// Also nullptr while the window is being destroyed, not only after it has closed.
Window* Timer::OwnerWindow() const {
    const core::WindowState* window = state_->window;
    return window != nullptr && !window->closed && !window->dying ? &window->self : nullptr;
}

// Period first, so the countdown that SetRunMode starts already uses the new one.
void Timer::ApplyProperties(const TimerProps& props) {
    SetPeriod(props.period);
    SetRunMode(props.runMode);
}

void Timer::SetPeriod(int milliseconds) {
    state_->period = milliseconds;
    // A running countdown starts over with the new period: changing 1000 to 200 after 900 ms waits
    // another 200 ms. An idle timer only stores the value.
    if (state_->native->Active()) state_->Restart();
}

void Timer::SetRunMode(RunMode mode) {
    // Once the window is closed the mode can no longer change, so late program code cannot revive
    // the timer.
    if (state_->window != nullptr && state_->window->closed) return;
    state_->mode = mode;
    state_->Restart();
}

void Timer::OnAction(ActionHandler handler) {
    state_->action = std::move(handler);
}

bool Timer::Pending() const {
    // Needs both: a mode that lets Expire act and a native timer that is counting down.
    return state_->mode != RunMode::Off && state_->native->Active();
}

}  // namespace gui
