// Another program's editor for the real-X checks: its window shows a text, and a press in it
// starts a drag of that text offering a move (or, with --copy, a copy). When the drag ends it
// prints what the target reported ("move", "copy" or "ignore") and, after a move, deletes its
// text as an editor does.

#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>

#include <cstdio>
#include <string_view>

namespace {

class Source : public QLabel {
  public:
    Source(const QString& text, Qt::DropAction action) : QLabel(text), action_(action) {
        setWindowTitle(QStringLiteral("Drag source"));
        setMinimumSize(240, 80);
    }

  protected:
    void mousePressEvent(QMouseEvent*) override {
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setText(text());
        drag->setMimeData(data);
        const Qt::DropAction done = drag->exec(action_, action_);
        const char* said = done == Qt::MoveAction   ? "move"
                           : done == Qt::CopyAction ? "copy"
                                                    : "ignore";
        std::printf("%s\n", said);
        std::fflush(stdout);
        if (done == Qt::MoveAction) setText(QString());
    }

  private:
    Qt::DropAction action_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QString text = QStringLiteral("hello world");
    Qt::DropAction action = Qt::MoveAction;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--copy") {
            action = Qt::CopyAction;
        } else {
            text = QString::fromUtf8(argv[i]);
        }
    }
    Source source(text, action);
    source.show();
    return QApplication::exec();
}
