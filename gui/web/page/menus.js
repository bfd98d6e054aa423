// Menus: a window's menu bar, built from the layer's description of it, whose menus open below
// their titles by a press, Alt with a title's letter, or the keyboard once open; entries are
// enabled as a menu opens.

var LibraryVelmoraMenus = {
  $VWMenus: {
    current: null,   // the open menu: {w, i, back}, back the element that had the focus

    // Alt with a menu's letter opens it.
    key: function(w, ev, k) {
      if (!w.bar) return false;
      if (k.alt && !k.ctrl && k.letter && !ev.shiftKey) {
        const i = w.menus.findIndex((m) => m.key === String.fromCharCode(k.letter).toLowerCase());
        if (i >= 0) {
          ev.preventDefault();
          VWMenus.open(w, i, true);
          return true;
        }
      }
      return false;
    },
    open: function(w, i, keyboard) {
      VWMenus.close(false);
      const m = w.menus[i];
      if (!m) return;
      VWMenus.current = {w, i, back: document.activeElement};
      _web_menu_opening(w.ptr);
      m.title.setAttribute('aria-expanded', 'true');
      m.popup.hidden = false;
      const first = m.items.find((x) => x.getAttribute('aria-disabled') !== 'true');
      (keyboard && first ? first : m.title).focus({preventScroll: true});
    },
    close: function(restore) {
      const open = VWMenus.current;
      if (!open) return;
      VWMenus.current = null;
      const m = open.w.menus[open.i];
      m.popup.hidden = true;
      m.title.setAttribute('aria-expanded', 'false');
      if (restore && open.back && open.back.focus) open.back.focus({preventScroll: true});
    },
    choose: function(w, item) {
      if (item.getAttribute('aria-disabled') === 'true') return;
      VWMenus.close(true);
      _web_menu_choose(w.ptr, +item.dataset.entry);
    },
    // Keys while a menu is open: arrows, Enter, Escape and the entries' letters.
    openKey: function(ev) {
      const open = VWMenus.current;
      const m = open.w.menus[open.i];
      const items = m.items.filter((x) => x.getAttribute('aria-disabled') !== 'true');
      const at = items.indexOf(document.activeElement);
      const k = ev.key;
      if (k === 'Escape') VWMenus.close(true);
      else if (k === 'ArrowDown' || k === 'ArrowUp') {
        const n = items.length;
        if (n) items[(at + (k === 'ArrowDown' ? 1 : n - 1) + (at < 0 && k === 'ArrowUp' ? 1 : 0)) % n].focus();
      } else if (k === 'ArrowRight' || k === 'ArrowLeft') {
        const n = open.w.menus.length;
        const back = open.back;
        VWMenus.open(open.w, (open.i + (k === 'ArrowRight' ? 1 : n - 1)) % n, true);
        VWMenus.current.back = back;
      } else if ((k === 'Enter' || k === ' ') && at >= 0) VWMenus.choose(open.w, items[at]);
      else if ([...k].length === 1 && !ev.ctrlKey && !ev.metaKey) {
        const hit = m.items.find((x) => x.dataset.key === k.toLowerCase());
        if (hit) VWMenus.choose(open.w, hit);
      } else if (k !== 'Tab') return;
      ev.preventDefault();
      ev.stopPropagation();
    },
    // A press anywhere but on the menus closes the open one.
    pressed: function(ev) {
      if (VWMenus.current && !ev.target.closest('.vw-menu-wrap')) VWMenus.close(false);
    },

    // A title or entry's text, its letter (after &) underlined: the letter.
    label: function(into, text) {
      const i = text.indexOf('&');
      let key = '';
      if (i >= 0 && i + 1 < text.length) {
        key = text[i + 1].toLowerCase();
        into.append(text.slice(0, i));
        const u = document.createElement('u');
        u.textContent = text[i + 1];
        into.append(u, text.slice(i + 2));
      } else into.append(text);
      return key;
    },
    title: function(w, text) {
      const title = document.createElement('button');
      title.type = 'button';
      title.className = 'vw-menu-title';
      title.setAttribute('role', 'menuitem');
      title.setAttribute('aria-haspopup', 'menu');
      title.setAttribute('aria-expanded', 'false');
      title.tabIndex = -1;
      const key = VWMenus.label(title, text);
      const popup = document.createElement('div');
      popup.className = 'vw-menu';
      popup.setAttribute('role', 'menu');
      popup.setAttribute('aria-label', text.replace('&', ''));
      popup.hidden = true;
      const wrap = document.createElement('div');
      wrap.className = 'vw-menu-wrap';
      wrap.append(title, popup);
      w.bar.appendChild(wrap);
      const menu = {title, popup, key, items: []};
      const i = w.menus.length;
      w.menus.push(menu);
      title.addEventListener('pointerdown', (ev) => {
        ev.preventDefault();
        const open = VWMenus.current;
        if (open && open.w === w && open.i === i) VWMenus.close(true);
        else VWMenus.open(w, i, false);
      });
      title.addEventListener('click', (ev) => { if (ev.detail === 0) VWMenus.open(w, i, true); });
      title.addEventListener('pointerenter', () => {
        const open = VWMenus.current;
        if (open && open.w === w && open.i !== i) {
          const back = open.back;
          VWMenus.open(w, i, false);
          VWMenus.current.back = back;
        }
      });
      return menu;
    },
    entry: function(w, menu, index, text, shortcut) {
      if (text === '-') {
        const s = document.createElement('div');
        s.className = 'vw-menu-separator';
        s.setAttribute('role', 'separator');
        menu.popup.appendChild(s);
        return;
      }
      const item = document.createElement('div');
      item.className = 'vw-menu-item';
      item.setAttribute('role', 'menuitem');
      item.tabIndex = -1;
      item.dataset.entry = index;
      const name = document.createElement('span');
      item.dataset.key = VWMenus.label(name, text);
      item.appendChild(name);
      if (shortcut) {
        const s = document.createElement('span');
        s.className = 'vw-shortcut';
        s.textContent = VWKeys.isMac() ? shortcut.replace('Ctrl+', '\u2318') : shortcut;
        item.appendChild(s);
        item.setAttribute('aria-keyshortcuts', shortcut.replace('Ctrl', 'Control'));
      }
      item.addEventListener('pointerdown', (ev) => ev.preventDefault());
      item.addEventListener('click', () => VWMenus.choose(w, item));
      menu.items.push(item);
      w.entries[index] = item;
      menu.popup.appendChild(item);
    },
    // Each line of the description is a title or an entry: depth, index, text and shortcut, by tabs.
    build: function(w, lines) {
      w.bar.textContent = '';
      w.menus = [];
      w.entries = {};
      let menu = null;
      lines.split('\n').filter((l) => l).forEach((line) => {
        const parts = line.split('\t');
        const depth = parts[0], index = parts[1], text = parts[2], shortcut = parts[3];
        if (depth === '0') menu = VWMenus.title(w, text);
        else if (menu) VWMenus.entry(w, menu, index, text, shortcut);
      });
    },
  },

  // A window with a menu bar is the page's content, below its menu bar.
  web_window_menu: function(id, lines, length) {
    const w = VW.windows[id];
    if (!w.bar) {
      w.main = true;
      w.el.classList.add('vw-main');
      w.el.setAttribute('role', 'main');
      w.titlebar.hidden = true;
      w.bar = document.createElement('div');
      w.bar.className = 'vw-menubar';
      w.bar.setAttribute('role', 'menubar');
      w.el.insertBefore(w.bar, w.content);
      const frame = document.createElement('div');
      frame.className = 'vw-main-frame';
      VW.host(true).appendChild(frame);
      frame.appendChild(w.el);
    }
    VWMenus.build(w, VW.str(lines, length));
  },

  web_window_entry_enabled: function(id, entry, enabled) {
    const item = VW.windows[id].entries[entry];
    if (item) item.setAttribute('aria-disabled', enabled ? 'false' : 'true');
  },

  web_window_open_menu_bar: function(id) {
    const w = VW.windows[id];
    if (!w.bar || !w.visible || !w.menus.length) return 0;
    VWMenus.open(w, 0, true);
    return 1;
  },
};

autoAddDeps(LibraryVelmoraMenus, '$VW');
autoAddDeps(LibraryVelmoraMenus, '$VWMenus');
mergeInto(LibraryManager.library, LibraryVelmoraMenus);
