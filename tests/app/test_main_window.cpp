#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include "app/velmora.h"
#include "gui/testing.h"
#include "support.h"
#include "ui/control_wnd.h"
#include "ui/menu_bar1.h"

using namespace velmora;
using velmora::test::BoxCloser;
using velmora::test::Child;
using velmora::test::Press;

namespace {

QLineEdit* Field(const char* name) {
    return Child<QLineEdit>("ControlWnd", name);
}
QWidget* Widget(const char* name) {
    return Child<QWidget>("ControlWnd", name);
}
// The window's focus field, whether or not the window is active just then (the offscreen
// platform does not always give activation back when a modal box closes).
bool Focused(const char* name) {
    return velmora::test::TopLevel("ControlWnd")->focusWidget() == Widget(name);
}

constexpr const char* kRule1 =
    "Please enter an estimate of the standard deviation of the predictor test in the population "
    "(unrestricted)";
constexpr const char* kRule2 =
    "Please enter the obtained standard deviation of the predictor test in this sample";
constexpr const char* kRule3 = "Please enter the validity coefficient obtained in this sample";
constexpr const char* kRule4 = "Unrestricted standard deviation must be > 0.00";
constexpr const char* kRule5 = "Obtained standard deviation must be > 0.00";
constexpr const char* kRule6 = "Obtained validity coefficient must range from -1.00 to +1.00";

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

  private:
    void Fill(const char* s, const char* sSample, const char* r) {
        Field("RxxFld")->setText(s);
        Field("RyyFld")->setText(sSample);
        Field("RxyFld")->setText(r);
    }

  private slots:
    void init() {
        ControlWnd();
        QVERIFY(QTest::qWaitForWindowExposed(velmora::test::TopLevel("ControlWnd")));
    }

    void cleanup() {
        velmora::test::CloseAllWindows();
        QVERIFY(!velmora::test::AnyWindowVisible());
    }

    void opensWithEmptyFormAndHiddenResult() {
        QWidget* window = velmora::test::TopLevel("ControlWnd");
        QCOMPARE(window->windowTitle(), QString("Range Restriction"));
        QCOMPARE(Widget("Canvas1")->parentWidget()->size(), QSize(560, 480));
        QVERIFY(!Widget("RdFld")->isVisible());
        QVERIFY(!Widget("RdText")->isVisible());
        for (const char* name : {"RxxFld", "RyyFld", "RxyFld"})
            QVERIFY(Field(name)->text().isEmpty());
        QCOMPARE(Field("RxxFld")->maxLength(), 8);
        QCOMPARE(Field("RyyFld")->maxLength(), 8);
        QCOMPARE(Field("RxyFld")->maxLength(), 7);
        QCOMPARE(Child<QLabel>("ControlWnd", "StaticText2")->text(),
                 QString("Obtained\nPredictor\nStandard Deviation"));
        QCOMPARE(Widget("StaticText4")->parentWidget(), Widget("Canvas1"));
        QCOMPARE(Widget("RxxFld")->accessibleName(),
                 QString("Unrestricted predictor standard deviation"));
        QCOMPARE(Widget("ComputeCanvas")->accessibleName(), QString("Compute"));
    }

    void keysAreFilteredPerField_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("beeps");
        QTest::newRow("digits and points") << "RxxFld"
                                           << "1.2.3"
                                           << "1.2.3" << 0;
        QTest::newRow("minus in S") << "RxxFld"
                                    << "-5"
                                    << "5" << 1;
        QTest::newRow("minus in s") << "RyyFld"
                                    << "-5"
                                    << "5" << 1;
        QTest::newRow("minus in r") << "RxyFld"
                                    << "-.5-"
                                    << "-.5-" << 0;
        QTest::newRow("letters, blank, comma, e") << "RyyFld"
                                                  << "a1 ,e2"
                                                  << "12" << 4;
        QTest::newRow("S length limit") << "RxxFld"
                                        << "123456789"
                                        << "12345678" << 0;
        QTest::newRow("r length limit") << "RxyFld"
                                        << "-.123456"
                                        << "-.12345" << 0;
    }
    void keysAreFilteredPerField() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, beeps);
        QLineEdit* edit = Field(field.toLatin1().constData());
        edit->setFocus();
        const int before = gui::testing::BeepCount();
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), shown);
        QCOMPARE(gui::testing::BeepCount() - before, beeps);
    }

    void keysWithoutCharacterAreRejected() {
        QLineEdit* edit = Field("RxxFld");
        edit->setFocus();
        QTest::keyClicks(edit, "12");
        const int before = gui::testing::BeepCount();
        for (Qt::Key key : {Qt::Key_Left, Qt::Key_Home, Qt::Key_Delete, Qt::Key_Return,
                            Qt::Key_Escape, Qt::Key_F1})
            QTest::keyClick(edit, key);
        QCOMPARE(gui::testing::BeepCount() - before, 6);
        QCOMPARE(edit->text(), QString("12"));
        QCOMPARE(edit->cursorPosition(), 2);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), QString("1"));
        QCOMPARE(gui::testing::BeepCount() - before, 6);
    }

    void pasteGoesInWholeOrNotAtAll_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("beeps");
        QTest::newRow("trimmed") << "RxxFld"
                                 << " 12.5\n"
                                 << "12.5" << 0;
        QTest::newRow("minus into r") << "RxyFld"
                                      << "-.44"
                                      << "-.44" << 0;
        QTest::newRow("minus into s") << "RyyFld"
                                      << "-.44"
                                      << "" << 1;
        QTest::newRow("exponent") << "RxxFld"
                                  << "1e5"
                                  << "" << 1;
        QTest::newRow("too long, never truncated") << "RxxFld"
                                                   << "123456789"
                                                   << "" << 1;
    }
    void pasteGoesInWholeOrNotAtAll() {
        QFETCH(QString, field);
        QFETCH(QString, clipboard);
        QFETCH(QString, shown);
        QFETCH(int, beeps);
        QLineEdit* edit = Field(field.toLatin1().constData());
        edit->setFocus();
        QApplication::clipboard()->setText(clipboard);
        const int before = gui::testing::BeepCount();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text(), shown);
        QCOMPARE(gui::testing::BeepCount() - before, beeps);
    }

    void computeShowsTheCorrectedCoefficient() {
        QLineEdit* s = Field("RxxFld");
        s->setFocus();
        QTest::keyClicks(s, "13");
        QTest::keyClick(s, Qt::Key_Tab);
        QVERIFY(Field("RyyFld")->hasFocus());
        QTest::keyClicks(Field("RyyFld"), "9");
        QTest::keyClick(Field("RyyFld"), Qt::Key_Tab);
        QTest::keyClicks(Field("RxyFld"), ".44");
        // The press acts before the button is released.
        QTest::mousePress(Widget("ComputeCanvas"), Qt::LeftButton, {}, QPoint(60, 20));
        QVERIFY(Widget("RdFld")->isVisible());
        QVERIFY(Widget("RdText")->isVisible());
        QCOMPARE(Field("RdFld")->text(), QString(".5777"));
        QVERIFY(Field("RdFld")->isReadOnly());
        QVERIFY(Field("RxyFld")->hasFocus());
        QTest::mouseRelease(Widget("ComputeCanvas"), Qt::LeftButton, {}, QPoint(60, 20));
    }

    void eachRuleIsReportedAndFocusesItsField_data() {
        QTest::addColumn<QString>("s");
        QTest::addColumn<QString>("sSample");
        QTest::addColumn<QString>("r");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("all empty") << ""
                                   << ""
                                   << "" << kRule1 << "RxxFld";
        QTest::newRow("s empty") << "13"
                                 << ""
                                 << "" << kRule2 << "RyyFld";
        QTest::newRow("r empty") << "13"
                                 << "9"
                                 << "" << kRule3 << "RxyFld";
        QTest::newRow("S zero wins over r") << "0"
                                            << "9"
                                            << "5" << kRule4 << "RxxFld";
        QTest::newRow("s zero") << "13"
                                << "."
                                << ".44" << kRule5 << "RyyFld";
        QTest::newRow("r above 1") << "13"
                                   << "9"
                                   << "1.0001" << kRule6 << "RxyFld";
    }
    void eachRuleIsReportedAndFocusesItsField() {
        QFETCH(QString, s);
        QFETCH(QString, sSample);
        QFETCH(QString, r);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Fill(s.toLatin1(), sSample.toLatin1(), r.toLatin1());
        Widget("StaticText1")->setFocus();
        BoxCloser closer;
        Press(Widget("ComputeCanvas"));
        QCOMPARE(closer.Texts(), QStringList{message});
        QVERIFY(Focused(focus.toLatin1().constData()));
        QVERIFY(!Widget("RdFld")->isVisible());
    }

    void aShownResultStaysBesideALaterFailure() {
        Fill("13", "9", ".44");
        Press(Widget("ComputeCanvas"));
        QCOMPARE(Field("RdFld")->text(), QString(".5777"));
        Field("RxyFld")->setText("5");
        BoxCloser closer;
        Press(Widget("ComputeCanvas"));
        QCOMPARE(closer.Texts(), QStringList{kRule6});
        QVERIFY(Widget("RdFld")->isVisible() && Widget("RdText")->isVisible());
        QCOMPARE(Field("RdFld")->text(), QString(".5777"));
    }

    void clearEmptiesTheFormAndFocusesS() {
        Fill("13", "9", ".44");
        Press(Widget("ComputeCanvas"));
        Field("RxyFld")->setFocus();
        const int before = gui::testing::BeepCount();
        Press(Widget("ClearCanvas"));
        for (const char* name : {"RxxFld", "RyyFld", "RxyFld", "RdFld"})
            QVERIFY(Field(name)->text().isEmpty());
        QVERIFY(!Widget("RdFld")->isVisible() && !Widget("RdText")->isVisible());
        QVERIFY(Field("RxxFld")->hasFocus());
        Press(Widget("ClearCanvas"));
        QVERIFY(Field("RxxFld")->hasFocus());
        QCOMPARE(gui::testing::BeepCount(), before);
    }

    void tabFollowsTheTabIndexOrder() {
        Field("RxxFld")->setFocus();
        QTest::keyClick(Field("RxxFld"), Qt::Key_Tab);
        QVERIFY(Field("RyyFld")->hasFocus());
        QTest::keyClick(Field("RyyFld"), Qt::Key_Tab);
        QVERIFY(Field("RxyFld")->hasFocus());
        QTest::keyClick(Field("RxyFld"), Qt::Key_Tab);
        QVERIFY(Field("RxxFld")->hasFocus());
        Fill("13", "9", ".44");
        Press(Widget("ComputeCanvas"));
        Field("RxyFld")->setFocus();
        QTest::keyClick(Field("RxyFld"), Qt::Key_Tab);
        QVERIFY(Field("RdFld")->hasFocus());
        QTest::keyClick(Field("RdFld"), Qt::Key_Tab);
        QVERIFY(Field("RxxFld")->hasFocus());
    }

    void menuTreeIsBuiltOnceAndShared() {
        const class MenuBar1& bar = MenuBar1();
        QCOMPARE(&bar, &MenuBar1());
        QCOMPARE(static_cast<gui::MenuBar*>(gui::Application::Current()->GetMenuBar()),
                 static_cast<const gui::MenuBar*>(&bar));
        QCOMPARE(ControlWnd().GetMenuBar(), gui::Application::Current()->GetMenuBar());

        struct Row {
            const char* name;
            const char* text;
            const char* key;
        };
        const Row file[] = {{"FileQuit", "E&xit", ""}};
        const Row edit[] = {
            {"EditUndo", "&Undo", "Ctrl+Z"},   {"UntitledMenu1", "-", ""},
            {"EditCut", "Cu&t", "Ctrl+X"},     {"EditCopy", "&Copy", "Ctrl+C"},
            {"EditPaste", "&Paste", "Ctrl+V"}, {"EditClear", "&Delete", ""},
            {"UntitledMenu0", "-", ""},        {"EditSelectAll", "Select &All", "Ctrl+A"}};
        QCOMPARE(bar.Count(), std::size_t{2});
        const gui::MenuItem& fileMenu = bar.Item(0);
        const gui::MenuItem& editMenu = bar.Item(1);
        QCOMPARE(fileMenu.Name(), std::string("FileMenu"));
        QCOMPARE(fileMenu.Text(), std::string("&File"));
        QCOMPARE(editMenu.Text(), std::string("&Edit"));
        QCOMPARE(fileMenu.Count(), std::size_t{1});
        QCOMPARE(editMenu.Count(), std::size_t{8});
        auto check = [](const gui::MenuItem& menu, const auto& rows) {
            for (std::size_t i = 0; i < std::size(rows); ++i) {
                const gui::MenuItem& item = menu.Item(i);
                QCOMPARE(item.Name(), std::string(rows[i].name));
                QCOMPARE(item.Text(), std::string(rows[i].text));
                QCOMPARE(item.CommandKey(), std::string(rows[i].key));
                QVERIFY(item.AutoEnable() && item.Visible());
            }
        };
        check(fileMenu, file);
        check(editMenu, edit);
        QVERIFY(fileMenu.Item(0).IsQuitItem());
        QCOMPARE(&ControlWnd().FileQuit(), fileMenu.Child("FileQuit"));

        auto* menuBar = velmora::test::TopLevel("ControlWnd")->findChild<QMenuBar*>();
        QVERIFY(menuBar != nullptr);
        QCOMPARE(menuBar->actions().size(), 2);
        QCOMPARE(menuBar->actions()[1]->text(), QString("&Edit"));
        QCOMPARE(menuBar->actions()[1]->menu()->actions().size(), 8);
    }

    void editItemsActOnTheFocusedField() {
        QLineEdit* r = Field("RxyFld");
        r->setText("-.44");
        r->setFocus();
        const int before = gui::testing::BeepCount();
        QTest::keyClick(r, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(r, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QString("-.44"));
        QCOMPARE(gui::testing::BeepCount(), before);

        QLineEdit* s = Field("RxxFld");
        s->setText("13");
        s->setFocus();
        s->selectAll();
        QAction* deleteItem = nullptr;
        for (QAction* action : velmora::test::TopLevel("ControlWnd")->findChildren<QAction*>())
            if (action->text() == "&Delete") deleteItem = action;
        QVERIFY(deleteItem != nullptr);
        deleteItem->trigger();
        QVERIFY(s->text().isEmpty());
        QTest::keyClick(s, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(s->text(), QString("13"));
    }

    void closingTheWindowQuitsWithZero() {
        int code = -1;
        QTimer::singleShot(0, [] { ControlWnd().Close(); });
        code = gui::Application::Current()->Run([] {});
        QCOMPARE(code, 0);
    }
};

int main(int argc, char** argv) {
    std::unique_ptr<Velmora> app = NewAppInstance(argc, argv);
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_main_window.moc"
