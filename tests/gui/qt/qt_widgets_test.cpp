// What only the Qt backend decides: which widgets, flags, palettes and fonts the property tables
// become, where windows go, and Qt's own ways for text to enter a field (drops, the context
// menu's Paste, input methods).

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <malloc.h>

#include <cstdlib>

#include "gui/qt/qt_backend.h"
#include "gui/qt/widgets.h"
#include "layer_support.h"

namespace layertest {
namespace {

namespace driver = gui::testing;
using gui::qt::NativeOf;
using QtWidgetsTest = LayerTest;

template <class W = QWidget>
W* WidgetOf(const gui::Control& control) {
    return qobject_cast<W*>(NativeOf(control).widget.data());
}

QWidget* TopOf(const gui::Window& window) {
    return NativeOf(window).top.get();
}

TEST_F(QtWidgetsTest, TablesBecomeWidgetsFlagsAndPalettes) {
    TestWnd& w = gui::Instance<TestWnd>();
    QWidget* top = TopOf(w);
    QWidget* content = NativeOf(w).content;
    EXPECT_TRUE(top->findChild<QMenuBar*>()->isVisible());
    EXPECT_EQ(content->y(), top->findChild<QMenuBar*>()->height());
    EXPECT_EQ(top->minimumSize(), top->maximumSize());
    EXPECT_FALSE(top->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(top->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(top->windowType(), Qt::Window);
    EXPECT_EQ(top->accessibleName(), QString("Test window"));
    EXPECT_EQ(NativeOf(w).content->Background(), QColor(Qt::white));

    auto* a = WidgetOf<QLineEdit>(w.AFld());
    EXPECT_EQ(a->maxLength(), 8);
    EXPECT_TRUE(a->alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(WidgetOf<QLineEdit>(w.ResultFld())->isReadOnly());

    auto* caption = WidgetOf<QLabel>(w.Caption());
    EXPECT_EQ(caption->text(), QString("First\nValue"));
    EXPECT_TRUE(caption->alignment() & Qt::AlignHCenter);
    EXPECT_EQ(caption->font().family(), QApplication::font().family());
    EXPECT_EQ(caption->font().pixelSize(), 10);
    EXPECT_TRUE(caption->accessibleName().isEmpty());
    // Stored disabled, the caption is still drawn in its own colour, 0x00000080 read as navy.
    const QColor navy(0, 0, 128);
    EXPECT_EQ(caption->palette().color(QPalette::Active, QPalette::WindowText), navy);
    EXPECT_EQ(caption->palette().color(QPalette::Disabled, QPalette::WindowText), navy);
    EXPECT_EQ(WidgetOf(w.Credit())->parentWidget(), WidgetOf(w.Picture()));

    auto* notes = WidgetOf<QPlainTextEdit>(w.Notes());
    EXPECT_TRUE(notes->tabChangesFocus());
    EXPECT_EQ(notes->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(notes->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(notes->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(notes->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(w.Get<gui::Separator>("Rule").Kind(), gui::ControlKind::Separator);
    EXPECT_EQ(WidgetOf<QFrame>(w.Get<gui::Separator>("Rule"))->frameShape(), QFrame::HLine);

    // The menu shows each command key, but Qt holds no shortcut of its own: the layer routes
    // the keys, menu shortcuts first.
    for (QAction* action : top->findChild<QMenuBar*>()->findChildren<QAction*>()) {
        EXPECT_TRUE(action->shortcut().isEmpty()) << action->text().toStdString();
    }
    EXPECT_TRUE(top->findChild<QAction*>("EditCopy")->text().endsWith("\tCtrl+C"));
}

TEST_F(QtWidgetsTest, PlacementAndKinds) {
    gui::Instance<TestWnd>();
    BoxWnd& boxWnd = gui::Instance<BoxWnd>();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();

    QWidget* main = TopOf(*gui::FindOpenWindow(TestWnd::kFullName));
    // Centred before the frame is known: off by at most the frame's margins.
    const QPoint off = main->frameGeometry().center() - area.center();
    EXPECT_LE(std::abs(off.x()), 4);
    EXPECT_LE(std::abs(off.y()), 4);

    QWidget* box = TopOf(boxWnd);
    EXPECT_EQ(box->windowType(), Qt::Dialog);
    EXPECT_TRUE(box->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(box->findChild<QMenuBar*>(), nullptr);
    EXPECT_NE(box->minimumSize(), box->maximumSize());
    EXPECT_EQ(box->pos(), area.topLeft() + QPoint(32, 32));
}

TEST_F(QtWidgetsTest, AClosedWindowLeavesNoHeapBehind) {
    // A widget given a palette of its own has the style cache pixmaps under that palette's
    // identity, which no later window can ask for again: each closed window would leave its
    // scroll bar's pixmaps behind, some kilobytes a time.
    const auto cycle = [] {
        gui::Instance<TestWnd>();
        driver::ProcessEvents();  // drawn
        EXPECT_TRUE(driver::CloseAllWindows());
    };
    for (int i = 0; i < 10; ++i) cycle();
    const std::size_t before = mallinfo2().uordblks;
    constexpr int kCycles = 100;
    for (int i = 0; i < kCycles; ++i) cycle();
    const std::size_t after = mallinfo2().uordblks;
    EXPECT_LT(after, before + kCycles * 1024) << (after - before) / kCycles << " bytes a cycle";
}

TEST_F(QtWidgetsTest, KeysWithTextOfTheirOwn) {
    TestWnd& w = gui::Instance<TestWnd>();
    QLineEdit* a = WidgetOf<QLineEdit>(w.AFld());
    driver::TypeText(w.AFld(), "");  // focus
    // A key whose text is not ASCII, and Ctrl+letter without any text attached.
    QTest::sendKeyEvent(QTest::Click, a, Qt::Key_Eacute, QString::fromUtf8("é"), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Click, a, Qt::Key_B, QString(), Qt::ControlModifier);
    EXPECT_EQ(Joined(TheLog().aKeys), "\xC3\xA9|\x02|");
    EXPECT_EQ(a->text(), QString());
}

TEST_F(QtWidgetsTest, DropsContextMenuPasteAndInputMethodsFollowThePasteRule) {
    TestWnd& w = gui::Instance<TestWnd>();
    QLineEdit* a = WidgetOf<QLineEdit>(w.AFld());
    // Qt hands a drop only to the widget that took the drag's entry; a refused entry answers the
    // source with no action.
    const auto dropOn = [](QWidget* target, const QString& text) {
        QMimeData data;
        data.setText(text);
        QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted()) {
            EXPECT_EQ(enter.dropAction(), Qt::IgnoreAction);
            return false;
        }
        QDropEvent drop(QPointF(5, 5), Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &drop);
        EXPECT_EQ(drop.dropAction(), drop.isAccepted() ? Qt::MoveAction : Qt::IgnoreAction);
        return drop.isAccepted();
    };
    EXPECT_TRUE(dropOn(a, " 7 "));
    EXPECT_EQ(a->text(), QString("7"));
    const int beeps = driver::BeepCount();
    EXPECT_FALSE(dropOn(a, "7x"));
    EXPECT_EQ(a->text(), QString("7"));
    EXPECT_EQ(driver::BeepCount() - beeps, 1);

    // Qt's own paste would cut this to eight characters.
    a->clear();
    QGuiApplication::clipboard()->setText("123456789");
    bool triggered = false;
    QTimer::singleShot(50, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        for (QAction* action : menu->actions()) {
            if (action->objectName() == "edit-paste") {
                action->trigger();
                triggered = true;
            }
        }
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), a->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(a, &event);
    EXPECT_TRUE(triggered);
    EXPECT_EQ(a->text(), QString());

    // Committed input-method text is whole or nothing too.
    const auto commit = [a](const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(a, &event);
    };
    commit("123456789");
    commit("1\t2");
    commit("12\b");
    EXPECT_EQ(a->text(), QString());
    commit("12");
    EXPECT_EQ(a->text(), QString("12"));
}

}  // namespace
}  // namespace layertest
