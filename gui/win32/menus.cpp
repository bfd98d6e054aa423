// A window's menu bar: native menus built from the layer's MenuBar, their entries numbered for
// WM_COMMAND and their shortcuts in an accelerator table, enabled as each menu opens.

#include <windows.h>

#include <algorithm>
#include <cwctype>

#include "gui/win32/controls.h"

namespace gui::win32 {

namespace {

// Menu entries are numbered from here in the order they were built, and their shortcuts in the
// accelerator table from kFirstAccelerator: Windows readies the menu of an accelerator that names
// a menu entry's id, and the layer asks whether entries are enabled only as a menu opens.
constexpr UINT kFirstCommand = 100;
constexpr UINT kFirstAccelerator = 20000;

}  // namespace

void Win32Window::SetMenuBar(const MenuBar& menuBar) {
    HMENU bar = CreateMenu();
    std::vector<const MenuItem*> entries;
    std::vector<ACCEL> keys;
    const auto add = [&](auto& self, HMENU parent, const MenuItem& entry, bool topLevel) -> void {
        if (!entry.Visible()) return;
        if (entry.IsSeparator()) {
            AppendMenuW(parent, MF_SEPARATOR, 0, nullptr);
            return;
        }
        std::wstring text = Wide(entry.Text());
        // The bar's own children are menus; below them an entry with children is a submenu.
        if (topLevel || entry.Count() > 0) {
            HMENU popup = CreatePopupMenu();
            for (std::size_t i = 0; i < entry.Count(); ++i) self(self, popup, entry.Item(i), false);
            AppendMenuW(parent, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), text.c_str());
            return;
        }
        const UINT id = kFirstCommand + static_cast<UINT>(entries.size());
        entries.push_back(&entry);
        if (!entry.CommandKey().empty()) {
            text += L'\t' + Wide(entry.CommandKey());
            if (const std::optional<core::Chord> chord =
                    core::ParseCommandKey(entry.CommandKey())) {
                BYTE flags = FVIRTKEY;
                if (chord->ctrl) flags |= FCONTROL;
                if (chord->shift) flags |= FSHIFT;
                if (chord->alt) flags |= FALT;
                keys.push_back({flags, static_cast<WORD>(chord->key),
                                static_cast<WORD>(id - kFirstCommand + kFirstAccelerator)});
            }
        }
        AppendMenuW(parent, MF_STRING, id, text.c_str());
    };
    for (std::size_t i = 0; i < menuBar.Count(); ++i) add(add, bar, menuBar.Item(i), true);

    if (menu_ != nullptr) {
        SetMenu(hwnd_, nullptr);
        DestroyMenu(menu_);
    }
    if (accelerators_ != nullptr) DestroyAcceleratorTable(accelerators_);
    menu_ = bar;
    entries_ = std::move(entries);
    accelerators_ = keys.empty()
                        ? nullptr
                        : CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size()));
    if (props_.menuBarVisible) SetMenu(hwnd_, menu_);
    Resize();
}

const MenuItem* Win32Window::EntryOf(UINT id) const {
    if (id < kFirstCommand || id - kFirstCommand >= entries_.size()) return nullptr;
    return entries_[id - kFirstCommand];
}

const MenuItem* Win32Window::AcceleratedEntry(UINT id) const {
    if (id < kFirstAccelerator) return nullptr;
    return EntryOf(id - kFirstAccelerator + kFirstCommand);
}

bool Win32Window::OpenMenuBar() {
    if (Dying() || GetMenu(hwnd_) == nullptr) return false;
    // As F10 does, with the first menu open, so that the arrow keys move from menu to menu; the
    // menu's own loop runs once this key has been handled.
    PostMessageW(hwnd_, WM_SYSCOMMAND, SC_KEYMENU, 0);
    const LPARAM down = static_cast<LPARAM>(1u | (MapVirtualKeyW(VK_DOWN, MAPVK_VK_TO_VSC) << 16));
    PostMessageW(hwnd_, WM_KEYDOWN, VK_DOWN, down);
    return true;
}

std::optional<UINT> Win32Window::IdOf(const MenuItem& entry) const {
    const auto found = std::find(entries_.begin(), entries_.end(), &entry);
    if (found == entries_.end()) return std::nullopt;
    return kFirstCommand + static_cast<UINT>(found - entries_.begin());
}

HMENU Win32Window::MenuOf(UINT id, int* position) const {
    const auto search = [&](auto& self, HMENU menu) -> HMENU {
        const int count = GetMenuItemCount(menu);
        for (int i = 0; i < count; ++i) {
            if (HMENU sub = GetSubMenu(menu, i)) {
                if (HMENU found = self(self, sub)) return found;
            } else if (GetMenuItemID(menu, i) == id) {
                if (position != nullptr) *position = i;
                return menu;
            }
        }
        return nullptr;
    };
    return menu_ != nullptr ? search(search, menu_) : nullptr;
}

void Win32Window::InitMenuPopup(HMENU menu) {
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        const MenuItem* entry = EntryOf(GetMenuItemID(menu, i));
        if (entry == nullptr) continue;
        const bool enabled = core::EntryEnabled(state_, *entry);
        EnableMenuItem(menu, static_cast<UINT>(i),
                       MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
    }
}

bool Win32Window::TakesSystemKey(WPARAM virtualKey) const {
    if (IsWindowCommandKey(virtualKey)) return false;
    const HMENU bar = GetMenu(hwnd_);
    const bool letter =
        (virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9');
    if (bar == nullptr || !letter) return true;
    // A menu's letter is the one after the '&' of its text.
    for (int i = 0; i < GetMenuItemCount(bar); ++i) {
        wchar_t text[128] = {};
        GetMenuStringW(bar, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
        for (const wchar_t* c = text; c[0] != L'\0' && c[1] != L'\0'; ++c) {
            if (c[0] != L'&') continue;
            if (c[1] != L'&' && static_cast<WPARAM>(towupper(c[1])) == virtualKey) return false;
            ++c;
        }
    }
    return true;
}

int Win32Window::MenuBarHeight() const {
    if (GetMenu(hwnd_) == nullptr) return 0;
    MENUBARINFO bar{};
    bar.cbSize = sizeof bar;
    if (!GetMenuBarInfo(hwnd_, OBJID_MENU, 0, &bar)) return 0;
    POINT origin{0, 0};
    ClientToScreen(hwnd_, &origin);
    return Unscale(origin.y - bar.rcBar.top, dpi_);
}

}  // namespace gui::win32
