// The window registry, construction from property tables, placement, tab order and closing.

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <cstdlib>
#include <stdexcept>

#include "gui_test_support.h"

using guitest::BoxWnd;
using guitest::Find;
using guitest::Q;
using guitest::TestWnd;
using guitest::TheLog;
using guitest::TopLevel;

namespace {}  // namespace

class WindowTests : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void init() {
        TheLog() = {};
        TestWnd::failAfterControls = -1;
    }
    void cleanup() { QVERIFY(guitest::CloseAllAndCheckNoneLeft()); }

    void instanceIsTheOpenWindowUntilClosed() {
        TestWnd& first = gui::Instance<TestWnd>();
        QCOMPARE(&gui::Instance<TestWnd>(), &first);
        QCOMPARE(gui::FindWindow(TestWnd::kFullName), &first);
        QVERIFY(first.Visible());
        QPointer<QWidget> top = TopLevel("TestWnd");
        QVERIFY(top);
        first.Get<gui::TextField>("AFld").SetText("42");

        first.Close();
        QCOMPARE(TheLog().closes, 1);
        QCOMPARE(gui::FindWindow(TestWnd::kFullName), nullptr);
        QVERIFY(!top->isVisible());
        QTRY_VERIFY(top.isNull());

        TestWnd& second = gui::Instance<TestWnd>();
        QCOMPARE(Q(second.Get<gui::TextField>("AFld").Text()), QString());
        QVERIFY_THROWS_EXCEPTION(std::logic_error, second.Get<gui::Label>("AFld"));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, second.Get<gui::Label>("NoSuchControl"));
    }

    void failedConstructionLeavesNothing() {
        TestWnd::failAfterControls = 2;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, gui::Instance<TestWnd>());
        QCOMPARE(gui::FindWindow(TestWnd::kFullName), nullptr);
        QCOMPARE(TopLevel("TestWnd"), nullptr);

        TestWnd::failAfterControls = -1;
        QVERIFY(gui::Instance<TestWnd>().Visible());
    }

    void propertiesApplied() {
        TestWnd& w = gui::Instance<TestWnd>();
        QWidget* top = TopLevel("TestWnd");
        QWidget* content = top->findChild<QWidget*>("content");
        QCOMPARE(content->size(), QSize(400, 300));
        QVERIFY(top->findChild<QMenuBar*>()->isVisible());
        QCOMPARE(content->y(), top->findChild<QMenuBar*>()->height());
        QCOMPARE(top->minimumSize(), top->maximumSize());
        QVERIFY(!(top->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(top->windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(top->windowType(), Qt::Window);
        QCOMPARE(top->windowTitle(), QString("Test Window"));
        QCOMPARE(top->accessibleName(), QString("Test window"));
        QCOMPARE(content->palette().color(QPalette::Window), QColor(Qt::white));
        QVERIFY(content->autoFillBackground());

        auto* a = Find<QLineEdit>("TestWnd", "AFld");
        QCOMPARE(a->geometry(), QRect(20, 60, 80, 22));
        QCOMPARE(a->maxLength(), 8);
        QVERIFY(a->alignment() & Qt::AlignHCenter);
        QCOMPARE(a->accessibleName(), QString("First value"));
        QCOMPARE(Find<QLineEdit>("TestWnd", "BFld")->maxLength(), 7);

        auto* result = Find<QLineEdit>("TestWnd", "ResultFld");
        QVERIFY(result->isHidden());
        QVERIFY(result->isReadOnly());
        QVERIFY(!w.Get<gui::TextField>("ResultFld").Visible());

        auto* caption = Find<QLabel>("TestWnd", "Caption");
        QCOMPARE(caption->text(), QString("First\nValue"));
        QCOMPARE(Q(w.Get<gui::Label>("Caption").Text()), QString("First\r\nValue"));
        QVERIFY(caption->alignment() & Qt::AlignHCenter);
        QCOMPARE(caption->font().family(), QApplication::font().family());
        QCOMPARE(caption->font().pixelSize(), 10);
        QVERIFY(caption->accessibleName().isEmpty());
        // Stored disabled, the caption is still drawn in its own colour, 0x00000080 read as navy.
        const QColor navy(0, 0, 128);
        QCOMPARE(caption->palette().color(QPalette::Active, QPalette::WindowText), navy);
        QCOMPARE(caption->palette().color(QPalette::Disabled, QPalette::WindowText), navy);

        auto* credit = Find<QLabel>("TestWnd", "Credit");
        QCOMPARE(credit->parentWidget()->objectName(), QString("Picture"));
        QCOMPARE(credit->mapTo(content, QPoint(0, 0)), QPoint(30, 210));
        QCOMPARE(credit->size(), QSize(150, 20));

        auto* notes = Find<QPlainTextEdit>("TestWnd", "Notes");
        QCOMPARE(notes->toPlainText(), QString("line one\nline two"));
        QCOMPARE(Q(w.Get<gui::TextArea>("Notes").Text()), QString("line one\r\nline two"));
        QVERIFY(notes->tabChangesFocus());
        QCOMPARE(notes->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(notes->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(notes->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(notes->frameShape(), QFrame::NoFrame);
        QCOMPARE(Find<QFrame>("TestWnd", "Rule")->frameShape(), QFrame::HLine);
        QCOMPARE(Find<QWidget>("TestWnd", "Picture")->accessibleName(), QString("Compute"));
    }

    void placementAndKinds() {
        gui::Instance<TestWnd>();
        gui::Instance<BoxWnd>();
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();

        QWidget* main = TopLevel("TestWnd");
        // Centred before the frame is known: off by at most the frame's margins.
        const QPoint off = main->frameGeometry().center() - area.center();
        QVERIFY2(std::abs(off.x()) <= 4 && std::abs(off.y()) <= 4,
                 qPrintable(QString::number(off.x()) + "," + QString::number(off.y())));

        QWidget* box = TopLevel("BoxWnd");
        QCOMPARE(box->windowType(), Qt::Dialog);
        QVERIFY(box->windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(box->findChild<QMenuBar*>(), nullptr);
        QCOMPARE(box->findChild<QWidget*>("content")->size(), QSize(300, 200));
        QVERIFY(box->minimumSize() != box->maximumSize());
        QCOMPARE(box->pos(), area.topLeft() + QPoint(32, 32));
    }

    void tabOrderFollowsTabIndex() {
        TestWnd& w = gui::Instance<TestWnd>();
        QVERIFY(QTest::qWaitForWindowActive(TopLevel("TestWnd")));
        auto& result = w.Get<gui::TextField>("ResultFld");
        auto& a = w.Get<gui::TextField>("AFld");
        auto& b = w.Get<gui::TextField>("BFld");

        // With the result field hidden, Tab goes round the two entry fields.
        a.SetFocus();
        QTest::keyClick(Find<QLineEdit>("TestWnd", "AFld"), Qt::Key_Tab);
        QVERIFY(b.HasFocus());
        QTest::keyClick(Find<QLineEdit>("TestWnd", "BFld"), Qt::Key_Tab);
        QVERIFY(a.HasFocus());
        QCOMPARE(TheLog().aKeys, std::vector<std::string>{"\t"});

        result.SetVisible(true);
        result.SetFocus();
        QVERIFY(result.HasFocus());
        QTest::keyClick(Find<QLineEdit>("TestWnd", "ResultFld"), Qt::Key_Tab);
        QVERIFY(a.HasFocus());
        QTest::keyClick(Find<QLineEdit>("TestWnd", "AFld"), Qt::Key_Tab);
        QVERIFY(b.HasFocus());
        QTest::keyClick(Find<QLineEdit>("TestWnd", "BFld"), Qt::Key_Tab);
        QVERIFY(result.HasFocus());
        QTest::keyClick(Find<QLineEdit>("TestWnd", "ResultFld"), Qt::Key_Backtab);
        QVERIFY(b.HasFocus());
    }

    void closeStopsTimersAndIsFinal() {
        TestWnd& w = gui::Instance<TestWnd>();
        gui::Timer& tick = w.Get<gui::Timer>("Tick");
        tick.ApplyProperties({.period = 600000, .runMode = 1});
        QVERIFY(tick.Pending());
        QCOMPARE(tick.OwnerWindow(), &w);

        w.Close();
        QVERIFY(!tick.Pending());
        QCOMPARE(tick.OwnerWindow(), nullptr);
        gui::testing::FireTimer(tick);
        QCOMPARE(TheLog().ticks, 0);
        w.Show();
        QVERIFY(!w.Visible());
        w.Close();
        QCOMPARE(TheLog().closes, 1);
    }

    void closeFromItsOwnHandler() {
        TestWnd& w = gui::Instance<TestWnd>();
        QWidget* top = TopLevel("TestWnd");
        QPointer<QWidget> guard = top;
        bool stillThere = false;
        TheLog().onCanvasPress = [&] {
            w.Close();
            // Destruction waits until the handler has returned, even if deferred deletes run.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            stillThere = w.Get<gui::TextField>("AFld").Text().empty() && !guard.isNull();
        };
        auto* picture = Find<QWidget>("TestWnd", "Picture");
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {},
                          picture->mapTo(top, QPoint(5, 5)));
        QVERIFY(stillThere);
        QCOMPARE(gui::FindWindow(TestWnd::kFullName), nullptr);
        QTRY_VERIFY(guard.isNull());
    }
};

int RunWindowTests(int argc, char** argv) {
    WindowTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "windows_test.moc"
