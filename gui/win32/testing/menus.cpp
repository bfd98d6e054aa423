// Menus as they open: WM_INITMENU and WM_INITMENUPOPUP ready an entry's menu (its entries enable
// themselves), WM_COMMAND chooses the entry, and EndMenu closes a menu that is open.

#include <windows.h>

#include <optional>

#include "gui/win32/testing/driver.h"

namespace gui::testing {

namespace {

using win32::NativeOf;

using driver::Pump;
using driver::TopOf;

// The menu entry with that command, readied as its menu is when it opens; its id, or nothing.
std::optional<UINT> ReadyEntry(Window& window, StandardCommand command) {
    const MenuBar* bar = window.GetMenuBar();
    const MenuItem* entry = bar != nullptr ? bar->FindCommand(command) : nullptr;
    if (entry == nullptr) return std::nullopt;
    win32::Win32Window& native = NativeOf(window);
    const std::optional<UINT> id = native.IdOf(*entry);
    if (!id) return std::nullopt;
    HMENU popup = native.MenuOf(*id, nullptr);
    const HWND top = TopOf(window);
    const HMENU menuBar = GetMenu(top);
    if (popup == nullptr || menuBar == nullptr) return std::nullopt;
    int index = 0;
    for (int i = 0; i < GetMenuItemCount(menuBar); ++i) {
        if (GetSubMenu(menuBar, i) == popup) index = i;
    }
    SendMessageW(top, WM_INITMENU, reinterpret_cast<WPARAM>(menuBar), 0);
    SendMessageW(top, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(index, FALSE));
    return id;
}

bool EntryEnabledNow(Window& window, UINT id) {
    HMENU popup = NativeOf(window).MenuOf(id, nullptr);
    return popup != nullptr &&
           (GetMenuState(popup, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) == 0;
}

}  // namespace

bool ChooseMenuEntry(Window& window, StandardCommand command) {
    const std::optional<UINT> id = ReadyEntry(window, command);
    if (!id || !EntryEnabledNow(window, *id)) return false;
    // The menu posts the command once it has closed.
    PostMessageW(TopOf(window), WM_COMMAND, MAKEWPARAM(*id, 0), 0);
    Pump();
    return true;
}

bool MenuEntryEnabled(Window& window, StandardCommand command) {
    const std::optional<UINT> id = ReadyEntry(window, command);
    return id && EntryEnabledNow(window, *id);
}

void CloseMenus() {
    // As a click elsewhere: the menu ends its loop.
    for (int attempt = 0; attempt < 10 && driver::OpenMenuLoops() > 0; ++attempt) {
        EndMenu();
        Pump();
    }
}

}  // namespace gui::testing
