// A long run of random user actions on the main window: keys, pastes, the three picture-buttons
// and the Edit menu, with the window's invariants checked after every single action. Meant for
// the sanitizer build as much as for the plain one. The run is repeatable: it prints its seed,
// and VELMORA_STORM_SEED and VELMORA_STORM_EVENTS override the seed and the number of actions.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <random>
#include <string_view>

#include "app/help_wnd.h"
#include "app/velmora.h"
#include "gui/testing.h"
#include "support.h"
#include "ui/control_wnd.h"

using namespace velmora;

namespace {

constexpr std::uint32_t kDefaultSeed = 20261213;
constexpr int kDefaultEvents = 20000;

std::uint32_t FromEnvironment(const char* name, std::uint32_t fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return fallback;
    return static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10));
}

QtMessageHandler& PreviousMessageHandler() {
    static QtMessageHandler handler = nullptr;
    return handler;
}

// The offscreen platform warns at every message box and every raise that it can neither pass on
// size hints nor raise a window; thousands of those would bury any warning worth reading.
void DropOffscreenNoise(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && text.startsWith("This plugin does not support ")) return;
    if (QtMessageHandler previous = PreviousMessageHandler()) previous(type, context, text);
}

// Answers every modal window as soon as it is up, so that a press that shows a message returns
// at once: a message box with Enter, anything else by closing it. Counts the windows it closed.
class FastBoxCloser {
  public:
    FastBoxCloser() {
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QPointer<QWidget> modal = QApplication::activeModalWidget();
            if (modal.isNull() || !modal->isVisible()) return;
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                if (box != last_) ++texts_[box->text()];
                last_ = box;
                QTest::keyClick(box, Qt::Key_Enter);
            } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();
            } else {
                modal->close();
            }
            if (modal.isNull() || !modal->isVisible()) ++closed_;
        });
        timer_.start();
    }
    int Closed() const { return closed_; }
    const QMap<QString, int>& Texts() const { return texts_; }

  private:
    QTimer timer_;
    int closed_ = 0;
    QPointer<QMessageBox> last_;
    QMap<QString, int> texts_;
};

// The standard Mersenne Twister, drawn from without std's distributions, whose results differ
// between standard libraries: a seed gives the same storm everywhere.
class Dice {
  public:
    explicit Dice(std::uint32_t seed) : engine_(seed) {}
    int Below(int n) { return static_cast<int>(engine_() % static_cast<std::uint32_t>(n)); }
    bool OneIn(int n) { return Below(n) == 0; }
    template <class T, std::size_t N>
    const T& Pick(const std::array<T, N>& items) {
        return items[static_cast<std::size_t>(Below(static_cast<int>(N)))];
    }

  private:
    std::mt19937 engine_;
};

struct Entry {
    const char* name;
    int maxLength;
    bool minusAllowed;
};
constexpr std::array<Entry, 3> kEntries{{
    {"RxxFld", 8, false},
    {"RyyFld", 8, false},
    {"RxyFld", 7, true},
}};

// Characters typed one at a time: what the fields take, what they refuse, and characters that
// look like digits to Unicode but are not ASCII ones.
const std::array<QString, 24> kTyped{
    "0",
    "1",
    "2",
    "3",
    "4",
    "5",
    "6",
    "7",
    "8",
    "9",
    ".",
    ".",
    "-",
    "-",
    "+",
    "e",
    "E",
    ",",
    " ",
    "a",
    "Z",
    QString::fromUtf8("\u00e9"),
    QString::fromUtf8("\u0663"),
    QString::fromUtf8("\uff17"),
};

struct Special {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};
const std::array<Special, 20> kSpecials{{
    {Qt::Key_Backspace, Qt::NoModifier}, {Qt::Key_Backspace, Qt::NoModifier},
    {Qt::Key_Backspace, Qt::NoModifier}, {Qt::Key_Delete, Qt::NoModifier},
    {Qt::Key_Left, Qt::NoModifier},      {Qt::Key_Right, Qt::NoModifier},
    {Qt::Key_Home, Qt::NoModifier},      {Qt::Key_End, Qt::NoModifier},
    {Qt::Key_Up, Qt::NoModifier},        {Qt::Key_Down, Qt::NoModifier},
    {Qt::Key_Tab, Qt::NoModifier},       {Qt::Key_Backtab, Qt::ShiftModifier},
    {Qt::Key_Return, Qt::NoModifier},    {Qt::Key_Enter, Qt::KeypadModifier},
    {Qt::Key_Escape, Qt::NoModifier},    {Qt::Key_F1, Qt::NoModifier},
    {Qt::Key_Insert, Qt::NoModifier},    {Qt::Key_Left, Qt::ShiftModifier},
    {Qt::Key_Home, Qt::ShiftModifier},   {Qt::Key_End, Qt::ShiftModifier},
}};

const std::array<Qt::Key, 4> kShortcutKeys{Qt::Key_A, Qt::Key_C, Qt::Key_X, Qt::Key_Z};

const std::array<QString, 6> kEditItems{"&Undo",  "Cu&t",    "&Copy",
                                        "&Paste", "&Delete", "Select &All"};

// Clipboard texts: numbers that fit (half of them, so that computes also succeed), the edges of
// the ranges, numbers that are too long, white space around them, and text the fields must
// refuse whole.
QString PasteText(Dice& dice) {
    static const std::array<QString, 12> edges{"1", "-1", "1.0000", "-1.0000", "1.00001",  "0",
                                               ".", "-",  "-.",     ".0001",   "99999999", "0.0"};
    static const std::array<QString, 14> junk{"",
                                              "1e5",
                                              "1,5",
                                              "+3",
                                              "0x1F",
                                              "abc",
                                              "\t",
                                              "1\t2",
                                              "1 2",
                                              "--1",
                                              QString::fromUtf8("\u0661\u0662"),
                                              QString::fromUtf8("\uff11\uff12"),
                                              QString::fromUtf8("1\U0001F600"),
                                              "nan"};
    static const std::array<QString, 4> spaces{" ", "\n", "\r\n", " \t"};
    auto digits = [&dice](int count) {
        QString text;
        for (; count > 0; --count) text += QChar('0' + dice.Below(10));
        return text;
    };
    switch (dice.Below(8)) {
        case 4:
            return dice.Pick(edges);
        case 5:
            return digits(5 + dice.Below(10));
        case 6:
            return dice.Pick(junk);
        case 7:
            return dice.Pick(spaces) + digits(1 + dice.Below(2)) + dice.Pick(spaces);
        default: {
            const QString sign = dice.OneIn(4) ? "-" : "";
            if (dice.OneIn(2)) return sign + "." + digits(1 + dice.Below(4));
            QString text = sign + digits(1 + dice.Below(2));
            if (dice.OneIn(2)) text += "." + digits(1 + dice.Below(3));
            return text;
        }
    }
}

bool InCharacterSet(const QString& text, bool minusAllowed) {
    for (QChar c : text) {
        const bool ok = (c >= '0' && c <= '9') || c == '.' || (minusAllowed && c == '-');
        if (!ok) return false;
    }
    return true;
}

QString Quoted(const QString& text) {
    QString shown = text;
    shown.replace("\\", "\\\\").replace("\n", "\\n").replace("\r", "\\r").replace("\t", "\\t");
    return '"' + shown + '"';
}

}  // namespace

class EventStormTest : public QObject {
    Q_OBJECT

  private:
    QPointer<QWidget> window_;
    std::array<QPointer<QLineEdit>, 3> fields_;
    QPointer<QLineEdit> result_;
    QPointer<QWidget> resultCaption_;
    std::array<QPointer<QAction>, kEditItems.size()> editActions_;
    int unhandledBefore_ = 0;
    std::deque<QString> recent_;

    void Remember(QString event) {
        recent_.push_back(std::move(event));
        if (recent_.size() > 15) recent_.pop_front();
    }

    // The main window in front with the field focused, as a user's click into it would leave it;
    // sometimes by a real click, which also moves the text cursor.
    QLineEdit* FocusField(Dice& dice) {
        const int index = dice.Below(static_cast<int>(fields_.size()));
        QLineEdit* field = fields_[static_cast<std::size_t>(index)];
        if (QApplication::activeWindow() != window_) {
            window_->activateWindow();
            if (!QTest::qWaitForWindowActive(window_, 2000)) return nullptr;
        }
        if (!field->hasFocus() || dice.OneIn(4)) {
            const QPoint at(1 + dice.Below(field->width() - 2), field->height() / 2);
            if (dice.OneIn(5)) {
                QTest::mouseDClick(field, Qt::LeftButton, {}, at);
                Remember(QString("double-click %1 at x=%2").arg(field->objectName()).arg(at.x()));
            } else {
                QTest::mouseClick(field, Qt::LeftButton, {}, at);
                Remember(QString("click %1 at x=%2").arg(field->objectName()).arg(at.x()));
            }
        }
        return field;
    }

    QString Violation() const {
        if (window_.isNull() || !window_->isVisible()) return "the main window is no longer shown";
        for (const auto& field : fields_)
            if (field.isNull()) return "an entry field is gone";
        if (result_.isNull() || resultCaption_.isNull()) return "the result controls are gone";
        if (result_->isVisible() != resultCaption_->isVisible())
            return QString("RdFld visible=%1 but RdText visible=%2")
                .arg(result_->isVisible())
                .arg(resultCaption_->isVisible());
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            const QString text = fields_[i]->text();
            if (text.size() > kEntries[i].maxLength)
                return QString("%1 holds %2, longer than %3")
                    .arg(kEntries[i].name, Quoted(text))
                    .arg(kEntries[i].maxLength);
            if (!InCharacterSet(text, kEntries[i].minusAllowed))
                return QString("%1 holds %2").arg(kEntries[i].name, Quoted(text));
        }
        static const QRegularExpression kResult("^(-?1\\.0000|-?\\.[0-9]{4})$");
        const QString result = result_->text();
        if (!result.isEmpty() && !kResult.match(result).hasMatch())
            return QString("RdFld shows %1").arg(Quoted(result));
        if (gui::testing::UnhandledErrorCount() != unhandledBefore_)
            return QString("unhandled error: %1")
                .arg(QString::fromStdString(gui::testing::LastUnhandledError()));
        return {};
    }

  private slots:
    void initTestCase() {
        PreviousMessageHandler() = qInstallMessageHandler(DropOffscreenNoise);
        ControlWnd();
        window_ = velmora::test::TopLevel("ControlWnd");
        QVERIFY(window_ != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(window_));
        for (std::size_t i = 0; i < kEntries.size(); ++i) {
            fields_[i] = window_->findChild<QLineEdit*>(kEntries[i].name);
            QVERIFY2(fields_[i] != nullptr, kEntries[i].name);
        }
        result_ = window_->findChild<QLineEdit*>("RdFld");
        resultCaption_ = window_->findChild<QWidget*>("RdText");
        QVERIFY(result_ != nullptr && resultCaption_ != nullptr);
        for (QAction* action : window_->findChildren<QAction*>()) {
            for (std::size_t i = 0; i < kEditItems.size(); ++i)
                if (action->text() == kEditItems[i] && editActions_[i].isNull())
                    editActions_[i] = action;
        }
        for (std::size_t i = 0; i < kEditItems.size(); ++i)
            QVERIFY2(!editActions_[i].isNull(), qPrintable(kEditItems[i]));
        unhandledBefore_ = gui::testing::UnhandledErrorCount();
    }

    void randomActionsKeepTheWindowConsistent() {
        const std::uint32_t seed = FromEnvironment("VELMORA_STORM_SEED", kDefaultSeed);
        const int events =
            static_cast<int>(FromEnvironment("VELMORA_STORM_EVENTS", kDefaultEvents));
        qInfo("event storm: seed %u, %d events (set VELMORA_STORM_SEED to change the seed)", seed,
              events);
        Dice dice(seed);
        FastBoxCloser closer;
        QElapsedTimer clock;
        clock.start();
        int computes = 0;
        int results = 0;
        int helpOpenings = 0;

        for (int event = 0; event < events; ++event) {
            const int kind = dice.Below(100);
            if (kind < 30) {
                QLineEdit* field = FocusField(dice);
                QVERIFY2(field != nullptr, "the main window could not be activated");
                const QString& typed = dice.Pick(kTyped);
                if (typed.size() == 1 && typed[0].unicode() < 0x80)
                    QTest::keyClick(field, typed[0].toLatin1());
                else
                    QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, typed,
                                        Qt::NoModifier);
                Remember(QString("type %1 into %2").arg(Quoted(typed), field->objectName()));
            } else if (kind < 44) {
                QLineEdit* field = FocusField(dice);
                QVERIFY2(field != nullptr, "the main window could not be activated");
                const Special& special = dice.Pick(kSpecials);
                QTest::keyClick(field, special.key, special.modifiers);
                Remember(QString("key %1 (modifiers %2) into %3")
                             .arg(QKeySequence(special.key).toString())
                             .arg(special.modifiers.toInt())
                             .arg(field->objectName()));
            } else if (kind < 60) {
                QLineEdit* field = FocusField(dice);
                QVERIFY2(field != nullptr, "the main window could not be activated");
                const QString text = PasteText(dice);
                QApplication::clipboard()->setText(text);
                QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
                Remember(QString("paste %1 into %2").arg(Quoted(text), field->objectName()));
            } else if (kind < 68) {
                QLineEdit* field = FocusField(dice);
                QVERIFY2(field != nullptr, "the main window could not be activated");
                const Qt::Key key = dice.Pick(kShortcutKeys);
                QTest::keyClick(field, key, Qt::ControlModifier);
                Remember(QString("Ctrl+%1 in %2")
                             .arg(QKeySequence(key).toString(), field->objectName()));
            } else if (kind < 78) {
                QLineEdit* field = FocusField(dice);
                QVERIFY2(field != nullptr, "the main window could not be activated");
                const std::size_t item = static_cast<std::size_t>(dice.Below(kEditItems.size()));
                if (kEditItems[item] == "&Paste")
                    QApplication::clipboard()->setText(PasteText(dice));
                editActions_[item]->trigger();
                Remember(QString("Edit > %1 with %2 focused, clipboard %3")
                             .arg(kEditItems[item], field->objectName(),
                                  Quoted(QApplication::clipboard()->text())));
            } else if (kind < 94) {
                ++computes;
                const int closedBefore = closer.Closed();
                velmora::test::Press(window_->findChild<QWidget*>("ComputeCanvas"));
                if (closer.Closed() == closedBefore && result_->isVisible()) ++results;
                Remember(QString("press ComputeCanvas with %1 %2 %3")
                             .arg(Quoted(fields_[0]->text()), Quoted(fields_[1]->text()),
                                  Quoted(fields_[2]->text())));
            } else if (kind < 97) {
                velmora::test::Press(window_->findChild<QWidget*>("ClearCanvas"));
                Remember("press ClearCanvas");
            } else if (kind < 99) {
                if (gui::FindWindow(helpWnd::kFullName) == nullptr) ++helpOpenings;
                velmora::test::Press(window_->findChild<QWidget*>("HelpCanvas"));
                Remember("press HelpCanvas");
            } else {
                if (gui::Window* help = gui::FindWindow(helpWnd::kFullName)) {
                    help->Close();
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                }
                Remember("close the help window");
            }

            const QString violation = Violation();
            if (!violation.isEmpty()) {
                QString report = QString("after event %1 of seed %2: %3\nlast events:")
                                     .arg(event)
                                     .arg(seed)
                                     .arg(violation);
                for (const QString& line : recent_) report += "\n  " + line;
                QFAIL(qPrintable(report));
            }
        }

        qInfo(
            "event storm: %d events in %.1f s; %d computes, %d with a result, %d messages "
            "answered, help window opened %d times",
            events, clock.elapsed() / 1000.0, computes, results, closer.Closed(), helpOpenings);
        for (auto it = closer.Texts().begin(); it != closer.Texts().end(); ++it)
            qInfo("  %5d x %s", it.value(), qPrintable(it.key()));
        // A storm that never reached a result or a message would not have tested much.
        QVERIFY(results > 0);
        QVERIFY(closer.Closed() > 0);
    }

    void cleanupTestCase() {
        velmora::test::CloseAllWindows();
        qInstallMessageHandler(PreviousMessageHandler());
        QVERIFY(!velmora::test::AnyWindowVisible());
    }
};

int main(int argc, char** argv) {
    std::unique_ptr<Velmora> app = NewAppInstance(argc, argv);
    EventStormTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_event_storm.moc"
