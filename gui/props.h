#pragma once

#include <cstdint>
#include <string_view>

// Property tables: plain data describing windows and controls, applied in one step right after
// the window or control has been created and named.
namespace gui {

// Colours are stored as 0x00RRGGBB: the lowest byte is blue.
using Color = std::uint32_t;
inline constexpr Color kWhite = 0x00FFFFFF;
inline constexpr Color kBlack = 0x00000000;

enum class Alignment { Default = 0, Left = 1, Center = 2, Right = 3 };

struct WindowProps {
    int width = 0;
    int height = 0;  // of the content area, below the menu bar
    int minimumWidth = 64;
    int minimumHeight = 64;
    int maximumWidth = 32000;
    int maximumHeight = 32000;
    int type = 0;  // 0 document window, 2 plain box (splash/About)
    std::string_view title{};
    bool hasCloseButton = true;
    bool hasMaximizeButton = true;
    bool hasMinimizeButton = true;
    bool hasFullScreenButton = false;
    bool resizeable = true;
    bool composite = false;
    int macProcId = 0;
    bool fullScreen = false;
    int defaultLocation = 0;  // 0 centred on the screen, 3 staggered from the main screen's corner
    bool visible = true;
    bool hasBackgroundColor = false;
    Color backgroundColor = kWhite;
    bool menuBarVisible = true;
    bool liveResize = false;
    std::string_view accessibleName{};
};

struct Font {
    std::string_view name = "System";  // "System": the desktop's standard interface font
    double size = 12;                  // points
    int unit = 0;                      // 0: points of 1/72 logical inch, one logical pixel
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// One table for every kind of control; each kind uses the entries that mean something to it.
struct ControlProps {
    int left = 0;
    int top = 0;  // in the window's content coordinates, also for a control with an initial parent
    int width = 0;
    int height = 0;
    bool visible = true;
    int tabIndex = 0;
    bool enabled = true;
    bool tabStop = true;
    std::string_view text{};  // Value of a field or area, Text of a label; lines separated by CR LF
    Font font{};
    Alignment alignment = Alignment::Default;
    Color textColor = kBlack;
    bool hasBackgroundColor = false;
    Color backgroundColor = kWhite;
    bool hasBorder = true;
    bool readOnly = false;
    int maximumCharactersAllowed = 0;  // 0: no limit
    bool multiline = false;
    bool allowTabs = false;
    bool hasVerticalScrollbar = false;
    bool hasHorizontalScrollbar = false;
    bool transparent = true;
    std::string_view initialParent{};   // name of a control of the same window, or empty
    std::string_view accessibleName{};  // what a screen reader announces
};

struct TimerProps {
    int period = 0;   // milliseconds
    int runMode = 0;  // 0 off, 1 fires once, 2 fires repeatedly
};

}  // namespace gui
