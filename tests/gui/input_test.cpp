// Keys, menu shortcuts, the paste rule and presses, all through Qt's own event delivery.

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>

#include "gui/keys.h"
#include "gui_test_support.h"

using guitest::BoxWnd;
using guitest::Find;
using guitest::Press;
using guitest::TestWnd;
using guitest::TheLog;
using guitest::TopLevel;

namespace {

QByteArray Utf8(char32_t code) {
    return QString::fromUcs4(&code, 1).toUtf8();
}

QByteArray Joined(const std::vector<std::string>& keys) {
    QByteArray all;
    for (const auto& key : keys) all += QByteArray::fromStdString(key) + '|';
    return all;
}

QLineEdit* Field(const char* name) {
    return Find<QLineEdit>("TestWnd", name);
}

QAction* MenuAction(const char* name) {
    return TopLevel("TestWnd")->findChild<QMenuBar*>()->findChild<QAction*>(name);
}

void ClickIn(QWidget* widget, QPoint at) {
    QWidget* top = widget->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, widget->mapTo(top, at));
}

}  // namespace

class InputTests : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void init() {
        TheLog() = {};
        gui::Instance<TestWnd>();
        QVERIFY(QTest::qWaitForWindowActive(TopLevel("TestWnd")));
        Field("AFld")->setFocus();
    }
    void cleanup() { QVERIFY(guitest::CloseAllAndCheckNoneLeft()); }

    void keysReachTheFieldHandlerFirst_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QByteArray>("delivered");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("beeps");
        const int none = Qt::NoModifier;
        QTest::newRow("digit") << int(Qt::Key_5) << none << "5"
                               << "1" << QByteArray("5|") << "15" << 0;
        QTest::newRow("letter") << int(Qt::Key_A) << none << "a"
                                << "1" << QByteArray("a|") << "1" << 1;
        QTest::newRow("non-ASCII") << int(Qt::Key_Eacute) << none << "é"
                                   << "" << QByteArray("é|") << "" << 1;
        QTest::newRow("backspace") << int(Qt::Key_Backspace) << none << ""
                                   << "12" << QByteArray("\b|") << "1" << 0;
        QTest::newRow("left") << int(Qt::Key_Left) << none << ""
                              << "1" << Utf8(gui::keys::kLeft) + '|' << "1" << 1;
        QTest::newRow("home") << int(Qt::Key_Home) << none << ""
                              << "1" << Utf8(gui::keys::kHome) + '|' << "1" << 1;
        QTest::newRow("end") << int(Qt::Key_End) << none << ""
                             << "1" << Utf8(gui::keys::kEnd) + '|' << "1" << 1;
        QTest::newRow("delete") << int(Qt::Key_Delete) << none << ""
                                << "1" << QByteArray("\x7f|") << "1" << 1;
        QTest::newRow("return") << int(Qt::Key_Return) << none << ""
                                << "1" << QByteArray("\r|") << "1" << 1;
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << ""
                                      << "1" << QByteArray("\r|") << "1" << 1;
        QTest::newRow("escape") << int(Qt::Key_Escape) << none << ""
                                << "1" << QByteArray("\x1b|") << "1" << 1;
        QTest::newRow("page up") << int(Qt::Key_PageUp) << none << ""
                                 << "1" << Utf8(gui::keys::kPageUp) + '|' << "1" << 1;
        QTest::newRow("insert") << int(Qt::Key_Insert) << none << ""
                                << "1" << Utf8(gui::keys::kInsert) + '|' << "1" << 1;
        QTest::newRow("F1") << int(Qt::Key_F1) << none << ""
                            << "1" << Utf8(gui::keys::kF1) + '|' << "1" << 1;
        QTest::newRow("F12") << int(Qt::Key_F12) << none << ""
                             << "1" << Utf8(gui::keys::kF1 + 11) + '|' << "1" << 1;
        QTest::newRow("print") << int(Qt::Key_Print) << none << ""
                               << "1" << Utf8(gui::keys::kOther) + '|' << "1" << 1;
        QTest::newRow("ctrl+B") << int(Qt::Key_B) << int(Qt::ControlModifier) << ""
                                << "1" << QByteArray("\x02|") << "1" << 1;
        QTest::newRow("shift alone") << int(Qt::Key_Shift) << int(Qt::ShiftModifier) << ""
                                     << "1" << QByteArray() << "1" << 0;
    }
    void keysReachTheFieldHandlerFirst() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(QString, before);
        QFETCH(QByteArray, delivered);
        QFETCH(QString, after);
        QFETCH(int, beeps);
        QLineEdit* a = Field("AFld");
        a->setText(before);
        const int beepsBefore = gui::testing::BeepCount();
        QTest::sendKeyEvent(QTest::Click, a, Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(Joined(TheLog().aKeys), delivered);
        QCOMPARE(a->text(), after);
        QCOMPARE(gui::testing::BeepCount() - beepsBefore, beeps);
    }

    void menuShortcutsGoToTheMenu() {
        QLineEdit* a = Field("AFld");
        QLineEdit* b = Field("BFld");
        QTest::keyClicks(a, "12.5");
        TheLog().aKeys.clear();
        QGuiApplication::clipboard()->clear();

        QTest::keyClick(a, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(a->selectedText(), QString("12.5"));
        QTest::keyClick(a, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("12.5"));
        QVERIFY(TheLog().aKeys.empty());

        b->setFocus();
        QTest::keyClick(b, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(b->text(), QString("12.5"));
        // The pasted characters went through the field's filter, the shortcut itself did not.
        QCOMPARE(Joined(TheLog().bKeys), QByteArray("1|2|.|5|"));
        QTest::keyClick(b, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(b, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(b->text(), QString());
        QTest::keyClick(b, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(b->text(), QString("12.5"));
        QCOMPARE(Joined(TheLog().bKeys), QByteArray("1|2|.|5|"));

        // In a window that is not the active one the shortcut still acts as the menu item.
        a->setFocus();
        gui::Instance<BoxWnd>();
        QVERIFY(QTest::qWaitForWindowActive(TopLevel("BoxWnd")));
        QTest::keyClick(a, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(a->selectedText(), QString("12.5"));
        QVERIFY(TheLog().aKeys.empty());
    }

    void editItemsEnableThemselves() {
        QMenuBar* bar = TopLevel("TestWnd")->findChild<QMenuBar*>();
        QStringList titles;
        for (QAction* menu : bar->actions()) titles << menu->text();
        QCOMPARE(titles, QStringList({"&File", "&Edit"}));
        QList<QAction*> edit = bar->findChild<QMenu*>("EditMenu")->actions();
        QCOMPARE(edit.size(), 8);
        QVERIFY(edit[1]->isSeparator() && edit[6]->isSeparator());
        QCOMPARE(edit[0]->shortcut(), QKeySequence("Ctrl+Z"));
        QCOMPARE(edit[5]->text(), QString("&Delete"));
        QVERIFY(edit[5]->shortcut().isEmpty());

        QLineEdit* a = Field("AFld");
        QGuiApplication::clipboard()->setText("3");
        QVERIFY(!MenuAction("EditCopy")->isEnabled());
        QVERIFY(!MenuAction("EditSelectAll")->isEnabled());
        QVERIFY(MenuAction("EditPaste")->isEnabled());
        QTest::keyClicks(a, "12");
        QVERIFY(MenuAction("EditSelectAll")->isEnabled());
        QVERIFY(MenuAction("EditUndo")->isEnabled());
        a->selectAll();
        QVERIFY(MenuAction("EditCopy")->isEnabled());
        QVERIFY(MenuAction("EditClear")->isEnabled());
        MenuAction("EditClear")->trigger();
        QCOMPARE(a->text(), QString());

        gui::Window& w = *gui::FindWindow(TestWnd::kFullName);
        w.Get<gui::TextField>("ResultFld").SetVisible(true);
        w.Get<gui::TextField>("ResultFld").SetText(".5777");
        w.Get<gui::TextField>("ResultFld").SetFocus();
        QVERIFY(!MenuAction("EditPaste")->isEnabled());
        QVERIFY(MenuAction("EditSelectAll")->isEnabled());
        QCOMPARE(w.GetMenuBar(), &guitest::TestMenuBar());
    }

    void pasteRule_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("beeps");
        QTest::newRow("trimmed") << "AFld"
                                 << "" << false << " \t12.5\r\n"
                                 << "12.5" << 0;
        QTest::newRow("appended") << "AFld"
                                  << "1" << false << "2"
                                  << "12" << 0;
        QTest::newRow("filter rejects") << "AFld"
                                        << "1" << false << "12a4"
                                        << "1" << 1;
        QTest::newRow("minus where allowed") << "BFld"
                                             << "" << false << "-0.5"
                                             << "-0.5" << 0;
        QTest::newRow("minus where not") << "AFld"
                                         << "" << false << "-0.5"
                                         << "" << 1;
        QTest::newRow("too long, not cut") << "AFld"
                                           << "" << false << "123456789"
                                           << "" << 1;
        QTest::newRow("too long with text") << "BFld"
                                            << "123456" << false << "78"
                                            << "123456" << 1;
        QTest::newRow("fits over selection") << "AFld"
                                             << "12345678" << true << "87654321"
                                             << "87654321" << 0;
        QTest::newRow("tab inside") << "AFld"
                                    << "" << false << "1\t2"
                                    << "" << 1;
        QTest::newRow("line break inside") << "AFld"
                                           << "" << false << "1\n2"
                                           << "" << 1;
        QTest::newRow("blank") << "AFld"
                               << "12" << false << "   "
                               << "12" << 1;
    }
    void pasteRule() {
        QFETCH(QString, field);
        QFETCH(QString, before);
        QFETCH(bool, selectAll);
        QFETCH(QString, clip);
        QFETCH(QString, after);
        QFETCH(int, beeps);
        QLineEdit* target = Field(field.toLatin1().constData());
        target->setFocus();
        target->setText(before);
        if (selectAll) target->selectAll();
        QGuiApplication::clipboard()->setText(clip);
        const int beepsBefore = gui::testing::BeepCount();
        QVERIFY(MenuAction("EditPaste")->isEnabled());
        MenuAction("EditPaste")->trigger();
        QCOMPARE(target->text(), after);
        QCOMPARE(gui::testing::BeepCount() - beepsBefore, beeps);
    }

    void pasteRuleOnDropAndContextMenu() {
        QLineEdit* a = Field("AFld");
        // Qt hands a drop only to the widget that took the drag's entry.
        const auto dropOn = [](QWidget* target, const QString& text) {
            QMimeData data;
            data.setText(text);
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(target, &enter);
            QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(target, &drop);
        };
        dropOn(a, " 7 ");
        QCOMPARE(a->text(), QString("7"));
        const int beepsBefore = gui::testing::BeepCount();
        dropOn(a, "7x");
        QCOMPARE(a->text(), QString("7"));
        QCOMPARE(gui::testing::BeepCount() - beepsBefore, 1);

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
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                a->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(a, &event);
        QVERIFY(triggered);
        QCOMPARE(a->text(), QString());
    }

    void pressesActOnMouseDown() {
        QWidget* picture = Find<QWidget>("TestWnd", "Picture");
        QWidget* top = picture->window();
        QTest::mousePress(top->windowHandle(), Qt::LeftButton, {},
                          picture->mapTo(top, QPoint(7, 9)));
        QCOMPARE(TheLog().canvasPresses, std::vector<Press>({{7, 9}}));
        QTest::mouseRelease(top->windowHandle(), Qt::LeftButton, {},
                            picture->mapTo(top, QPoint(7, 9)));
        QCOMPARE(TheLog().canvasPresses.size(), std::size_t(1));

        // The credit line lies over the picture: a press on it is a press on the picture.
        ClickIn(Find<QLabel>("TestWnd", "Credit"), QPoint(2, 3));
        QCOMPARE(TheLog().canvasPresses.back(), (Press{12, 63}));
        // A caption lies on the window itself, and so does the bare background.
        ClickIn(Find<QLabel>("TestWnd", "Caption"), QPoint(5, 5));
        ClickIn(picture->parentWidget(), QPoint(300, 280));
        QCOMPARE(TheLog().windowPresses, std::vector<Press>({{25, 95}, {300, 280}}));
        // An entry field takes its presses itself.
        ClickIn(Field("BFld"), QPoint(5, 5));
        QCOMPARE(TheLog().windowPresses.size(), std::size_t(2));
        QCOMPARE(TheLog().canvasPresses.size(), std::size_t(2));
    }

    void windowHandlersGetWhatNoControlTook() {
        gui::Instance<BoxWnd>();
        QWidget* box = TopLevel("BoxWnd");
        QVERIFY(QTest::qWaitForWindowActive(box));
        QTest::keyClick(box->windowHandle(), Qt::Key_X);
        QTest::keyClick(box->windowHandle(), Qt::Key_Escape);
        QTest::keyClick(box->windowHandle(), Qt::Key_Control);
        QCOMPARE(Joined(TheLog().windowKeys), QByteArray("x|\x1b|"));

        // Neither the picture (no handler) nor the notice takes a press.
        ClickIn(Find<QWidget>("BoxWnd", "Picture"), QPoint(10, 10));
        ClickIn(Find<QLabel>("BoxWnd", "Notice"), QPoint(1, 1));
        QCOMPARE(TheLog().windowPresses, std::vector<Press>({{60, 30}, {51, 131}}));
    }

    void tabIsNeverTypedIntoATextArea() {
        gui::Instance<BoxWnd>();
        // The area is the box's only control that can hold the focus, so Tab has nowhere to go.
        auto* text = Find<QPlainTextEdit>("BoxWnd", "Text");
        text->setFocus();
        QTest::keyClick(text, Qt::Key_Tab);
        QTest::keyClick(text, Qt::Key_Backtab);
        QTest::keyClicks(text, "x");
        QCOMPARE(text->toPlainText(), QString("xtext"));
    }
};

int RunInputTests(int argc, char** argv) {
    InputTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "input_test.moc"
