#include "gui_test_support.h"

#include <QDebug>

#include <stdexcept>

namespace guitest {

namespace {

constexpr gui::Color kNavy = 0x00000080;

constexpr gui::WindowProps kTestWindow{
    .width = 400,
    .height = 300,
    .type = 0,
    .title = "Test Window",
    .hasMaximizeButton = false,
    .resizeable = false,
    .defaultLocation = 0,
    .hasBackgroundColor = true,
    .backgroundColor = gui::kWhite,
    .accessibleName = "Test window",
};

constexpr gui::ControlProps kResultFld{.left = 150,
                                       .top = 20,
                                       .width = 80,
                                       .height = 22,
                                       .visible = false,
                                       .tabIndex = 4,
                                       .alignment = gui::Alignment::Center,
                                       .readOnly = true};
constexpr gui::ControlProps kAFld{.left = 20,
                                  .top = 60,
                                  .width = 80,
                                  .height = 22,
                                  .tabIndex = 15,
                                  .alignment = gui::Alignment::Center,
                                  .maximumCharactersAllowed = 8,
                                  .accessibleName = "First value"};
constexpr gui::ControlProps kBFld{.left = 120,
                                  .top = 60,
                                  .width = 80,
                                  .height = 22,
                                  .tabIndex = 17,
                                  .alignment = gui::Alignment::Center,
                                  .maximumCharactersAllowed = 7};
constexpr gui::ControlProps kCaption{.left = 20,
                                     .top = 90,
                                     .width = 114,
                                     .height = 47,
                                     .enabled = false,
                                     .tabStop = false,
                                     .text = "First\r\nValue",
                                     .font = {.size = 10},
                                     .alignment = gui::Alignment::Center,
                                     .textColor = kNavy,
                                     .multiline = true};
constexpr gui::ControlProps kPicture{.left = 20,
                                     .top = 150,
                                     .width = 200,
                                     .height = 80,
                                     .tabStop = false,
                                     .accessibleName = "Compute"};
constexpr gui::ControlProps kCredit{.left = 30,
                                    .top = 210,
                                    .width = 150,
                                    .height = 20,
                                    .text = "credit line",
                                    .font = {.size = 8},
                                    .textColor = kNavy,
                                    .initialParent = "Picture"};
constexpr gui::ControlProps kRule{.left = 20, .top = 240, .width = 200, .height = 4};
constexpr gui::ControlProps kNotes{.left = 240,
                                   .top = 100,
                                   .width = 150,
                                   .height = 100,
                                   .tabIndex = 0,
                                   .tabStop = false,
                                   .text = "line one\r\nline two",
                                   .hasBorder = false,
                                   .multiline = true,
                                   .hasVerticalScrollbar = true};

constexpr gui::WindowProps kBoxWindow{
    .width = 300,
    .height = 200,
    .type = 2,
    .title = "",
    .resizeable = true,
    .defaultLocation = 3,
    .hasBackgroundColor = true,
};
constexpr gui::ControlProps kBoxPicture{.left = 50, .top = 20, .width = 200, .height = 100};
constexpr gui::ControlProps kBoxNotice{
    .left = 50, .top = 130, .width = 200, .height = 15, .text = "notice", .textColor = kNavy};
constexpr gui::ControlProps kBoxText{.left = 0,
                                     .top = 150,
                                     .width = 300,
                                     .height = 50,
                                     .tabStop = false,
                                     .text = "text",
                                     .hasBorder = false,
                                     .multiline = true};

}  // namespace

int TestWnd::failAfterControls = -1;

Log& TheLog() {
    static Log log;
    return log;
}

bool Filter(std::vector<std::string>& seen, std::string_view key, bool allowMinus) {
    seen.emplace_back(key);
    const auto code = key.empty() ? 0 : static_cast<unsigned char>(key.front());
    const bool accepted = (code >= '0' && code <= '9') || code == '.' || code == 8 || code == 9 ||
                          (allowMinus && code == '-');
    if (accepted) return false;
    gui::Beep();
    return true;
}

gui::MenuBar& TestMenuBar() {
    static const std::unique_ptr<gui::MenuBar> bar = [] {
        auto menuBar = std::make_unique<gui::MenuBar>();
        const auto add = [](gui::MenuItem& parent, std::unique_ptr<gui::MenuItem> entry,
                            std::string_view name, std::string_view text, std::string_view key) {
            entry->SetName(name);
            entry->SetAutoEnable(true);
            entry->SetText(text);
            entry->SetCommandKey(key);
            parent.AddMenu(std::move(entry));
        };
        add(*menuBar, std::make_unique<gui::MenuItem>(), "FileMenu", "&File", "");
        add(*menuBar->Child("FileMenu"), std::make_unique<gui::QuitMenuItem>(), "FileQuit", "E&xit",
            "");
        add(*menuBar, std::make_unique<gui::MenuItem>(), "EditMenu", "&Edit", "");
        gui::MenuItem& edit = *menuBar->Child("EditMenu");
        const std::pair<std::string_view, std::string_view> items[] = {
            {"EditUndo", "&Undo"},  {"UntitledMenu1", "-"},          {"EditCut", "Cu&t"},
            {"EditCopy", "&Copy"},  {"EditPaste", "&Paste"},         {"EditClear", "&Delete"},
            {"UntitledMenu0", "-"}, {"EditSelectAll", "Select &All"}};
        const std::string_view keys[] = {"Ctrl+Z", "", "Ctrl+X", "Ctrl+C",
                                         "Ctrl+V", "", "",       "Ctrl+A"};
        for (std::size_t i = 0; i < std::size(items); ++i) {
            add(edit, std::make_unique<gui::MenuItem>(), items[i].first, items[i].second, keys[i]);
        }
        return menuBar;
    }();
    return *bar;
}

void TestWnd::Layout() {
    SetMenuBar(TestMenuBar());
    ApplyProperties(kTestWindow);
}

void TestWnd::CreateControls() {
    int made = 0;
    const auto step = [&] {
        if (++made == failAfterControls) throw std::runtime_error("construction failed");
    };
    AddTextField("ResultFld").ApplyProperties(kResultFld);
    step();
    auto& a = AddTextField("AFld");
    a.ApplyProperties(kAFld);
    a.OnKeyDown([](std::string_view key) { return Filter(TheLog().aKeys, key, false); });
    step();
    auto& b = AddTextField("BFld");
    b.ApplyProperties(kBFld);
    b.OnKeyDown([](std::string_view key) { return Filter(TheLog().bKeys, key, true); });
    step();
    AddLabel("Caption").ApplyProperties(kCaption);
    auto& picture = AddCanvas("Picture");
    picture.ApplyProperties(kPicture);
    picture.OnMouseDown([](std::int64_t x, std::int64_t y) {
        TheLog().canvasPresses.push_back({x, y});
        if (TheLog().onCanvasPress) TheLog().onCanvasPress();
        return false;
    });
    AddLabel("Credit").ApplyProperties(kCredit);
    AddSeparator("Rule").ApplyProperties(kRule);
    AddTextArea("Notes").ApplyProperties(kNotes);
    auto& tick = AddTimer("Tick");
    tick.OnAction([] {
        ++TheLog().ticks;
        if (TheLog().onTick) TheLog().onTick();
    });
    OnMouseDown([](std::int64_t x, std::int64_t y) {
        TheLog().windowPresses.push_back({x, y});
        return false;
    });
    OnClose([] {
        ++TheLog().closes;
        if (TheLog().onClose) TheLog().onClose();
    });
}

void BoxWnd::Layout() {
    ApplyProperties(kBoxWindow);
}

void BoxWnd::CreateControls() {
    AddCanvas("Picture").ApplyProperties(kBoxPicture);
    AddLabel("Notice").ApplyProperties(kBoxNotice);
    AddTextArea("Text").ApplyProperties(kBoxText);
    OnKeyDown([](std::string_view key) {
        TheLog().windowKeys.emplace_back(key);
        return false;
    });
    OnMouseDown([](std::int64_t x, std::int64_t y) {
        TheLog().windowPresses.push_back({x, y});
        return false;
    });
}

QWidget* TopLevel(const QString& objectName) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* top = qobject_cast<gui::qt::TopWidget*>(widget);
            top && top->objectName() == objectName) {
            return top;
        }
    }
    return nullptr;
}

BoxAnswerer::BoxAnswerer() {
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            texts << box->text();
            icons << box->icon();
            titles << box->windowTitle();
            QTest::keyClick(box, Qt::Key_Enter);
        }
    });
    timer_.start(10);
}

bool CloseAllAndCheckNoneLeft() {
    for (const auto name : {TestWnd::kFullName, BoxWnd::kFullName}) {
        if (gui::Window* open = gui::FindWindow(name)) open->Close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<gui::qt::TopWidget*>(widget) != nullptr || widget->isVisible()) {
            qWarning() << "left open:" << widget;
            return false;
        }
    }
    return true;
}

}  // namespace guitest
