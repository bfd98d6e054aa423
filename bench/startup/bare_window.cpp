#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <string_view>

// The baseline for the start-up benchmark: the least a Qt Widgets program does to put a window of
// the splash window's size on the screen. With --text it also shows one line of text, which is
// what brings in the font stack (fontconfig, FreeType, HarfBuzz): a reference for how much of a
// difference is the cost of drawing any text at all.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(450, 300);
    if (argc > 1 && std::string_view(argv[1]) == "--text") {
        auto* line = new QLabel(QStringLiteral("Version 2.0, one line of text"), &window);
        line->setGeometry(87, 220, 296, 15);
    }
    window.show();
    return QApplication::exec();
}
