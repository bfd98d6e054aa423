#pragma once

// The Qt widgets behind the layer's windows and controls: they translate Qt's events into the
// core's calls and draw.

#include <QColor>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSize>
#include <QWidget>

#include <memory>
#include <optional>

#include "gui/qt/qt_backend.h"

namespace gui::qt {

// The window itself: its menu bar (when it has one) above its content area.
class TopWidget : public QWidget {
    Q_OBJECT
  public:
    explicit TopWidget(core::WindowState& window);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    core::WindowState& window_;
};

// The content area below the menu bar; controls are placed on it in its own coordinates.
class ContentWidget : public QWidget {
    Q_OBJECT
  public:
    ContentWidget(core::WindowState& window, QWidget* parent);
    void SetPreferredSize(QSize size);
    QSize sizeHint() const override;
    // Painted, not given through a palette: a palette of its own would pass a new identity to
    // every control of the window, and the style caches its pixmaps under it (see SetPalette).
    void SetBackground(std::optional<QColor> color);
    std::optional<QColor> Background() const { return background_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    core::WindowState& window_;
    QSize preferred_;
    std::optional<QColor> background_;
};

class FieldWidget : public QLineEdit {
    Q_OBJECT
  public:
    FieldWidget(core::ControlState& control, QWidget* parent);
    core::ControlState& State() const { return control_; }

  protected:
    bool event(QEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void AnswerDrag(QDragMoveEvent& event, bool entering);

    core::ControlState& control_;
};

class AreaWidget : public QPlainTextEdit {
    Q_OBJECT
  public:
    AreaWidget(core::ControlState& control, QWidget* parent);

  protected:
    bool event(QEvent* event) override;
    // Every paste (the keys, the menu, the middle button) and drop: through the paste rule.
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

  private:
    core::ControlState& control_;
};

class CanvasWidget : public QWidget {
    Q_OBJECT
  public:
    CanvasWidget(core::ControlState& control, QWidget* parent);
    core::ControlState& State() const { return control_; }
    // The backdrop changed: the decoded picture goes.
    void Forget();
    // The size of the picture as last decoded for drawing.
    QSize DecodedSize() const { return shown_.size(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    core::ControlState& control_;
    // The backdrop decoded at the size it is drawn at, and what it was decoded from.
    QImage shown_;
    std::shared_ptr<const core::PictureData> shownFrom_;
};

// What assistive technology reaches: the fields' text through the paste rule, the picture-buttons
// as push buttons. Installed once, as the application is made.
void InstallAccessibility();
void RemoveAccessibility();

}  // namespace gui::qt
