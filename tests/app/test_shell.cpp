#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "app/about_wnd.h"
#include "app/help_wnd.h"
#include "app/pictures.h"
#include "app/velmora.h"
#include "gui/testing.h"
#include "resources/help_text.h"
#include "support.h"
#include "ui/control_wnd.h"

using namespace velmora;
using velmora::test::Child;
using velmora::test::Press;
using velmora::test::TopLevel;

namespace {

bool MainWindowExists() {
    return gui::FindWindow("ControlWnd.ControlWnd") != nullptr;
}
bool AboutVisible() {
    return TopLevel("AboutWnd") && TopLevel("AboutWnd")->isVisible();
}
bool MainVisible() {
    return TopLevel("ControlWnd") && TopLevel("ControlWnd")->isVisible();
}

QString HelpShown() {
    QWidget* area = Child<QWidget>("helpWnd", "EditField1");
    if (auto* plain = qobject_cast<QPlainTextEdit*>(area)) return plain->toPlainText();
    if (auto* rich = qobject_cast<QTextEdit*>(area)) return rich->toPlainText();
    return {};
}

}  // namespace

class ShellTest : public QObject {
    Q_OBJECT

  private slots:
    void cleanup() {
        velmora::test::CloseAllWindows();
        QVERIFY(!velmora::test::AnyWindowVisible());
    }

    void versionData() {
        const gui::VersionData& v = gui::Application::Current()->Version();
        QCOMPARE(v.majorVersion, 2);
        QCOMPARE(v.minorVersion + v.bugVersion + v.nonReleaseVersion, 0);
        QCOMPARE(v.stageCode, 3);
        QCOMPARE(v.shortVersion, std::string("2.0"));
        QCOMPARE(v.packageInfo, std::string("Velmora"));
        QVERIFY(!v.longVersion.empty());
    }

    void startsOnTheSplashWithNoMainWindow() {
        MakeDefaultView();
        QVERIFY(QTest::qWaitForWindowExposed(TopLevel("AboutWnd")));
        QVERIFY(!MainWindowExists());
        QCOMPARE(TopLevel("AboutWnd")->windowTitle(), QString());
        QCOMPARE(Child<QWidget>("AboutWnd", "Canvas1")->geometry(), QRect(87, 36, 296, 183));
        QVERIFY(!Child<QLabel>("AboutWnd", "StaticText2")->text().isEmpty());
        QVERIFY(AboutWnd().Timer1().Pending());
    }

    void dismissedByKeyByMouseAndByTimer_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("key") << 0;
        QTest::newRow("mouse") << 1;
        QTest::newRow("timer") << 2;
    }
    void dismissedByKeyByMouseAndByTimer() {
        QFETCH(int, how);
        MakeDefaultView();
        QWidget* splash = TopLevel("AboutWnd");
        QVERIFY(QTest::qWaitForWindowExposed(splash));
        if (how == 0) QTest::keyClick(splash, Qt::Key_Space);
        if (how == 1) velmora::test::ClickAt(splash, QPoint(20, 20));
        if (how == 2) gui::testing::FireTimer(AboutWnd().Timer1());
        QVERIFY(!AboutVisible());
        QVERIFY(gui::FindWindow("AboutWnd.AboutWnd") != nullptr);  // hidden, not closed
        QVERIFY(MainVisible());
        QCOMPARE(AboutWnd().Timer1().Pending(), how != 2);
    }

    void theTimerGivesWayAfterFourSecondsOfRealTime() {
        MakeDefaultView();
        QVERIFY(QTest::qWaitForWindowExposed(TopLevel("AboutWnd")));
        QTRY_VERIFY_WITH_TIMEOUT(MainVisible(), 6000);
        QVERIFY(!AboutVisible());
    }

    void anEarlyDismissalIsFollowedByTheTimer() {
        MakeDefaultView();
        QTest::keyClick(TopLevel("AboutWnd"), Qt::Key_A);
        QVERIFY(MainVisible());
        gui::Window* main = gui::FindWindow("ControlWnd.ControlWnd");
        helpWnd();
        gui::testing::FireTimer(AboutWnd().Timer1());
        QVERIFY(!AboutVisible());
        QCOMPARE(gui::FindWindow("ControlWnd.ControlWnd"), main);  // shown again, not rebuilt
        QVERIFY(MainVisible());
    }

    void theTitlePictureShowsTheAboutWindowAgain() {
        MakeDefaultView();
        gui::testing::FireTimer(AboutWnd().Timer1());
        gui::Window* about = gui::FindWindow("AboutWnd.AboutWnd");
        Press(Child<QWidget>("ControlWnd", "Canvas1"));
        QVERIFY(AboutVisible());
        QCOMPARE(gui::FindWindow("AboutWnd.AboutWnd"), about);
        QVERIFY(!AboutWnd().Timer1().Pending());  // spent: only a press dismisses it now
        velmora::test::ClickAt(TopLevel("AboutWnd"), QPoint(200, 100));
        QVERIFY(!AboutVisible());
        QVERIFY(MainVisible());
    }

    void aClosedAboutWindowIsRebuiltWithTheCachedPicture() {
        MakeDefaultView();
        const gui::Picture first = AboutWnd().Canvas1().Backdrop();
        QVERIFY(first);
        QTest::keyClick(TopLevel("AboutWnd"), Qt::Key_A);
        AboutWnd().Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(gui::FindWindow("AboutWnd.AboutWnd") == nullptr);
        const int reads = gui::testing::PictureFileReads();
        Press(Child<QWidget>("ControlWnd", "Canvas1"));
        QVERIFY(AboutVisible());
        QCOMPARE(AboutWnd().Canvas1().Backdrop(), first);
        QCOMPARE(gui::testing::PictureFileReads(), reads);
        QVERIFY(AboutWnd().Timer1().Pending());  // a new window, a new timer
        gui::testing::FireTimer(AboutWnd().Timer1());
        QVERIFY(!AboutVisible());
        QVERIFY(MainVisible());
    }

    void theHelpWindowIsOneInstanceKeepingEditsUntilClosed() {
        ControlWnd();
        Press(Child<QWidget>("ControlWnd", "HelpCanvas"));
        QWidget* help = TopLevel("helpWnd");
        QVERIFY(QTest::qWaitForWindowExposed(help));
        QCOMPARE(help->windowTitle(), QString("Tessaly Info"));
        QCOMPARE(HelpShown().toStdString(), [] {
            std::string text(HelpText());
            std::string lf;
            for (char c : text)
                if (c != '\r') lf += c;
            return lf;
        }());
        QWidget* area = Child<QWidget>("helpWnd", "EditField1");
        area->setFocus();
        QTest::keyClick(area, Qt::Key_Tab);
        QVERIFY(!HelpShown().contains('\t'));
        QTest::keyClicks(area, "edited");
        const QString edited = HelpShown();
        QVERIFY(edited.contains("edited"));

        Press(Child<QWidget>("ControlWnd", "HelpCanvas"));
        QCOMPARE(TopLevel("helpWnd"), help);
        QCOMPARE(HelpShown(), edited);

        helpWnd().Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Press(Child<QWidget>("ControlWnd", "HelpCanvas"));
        QVERIFY(!HelpShown().contains("edited"));
    }

    void closingTheSplashBeforeItGaveWayEndsTheProgram() {
        const int code = gui::Application::Current()->Run([] {
            MakeDefaultView();
            AboutWnd().Close();
        });
        QCOMPARE(code, 0);
        QVERIFY(!MainWindowExists());
        QVERIFY(gui::FindWindow("AboutWnd.AboutWnd") == nullptr);
    }

    void closingTheMainWindowQuitsWhateverElseIsOpen() {
        const int code = gui::Application::Current()->Run([] {
            MakeDefaultView();
            QTest::keyClick(TopLevel("AboutWnd"), Qt::Key_A);
            helpWnd();
            AboutWnd().Show();
            ControlWnd().Close();
        });
        QCOMPARE(code, 0);
    }
};

int main(int argc, char** argv) {
    std::unique_ptr<Velmora> app = NewAppInstance(argc, argv);
    ShellTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_shell.moc"
