#pragma once

// The Qt widgets behind the layer's windows and controls.

#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSize>
#include <QWidget>

#include "gui/qt/backend.h"

namespace gui::qt {

// The window itself: its menu bar (when it has one) above its content area.
class TopWidget : public QWidget {
    Q_OBJECT
  public:
    explicit TopWidget(WindowImpl& window);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    WindowImpl& window_;
};

// The content area below the menu bar; controls are placed on it in its own coordinates.
class ContentWidget : public QWidget {
    Q_OBJECT
  public:
    ContentWidget(WindowImpl& window, QWidget* parent);
    void SetPreferredSize(QSize size);
    QSize sizeHint() const override;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    WindowImpl& window_;
    QSize preferred_;
};

class FieldWidget : public QLineEdit {
    Q_OBJECT
  public:
    FieldWidget(ControlImpl& control, QWidget* parent);
    // Pasted or dropped text goes in only through here.
    void Paste(QClipboard::Mode mode);
    bool AcceptsPaste(const QString& text, bool replacingSelection);

  protected:
    bool event(QEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    bool PassesKeyHandler(const QString& text);
    ControlImpl& control_;
};

class AreaWidget : public QPlainTextEdit {
    Q_OBJECT
  public:
    AreaWidget(ControlImpl& control, QWidget* parent);

  protected:
    bool event(QEvent* event) override;

  private:
    ControlImpl& control_;
};

class CanvasWidget : public QWidget {
    Q_OBJECT
  public:
    CanvasWidget(ControlImpl& control, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    ControlImpl& control_;
};

}  // namespace gui::qt
