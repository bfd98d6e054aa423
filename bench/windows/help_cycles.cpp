// Memory kept by each help window: opens and closes the help window as a user's clicks on Help
// and on the window's close button do, and reports the resident memory before and after, with
// the heap in use (what the program still holds, as opposed to what the allocator keeps). A bare
// Qt window with the same text, shown and destroyed the same number of times, is the reference.
//
//   help_cycles [--cycles N] [--warmup N] [--bare]

#include <malloc.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "app/velmora.h"
#include "gui/testing.h"
#include "resources/help_text.h"
#include "ui/help_wnd.h"

namespace {

struct Memory {
    double residentKb = 0;
    double heapKb = 0;
};

Memory Measure() {
    Memory memory;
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
    int cycles = 1000;
    int warmup = 50;
    bool bare = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--cycles" && i + 1 < argc) {
            cycles = std::atoi(argv[++i]);
        } else if (arg == "--warmup" && i + 1 < argc) {
            warmup = std::atoi(argv[++i]);
        } else if (arg == "--bare") {
            bare = true;
        } else {
            std::fprintf(stderr, "usage: help_cycles [--cycles N] [--warmup N] [--bare]\n");
            return 2;
        }
    }
    const std::unique_ptr<velmora::Velmora> app = velmora::NewAppInstance(argc, argv);
    const auto cycle = bare ? BareCycle : HelpCycle;
    for (int i = 0; i < warmup; ++i) cycle();
    const Memory before = Measure();
    for (int i = 0; i < cycles; ++i) cycle();
    const Memory after = Measure();
    std::printf("%s, %d cycles after %d warm-up cycles, platform %s\n",
                bare ? "bare Qt window" : "help window", cycles, warmup,
                qPrintable(QGuiApplication::platformName()));
    std::printf("resident memory: %.1f MB before, %.1f MB after: %.2f KB per cycle\n",
                before.residentKb / 1024, after.residentKb / 1024,
                (after.residentKb - before.residentKb) / cycles);
    std::printf("heap in use:     %.1f MB before, %.1f MB after: %.2f KB per cycle\n",
                before.heapKb / 1024, after.heapKb / 1024, (after.heapKb - before.heapKb) / cycles);
    return 0;
}
