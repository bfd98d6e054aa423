// A long run of random user actions on the main window: keys, pastes, the three picture-buttons
// and the Edit menu, with the window's invariants checked after every single action. Meant for
// the sanitizer build as much as for the plain one. The run is repeatable: it prints its seed,
// and VELMORA_STORM_SEED and VELMORA_STORM_EVENTS override the seed and the number of actions.

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <map>
#include <random>
#include <string>

#include "app/velmora.h"
#include "program_test.h"
#include "ui/control_wnd.h"
#include "ui/help_wnd.h"

namespace velmora {
namespace {

namespace driver = gui::testing;
using driver::Key;
using driver::Modifiers;

constexpr std::uint32_t kDefaultSeed = 20261213;
constexpr int kDefaultEvents = 20000;

std::uint32_t FromEnvironment(const char* name, std::uint32_t fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return fallback;
    return static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10));
}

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
    std::size_t maxLength;
    bool minusAllowed;
};
constexpr std::array<Entry, 3> kEntries{{
    {"RxxFld", 8, false},
    {"RyyFld", 8, false},
    {"RxyFld", 7, true},
}};

// Characters typed one at a time: what the fields take, what they refuse, and characters that
// look like digits to Unicode but are not ASCII ones.
const std::array<std::string, 24> kTyped{
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",        ".",        ".",
    "-", "-", "+", "e", "E", ",", " ", "a", "Z", "\xC3\xA9", "\xD9\xA3", "\xEF\xBC\x97",
};

struct Special {
    Key key;
    Modifiers modifiers;
};
const std::array<Special, 20> kSpecials{{
    {Key::Backspace, Modifiers::None}, {Key::Backspace, Modifiers::None},
    {Key::Backspace, Modifiers::None}, {Key::Delete, Modifiers::None},
    {Key::Left, Modifiers::None},      {Key::Right, Modifiers::None},
    {Key::Home, Modifiers::None},      {Key::End, Modifiers::None},
    {Key::Up, Modifiers::None},        {Key::Down, Modifiers::None},
    {Key::Tab, Modifiers::None},       {Key::Tab, Modifiers::Shift},
    {Key::Enter, Modifiers::None},     {Key::KeypadEnter, Modifiers::None},
    {Key::Escape, Modifiers::None},    {Key::F1, Modifiers::None},
    {Key::Insert, Modifiers::None},    {Key::Left, Modifiers::Shift},
    {Key::Home, Modifiers::Shift},     {Key::End, Modifiers::Shift},
}};

const std::array<std::string, 4> kChords{"Ctrl+A", "Ctrl+C", "Ctrl+X", "Ctrl+Z"};

const std::array<gui::StandardCommand, 6> kEditCommands{
    gui::StandardCommand::Undo,  gui::StandardCommand::Cut,   gui::StandardCommand::Copy,
    gui::StandardCommand::Paste, gui::StandardCommand::Clear, gui::StandardCommand::SelectAll};

// Clipboard texts: numbers that fit (half of them, so that computes also succeed), the edges of
// the ranges, numbers that are too long, white space around them, and text the fields must
// refuse whole.
std::string PasteText(Dice& dice) {
    static const std::array<std::string, 12> edges{
        "1", "-1", "1.0000", "-1.0000", "1.00001", "0", ".", "-", "-.", ".0001", "99999999", "0.0"};
    static const std::array<std::string, 14> junk{"",
                                                  "1e5",
                                                  "1,5",
                                                  "+3",
                                                  "0x1F",
                                                  "abc",
                                                  "\t",
                                                  "1\t2",
                                                  "1 2",
                                                  "--1",
                                                  "\xD9\xA1\xD9\xA2",
                                                  "\xEF\xBC\x91\xEF\xBC\x92",
                                                  "1\xF0\x9F\x98\x80",
                                                  "nan"};
    static const std::array<std::string, 4> spaces{" ", "\n", "\r\n", " \t"};
    auto digits = [&dice](int count) {
        std::string text;
        for (; count > 0; --count) text += static_cast<char>('0' + dice.Below(10));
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
            const std::string sign = dice.OneIn(4) ? "-" : "";
            if (dice.OneIn(2)) return sign + "." + digits(1 + dice.Below(4));
            std::string text = sign + digits(1 + dice.Below(2));
            if (dice.OneIn(2)) text += "." + digits(1 + dice.Below(3));
            return text;
        }
    }
}

bool InCharacterSet(const std::string& text, bool minusAllowed) {
    for (const char c : text) {
        const bool ok = (c >= '0' && c <= '9') || c == '.' || (minusAllowed && c == '-');
        if (!ok) return false;
    }
    return true;
}

bool IsResultText(const std::string& text) {
    std::string_view rest = text;
    if (!rest.empty() && rest.front() == '-') rest.remove_prefix(1);
    if (rest == "1.0000") return true;
    if (rest.size() != 5 || rest[0] != '.') return false;
    for (const char c : rest.substr(1)) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

std::string Quoted(const std::string& text) {
    std::string shown = "\"";
    for (const char c : text) {
        if (c == '\n') {
            shown += "\\n";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (c == '\t') {
            shown += "\\t";
        } else {
            shown += c;
        }
    }
    return shown + "\"";
}

class EventStormTest : public test::ProgramTest {
  protected:
    void Remember(std::string event) {
        recent_.push_back(std::move(event));
        if (recent_.size() > 15) recent_.pop_front();
    }

    // A field as a user's click into it would leave it, sometimes by a real click (which also
    // moves the text cursor, or selects a word when doubled).
    gui::TextField& FocusField(Dice& dice) {
        const auto& entry = kEntries[static_cast<std::size_t>(dice.Below(3))];
        gui::TextField& field = window_->Get<gui::TextField>(entry.name);
        if (!field.HasFocus() || dice.OneIn(4)) {
            const int x = 1 + dice.Below(78);
            const int count = dice.OneIn(5) ? 2 : 1;
            driver::Click(field, x, 11, gui::MouseButton::Primary, count);
            Remember((count == 2 ? "double-click " : "click ") + field.Name() +
                     " at x=" + std::to_string(x));
        }
        return field;
    }

    std::string Violation() const {
        if (!window_->Visible()) return "the main window is no longer shown";
        if (window_->RdFld().Visible() != window_->RdText().Visible()) {
            return "RdFld and RdText differ in visibility";
        }
        for (const Entry& entry : kEntries) {
            const std::string text = window_->Get<gui::TextField>(entry.name).Text();
            if (text.size() > entry.maxLength) {
                return std::string(entry.name) + " holds " + Quoted(text) + ", too long";
            }
            if (!InCharacterSet(text, entry.minusAllowed)) {
                return std::string(entry.name) + " holds " + Quoted(text);
            }
        }
        const std::string result = window_->RdFld().Text();
        if (!result.empty() && !IsResultText(result)) return "RdFld shows " + Quoted(result);
        if (driver::UnhandledErrorCount() != unhandledBefore_) {
            return "unhandled error: " + driver::LastUnhandledError();
        }
        return {};
    }

    class ControlWnd* window_ = nullptr;
    int unhandledBefore_ = 0;
    std::deque<std::string> recent_;
};

TEST_F(EventStormTest, RandomActionsKeepTheWindowConsistent) {
    window_ = &ControlWnd();
    unhandledBefore_ = driver::UnhandledErrorCount();
    const std::uint32_t seed = FromEnvironment("VELMORA_STORM_SEED", kDefaultSeed);
    const int events = static_cast<int>(FromEnvironment("VELMORA_STORM_EVENTS", kDefaultEvents));
    std::printf("event storm: seed %u, %d events (set VELMORA_STORM_SEED to change the seed)\n",
                seed, events);
    Dice dice(seed);
    const auto start = std::chrono::steady_clock::now();
    int computes = 0;
    int results = 0;
    int helpOpenings = 0;

    for (int event = 0; event < events; ++event) {
        const int kind = dice.Below(100);
        if (kind < 30) {
            gui::TextField& field = FocusField(dice);
            const std::string& typed = dice.Pick(kTyped);
            driver::TypeText(field, typed);
            Remember("type " + Quoted(typed) + " into " + field.Name());
        } else if (kind < 44) {
            gui::TextField& field = FocusField(dice);
            const Special& special = dice.Pick(kSpecials);
            driver::PressKey(field, special.key, special.modifiers);
            Remember("key " + std::to_string(static_cast<int>(special.key)) + " (modifiers " +
                     std::to_string(static_cast<int>(special.modifiers)) + ") into " +
                     field.Name());
        } else if (kind < 60) {
            gui::TextField& field = FocusField(dice);
            const std::string text = PasteText(dice);
            driver::Paste(field, text);
            Remember("paste " + Quoted(text) + " into " + field.Name());
        } else if (kind < 68) {
            gui::TextField& field = FocusField(dice);
            const std::string& chord = dice.Pick(kChords);
            driver::PressChord(field, chord);
            Remember(chord + " in " + field.Name());
        } else if (kind < 78) {
            gui::TextField& field = FocusField(dice);
            const gui::StandardCommand command = dice.Pick(kEditCommands);
            if (command == gui::StandardCommand::Paste) driver::SetClipboardText(PasteText(dice));
            driver::ChooseMenuEntry(*window_, command);
            Remember("Edit menu command " + std::to_string(static_cast<int>(command)) + " with " +
                     field.Name() + " focused, clipboard " + Quoted(driver::ClipboardText()));
        } else if (kind < 94) {
            ++computes;
            const std::size_t before = boxes.Boxes().size();
            driver::Click(window_->ComputeCanvas(), 60, 20);
            if (boxes.Boxes().size() == before && window_->RdFld().Visible()) ++results;
            Remember("press ComputeCanvas with " + Quoted(window_->RxxFld().Text()) + " " +
                     Quoted(window_->RyyFld().Text()) + " " + Quoted(window_->RxyFld().Text()));
        } else if (kind < 97) {
            driver::Click(window_->ClearCanvas(), 60, 20);
            Remember("press ClearCanvas");
        } else if (kind < 99) {
            if (gui::FindOpenWindow(helpWnd::kFullName) == nullptr) ++helpOpenings;
            driver::Click(window_->HelpCanvas(), 60, 20);
            Remember("press HelpCanvas");
        } else {
            if (gui::Window* help = gui::FindOpenWindow(helpWnd::kFullName)) {
                help->Close();
                driver::ProcessEvents();
            }
            Remember("close the help window");
        }

        const std::string violation = Violation();
        if (!violation.empty()) {
            std::string report = "after event " + std::to_string(event) + " of seed " +
                                 std::to_string(seed) + ": " + violation + "\nlast events:";
            for (const std::string& line : recent_) report += "\n  " + line;
            FAIL() << report;
        }
    }

    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "event storm: %d events in %.1f s; %d computes, %d with a result, %zu messages answered, "
        "help window opened %d times\n",
        events, seconds, computes, results, boxes.Boxes().size(), helpOpenings);
    std::map<std::string, int> texts;
    for (const std::string& text : boxes.Texts()) ++texts[text];
    for (const auto& [text, count] : texts) std::printf("  %5d x %s\n", count, text.c_str());
    // A storm that never reached a result or a message would not have tested much.
    EXPECT_GT(results, 0);
    EXPECT_GT(boxes.Boxes().size(), 0u);
}

}  // namespace
}  // namespace velmora
