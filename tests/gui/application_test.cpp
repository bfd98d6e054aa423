// Timers, pictures, message boxes, the report of unhandled errors and the event loop's end.

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

#include "gui/picture.h"
#include "gui_test_support.h"

using guitest::BoxAnswerer;
using guitest::BoxWnd;
using guitest::Find;
using guitest::Q;
using guitest::TestWnd;
using guitest::TheLog;
using guitest::TopLevel;

namespace {

void ClickPicture() {
    QWidget* picture = Find<QWidget>("TestWnd", "Picture");
    QWidget* top = picture->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, picture->mapTo(top, QPoint(5, 5)));
}

}  // namespace

class ApplicationTests : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void init() { TheLog() = {}; }
    void cleanup() { QVERIFY(guitest::CloseAllAndCheckNoneLeft()); }

    void timers() {
        gui::Timer& tick = gui::Instance<TestWnd>().Get<gui::Timer>("Tick");
        QVERIFY(!tick.Pending());
        tick.ApplyProperties({.period = 20, .runMode = 1});
        QVERIFY(tick.Pending());
        QTRY_COMPARE(TheLog().ticks, 1);
        QVERIFY(!tick.Pending());
        gui::testing::FireTimer(tick);
        QCOMPARE(TheLog().ticks, 1);

        tick.ApplyProperties({.period = 600000, .runMode = 1});
        gui::testing::FireTimer(tick);
        QCOMPARE(TheLog().ticks, 2);
        QVERIFY(!tick.Pending());
        gui::testing::FireTimer(tick);
        QCOMPARE(TheLog().ticks, 2);

        tick.ApplyProperties({.period = 600000, .runMode = 2});
        gui::testing::FireTimer(tick);
        QCOMPARE(TheLog().ticks, 3);
        QVERIFY(tick.Pending());
        tick.SetRunMode(0);
        QVERIFY(!tick.Pending());
    }

    void pictureLookup() {
        QTemporaryDir first;
        QTemporaryDir second;
        QVERIFY(first.isValid() && second.isValid());
        QVERIFY(QImage(3, 2, QImage::Format_ARGB32).save(first.filePath("title.png")));
        QVERIFY(QImage(5, 5, QImage::Format_ARGB32).save(second.filePath("title.png")));
        QVERIFY(QImage(4, 4, QImage::Format_ARGB32).save(second.filePath("button.png")));
        QFile broken(first.filePath("broken.png"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
        broken.close();

        gui::Application& app = *gui::Application::Current();
        const QDir programFolder(QCoreApplication::applicationDirPath());
        app.SetPictureFolders({programFolder.relativeFilePath(first.path()).toStdString(),
                               programFolder.relativeFilePath(second.path()).toStdString()});
        int reads = gui::testing::PictureFileReads();

        const gui::Picture title = gui::LookupPicture("title.png");
        QVERIFY(title);
        QCOMPARE(title.Width(), 3);
        QCOMPARE(title.Height(), 2);
        QCOMPARE(gui::testing::PictureFileReads(), ++reads);
        const gui::Picture again = gui::LookupPicture("title.png");
        QVERIFY(again && !(again == title));
        QCOMPARE(gui::testing::PictureFileReads(), ++reads);
        QCOMPARE(gui::LookupPicture("button.png").Width(), 4);
        QCOMPARE(gui::testing::PictureFileReads(), ++reads);

        QVERIFY(!gui::LookupPicture("broken.png"));
        QCOMPARE(gui::testing::PictureFileReads(), ++reads);
        for (const char* name : {"missing.png", "Title.png", "", "../title.png", "x/../title.png",
                                 "sub/title.png", "..", "."}) {
            QVERIFY2(!gui::LookupPicture(name), name);
        }
        QCOMPARE(gui::testing::PictureFileReads(), reads);

        // The current directory is never searched.
        const QString previous = QDir::currentPath();
        QDir::setCurrent(first.path());
        app.SetPictureFolders({"."});
        QVERIFY(!gui::LookupPicture("title.png"));
        QDir::setCurrent(previous);
        app.SetPictureFolders({});
    }

    void messageBox() {
        BoxAnswerer answerer;
        gui::ShowMessageBox("Rule text\r\nsecond line");
        QCOMPARE(answerer.texts, QStringList({"Rule text\nsecond line"}));
        QCOMPARE(answerer.icons.front(), QMessageBox::Warning);
        QCOMPARE(answerer.titles.front(), QString("Velmora"));
    }

    void unhandledErrorsAreReportedAndTheLoopGoesOn() {
        gui::Instance<TestWnd>();
        const int before = gui::testing::UnhandledErrorCount();
        BoxAnswerer answerer;
        TheLog().onCanvasPress = [] { throw std::runtime_error("boom in a handler"); };
        ClickPicture();
        QCOMPARE(gui::testing::UnhandledErrorCount(), before + 1);
        QCOMPARE(Q(gui::testing::LastUnhandledError()), QString("boom in a handler"));
        QCOMPARE(answerer.texts.size(), 1);
        QVERIFY(answerer.texts.front().contains("boom in a handler"));
        QCOMPARE(answerer.icons.front(), QMessageBox::Critical);

        TheLog().onCanvasPress = nullptr;
        ClickPicture();
        QCOMPARE(TheLog().canvasPresses.size(), std::size_t(2));

        TheLog().onTick = [] { throw 42; };
        gui::Timer& tick = gui::FindWindow(TestWnd::kFullName)->Get<gui::Timer>("Tick");
        tick.ApplyProperties({.period = 600000, .runMode = 1});
        gui::testing::FireTimer(tick);
        QCOMPARE(gui::testing::UnhandledErrorCount(), before + 2);
        QCOMPARE(Q(gui::testing::LastUnhandledError()), QString("unknown exception"));
        QCOMPARE(answerer.texts.size(), 2);
    }

    void runEndsWithTheQuitCode() {
        gui::Application& app = *gui::Application::Current();
        QCOMPARE(app.Run([] { gui::Quit(7); }), 7);

        // Quit ends the loop whatever windows are open.
        QCOMPARE(app.Run([] {
            gui::Instance<TestWnd>();
            gui::Instance<BoxWnd>();
            QTimer::singleShot(0, [] { gui::Quit(3); });
        }),
                 3);
        QVERIFY(gui::FindWindow(TestWnd::kFullName) && gui::FindWindow(BoxWnd::kFullName));

        TheLog().onClose = [] { gui::Quit(5); };
        QCOMPARE(app.Run([] {
            QTimer::singleShot(0, [] { gui::FindWindow(TestWnd::kFullName)->Close(); });
        }),
                 5);
        TheLog().onClose = nullptr;

        QCOMPARE(app.Run([] { QTimer::singleShot(0, [] { TopLevel("BoxWnd")->close(); }); }), 0);
        QCOMPARE(gui::FindWindow(BoxWnd::kFullName), nullptr);

        QCOMPARE(app.Run([] {
            gui::Instance<TestWnd>();
            QTimer::singleShot(0, [] {
                TopLevel("TestWnd")
                    ->findChild<QMenuBar*>()
                    ->findChild<QAction*>("FileQuit")
                    ->trigger();
            });
        }),
                 0);
        QVERIFY(gui::FindWindow(TestWnd::kFullName));
    }

    void failedStartupEndsTheLoop() {
        BoxAnswerer answerer;
        const int code =
            gui::Application::Current()->Run([] { throw std::runtime_error("no first window"); });
        QCOMPARE(code, 1);
        QCOMPARE(answerer.texts.size(), 1);
        QVERIFY(answerer.texts.front().contains("no first window"));
    }
};

int RunApplicationTests(int argc, char** argv) {
    ApplicationTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "application_test.moc"
