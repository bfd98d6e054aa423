// Memory kept by each help window: opens and closes the help window as a user's clicks on Help
// and on the window's close button do, and reports the resident memory before and after, with
// the heap in use (what the program still holds, as opposed to what the allocator keeps). A bare
// Qt window with the same text, shown and destroyed the same number of times, is the reference.

#include <malloc.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "bench/windows/cycles.h"
#include "gui/testing.h"
#include "resources/help_text.h"
#include "ui/help_wnd.h"

namespace {

cycles::Memory Measure() {
    cycles::Memory memory;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) memory.residentKb = std::atof(line.c_str() + 6);
    }
    memory.heapKb = static_cast<double>(mallinfo2().uordblks) / 1024.0;
    return memory;
}

// Until the window is on the screen and drawn, as a user sees it before closing it.
void WaitDrawn(QWidget* window) {
    if (window != nullptr) static_cast<void>(QTest::qWaitForWindowExposed(window, 5000));
    gui::testing::ProcessEvents();
}

QWidget* ShownWindow(const QString& title) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowTitle() == title) return widget;
    }
    return nullptr;
}

void HelpCycle() {
    velmora::helpWnd().Show();
    WaitDrawn(ShownWindow(QStringLiteral("Tessaly Info")));
    velmora::helpWnd().Close();
    gui::testing::ProcessEvents();
}

void BareCycle() {
    auto window = std::make_unique<QPlainTextEdit>();
    window->setPlainText(QString::fromUtf8(velmora::HelpText().data(),
                                           static_cast<qsizetype>(velmora::HelpText().size())));
    window->resize(550, 500);
    window->show();
    WaitDrawn(window.get());
    window.reset();
    gui::testing::ProcessEvents();
}

}  // namespace

int main(int argc, char** argv) {
    const cycles::Toolkit qt{HelpCycle, BareCycle, "bare Qt window", Measure,
                             [] { return QGuiApplication::platformName().toStdString(); }};
    return cycles::Run(argc, argv, qt, 1000);
}
