#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/pictures.h"
#include "app/velmora.h"
#include "gui/testing.h"
#include "support.h"
#include "ui/control_wnd.h"

using namespace velmora;
using velmora::test::BoxCloser;
using velmora::test::Child;
using velmora::test::Press;

// The pictures as built, except compute.png, in a folder of the test's own.
class MissingPictureTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;
    QString built_ = QCoreApplication::applicationDirPath() + "/../share/velmora/pictures/";

  private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        for (const char* name : {"VelmoraTitle.png", "info.png", "clear.png", "VelmoraTitle2.png"})
            QVERIFY(QFile::copy(built_ + name, folder_.filePath(name)));
        gui::Application::Current()->SetPictureFolders({folder_.path().toStdString()});
    }

    void cleanup() {
        velmora::test::CloseAllWindows();
        QVERIFY(!velmora::test::AnyWindowVisible());
    }

    void aMissingPictureLeavesAWorkingBlankButton() {
        ControlWnd();
        QVERIFY(!ControlWnd().ComputeCanvas().Backdrop());
        QVERIFY(ControlWnd().HelpCanvas().Backdrop());
        QVERIFY(ControlWnd().Canvas1().Backdrop());
        QCOMPARE(Child<QWidget>("ControlWnd", "ComputeCanvas")->size(), QSize(120, 40));
        BoxCloser closer;
        Press(Child<QWidget>("ControlWnd", "ComputeCanvas"));
        QCOMPARE(closer.Texts().size(), 1);
    }

    void aPictureThatAppearsLaterIsPickedUpByTheNextWindow() {
        QVERIFY(!compute());
        QVERIFY(QFile::copy(built_ + "compute.png", folder_.filePath("compute.png")));
        ControlWnd();
        QVERIFY(ControlWnd().ComputeCanvas().Backdrop());
        const int reads = gui::testing::PictureFileReads();
        QCOMPARE(compute(), ControlWnd().ComputeCanvas().Backdrop());
        QCOMPARE(gui::testing::PictureFileReads(), reads);
    }
};

int main(int argc, char** argv) {
    std::unique_ptr<Velmora> app = NewAppInstance(argc, argv);
    MissingPictureTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_missing_picture.moc"
