// The page side of the browser backend: windows, controls, menus, the message box, timers, the
// clipboard and the beep as elements and services of the page. The C++ side calls the functions
// below (imports of the WebAssembly module); the page's events call its exported functions
// (_web_key_down and the others of events.cpp), which hand them to the layer's core.

var LibraryVelmoraWeb = {
  $VW__deps: ['$Asyncify'],
  $VW: {
    windows: {},
    controls: {},
    boxes: {},
    timers: {},
    next: 1,
    z: 10,
    active: null,
    menu: null,      // the open menu: {win, index}
    clip: '',        // the clipboard's text as the page last saw it
    clipFresh: false,
    tasks: [],
    port: null,
    audio: null,
    held: [],        // texts passed to a call that slept: freed once its wait ends

    str: function(ptr, len) { return len === undefined ? UTF8ToString(ptr) : UTF8ToString(ptr, len); },
    // Calls an export, its texts passed as UTF-8 in the module's memory. A call that sleeps in a
    // message box counts as taken, and its texts live until the wait ends.
    call: function(fn, ...args) {
      const ptrs = [];
      const values = args.map((a) => {
        if (typeof a !== 'string') return a;
        const size = lengthBytesUTF8(a) + 1;
        const p = _web_alloc(size);
        stringToUTF8(a, p, size);
        ptrs.push(p);
        return p;
      });
      let result = 0;
      try {
        result = fn(...values);
      } finally {
        if (Asyncify.currData) VW.held.push(...ptrs); else ptrs.forEach((p) => _web_free(p));
      }
      return Asyncify.currData ? 1 : result;
    },
    sleeping: function() { return !!Asyncify.currData; },

    root: function() {
      let root = document.getElementById('vw-root');
      if (!root) {
        root = document.createElement('div');
        root.id = 'vw-root';
        document.body.appendChild(root);
      }
      return root;
    },
    host: function(main) {
      const id = main ? 'vw-main' : 'vw-layer';
      let host = document.getElementById(id);
      if (!host) {
        host = document.createElement('div');
        host.id = id;
        VW.root().appendChild(host);
      }
      return host;
    },
    color: function(c) { return '#' + (c & 0xFFFFFF).toString(16).padStart(6, '0'); },

    // A window too wide for the page is scaled as a whole to fit it, never cropped.
    fit: function(w) {
      // The window's own size (a transform leaves offsetWidth alone); its frame in the page takes
      // the scaled size and hides the unscaled box, so that the page never grows wider than the
      // screen (a phone would then show it zoomed out, and crop it).
      const frame = w.el;
      const width = frame.offsetWidth, height = frame.offsetHeight;
      const room = document.documentElement.clientWidth - (w.main ? 0 : 8);
      w.scale = width > room && room > 0 ? room / width : 1;
      frame.style.transform = w.scale < 1 ? 'scale(' + w.scale + ')' : '';
      if (w.main) {
        w.el.parentNode.style.width = width * w.scale + 'px';
        w.el.parentNode.style.height = height * w.scale + 'px';
      } else if (w.scale < 1) {
        frame.style.left = '4px';
      }
    },
    refit: function() { Object.values(VW.windows).forEach((w) => { if (w.visible) VW.fit(w); }); },

    activate: function(w) {
      if (!w || !w.visible) return;
      VW.frame(w).style.zIndex = ++VW.z;
      VW.active = w;
      document.title = w.title || 'Velmora';
    },
    // What stacks a window among the others: the main window's frame in the page's flow, or the
    // floating window itself.
    frame: function(w) { return w.main ? w.el.parentNode : w.el; },
    topmost: function() {
      let best = null;
      const z = (w) => +VW.frame(w).style.zIndex || 0;
      Object.values(VW.windows).forEach((w) => {
        if (w.visible && (!best || z(w) > z(best))) best = w;
      });
      return best;
    },
    // A press's position in the element's own logical pixels.
    at: function(el, ev, w) {
      const r = el.getBoundingClientRect();
      const s = (w && w.scale) || 1;
      return [Math.floor((ev.clientX - r.left) / s), Math.floor((ev.clientY - r.top) / s)];
    },
    button: function(ev) { return ev.button === 2 ? 1 : ev.button === 1 ? 2 : 0; },

    // Keys as the layer's KeyEvent has them: code, text, letter, function number, flags.
    codes: {Backspace: 1, Tab: 2, Enter: 4, Escape: 5, ArrowLeft: 6, ArrowRight: 7, ArrowUp: 8,
            ArrowDown: 9, Home: 10, End: 11, PageUp: 12, PageDown: 13, Insert: 14, Delete: 15},
    modifiers: ['Shift', 'Control', 'Alt', 'Meta', 'AltGraph', 'CapsLock', 'NumLock',
                'ScrollLock', 'OS', 'Fn', 'Hyper', 'Super'],
    isMac: function() { return /Mac|iPhone|iPad/.test(navigator.platform || ''); },
    key: function(ev) {
      const k = ev.key;
      let code = 18, text = '', fn = 0;
      let ctrl = ev.ctrlKey;
      let letter = 0;
      const m = /^(Key([A-Z])|Digit([0-9]))$/.exec(ev.code || '');
      if (m) letter = (m[2] || m[3]).charCodeAt(0);
      // On a Mac the edit commands are Command with their letter.
      if (VW.isMac() && ev.metaKey && 'ZXCVA'.includes(String.fromCharCode(letter))) ctrl = true;
      const meta = ev.metaKey && !ctrl;
      if (k in VW.codes) code = VW.codes[k];
      if (k === 'Tab' && ev.shiftKey) code = 3;
      if (/^F([0-9]+)$/.test(k)) { code = 16; fn = +k.slice(1); }
      if (VW.modifiers.includes(k)) code = 17;
      if (code === 18 && [...k].length === 1) { code = 0; text = k; }
      const flags = (ev.shiftKey ? 1 : 0) | (ctrl ? 2 : 0) | (ev.altKey ? 4 : 0) |
                    (meta ? 8 : 0) | (ev.code === 'NumpadDecimal' ? 16 : 0);
      return {code, text, letter, fn, flags, ctrl, alt: ev.altKey, shift: ev.shiftKey, meta};
    },
    // The browser's own shortcuts stay the browser's: new or closed tabs and windows, the
    // address bar, reloading, zoom, find, print, the developer tools.
    browsers: function(ev, k) {
      if (['F3', 'F5', 'F6', 'F7', 'F11', 'F12'].includes(ev.key)) return true;
      if (ev.altKey && !k.ctrl && ['ArrowLeft', 'ArrowRight', 'Home'].includes(ev.key)) return true;
      if (!(k.ctrl || ev.metaKey)) return false;
      if (ev.metaKey && !k.ctrl) return true;
      if (ev.shiftKey && k.letter) return true;
      if (['Tab', 'PageUp', 'PageDown', '+', '-', '=', '0'].includes(ev.key)) return true;
      return /^[1-9DFGHJKLNOPQRSTUW]$/.test(String.fromCharCode(k.letter));
    },
    send: function(fn, target, k) {
      return VW.call(fn, target, k.code, k.text, k.letter, k.fn, k.flags) === 1;
    },

    // Text of a field counted in characters (code points), as the layer counts.
    cps: function(s) { return [...s].length; },
    unit: function(s, cp) { let i = 0; for (const ch of s) { if (cp-- <= 0) break; i += ch.length; } return i; },
    selection: function(c) {
      const el = c.el, v = c.value;
      const a = el.selectionStart || 0, b = el.selectionEnd || 0;
      return [VW.cps(v.slice(0, a)), VW.cps(v.slice(0, b))];
    },
    // Sets a field's text and caret (UTF-16 positions), keeping the page's copy.
    put: function(c, value, from, to) {
      c.value = value;
      if (c.el.value !== value) c.el.value = value;
      try { c.el.setSelectionRange(from, to === undefined ? from : to); } catch (e) {}
    },
    remember: function(c) {
      c.undo.push([c.value, c.el.selectionStart, c.el.selectionEnd]);
      if (c.undo.length > 100) c.undo.shift();
    },
    replace: function(c, text) {
      VW.remember(c);
      const a = c.el.selectionStart || 0, b = c.el.selectionEnd || 0;
      VW.put(c, c.value.slice(0, a) + text + c.value.slice(b), a + text.length);
    },
    setClipboard: function(text) {
      VW.clip = text;
      VW.clipFresh = true;
      try { if (navigator.clipboard) navigator.clipboard.writeText(text).catch(() => {}); } catch (e) {}
    },
    note: function(text) {
      let n = document.getElementById('vw-note');
      if (!n) {
        n = document.createElement('div');
        n.id = 'vw-note';
        n.setAttribute('role', 'status');
        document.body.appendChild(n);
      }
      n.textContent = text;
      n.hidden = false;
      clearTimeout(VW.noteTimer);
      VW.noteTimer = setTimeout(() => { n.hidden = true; }, 6000);
    },

    // Listeners of a text field or area.
    field: function(c) {
      const el = c.el;
      el.addEventListener('focus', () => {
        _web_focus_changed(c.win.ptr, c.id);
        VW.activate(c.win);
      });
      el.addEventListener('keydown', (ev) => VW.fieldKey(c, ev));
      el.addEventListener('beforeinput', (ev) => VW.beforeInput(c, ev));
      el.addEventListener('input', (ev) => VW.input(c, ev));
      el.addEventListener('compositionend', (ev) => {
        // An input method's text: the field as it was, then the text through the paste rule.
        if (c.kind !== 0) { c.value = el.value; return; }
        VW.put(c, c.value, c.caret || 0);
        if (ev.data) VW.call(_web_insert_text, c.ptr, ev.data);
      });
      el.addEventListener('compositionstart', () => { c.caret = el.selectionStart; });
      el.addEventListener('paste', (ev) => {
        ev.preventDefault();
        const text = ev.clipboardData ? ev.clipboardData.getData('text/plain') : '';
        VW.clip = text;
        VW.clipFresh = true;
        _web_paste(c.ptr);
      });
      el.addEventListener('copy', (ev) => {
        const a = el.selectionStart, b = el.selectionEnd;
        if (a === b) return;
        ev.preventDefault();
        const text = c.value.slice(a, b);
        if (ev.clipboardData) ev.clipboardData.setData('text/plain', text);
        VW.clip = text;
        VW.clipFresh = true;
      });
      el.addEventListener('cut', (ev) => {
        const a = el.selectionStart, b = el.selectionEnd;
        ev.preventDefault();
        if (a === b || el.readOnly) return;
        const text = c.value.slice(a, b);
        if (ev.clipboardData) ev.clipboardData.setData('text/plain', text);
        VW.clip = text;
        VW.clipFresh = true;
        VW.replace(c, '');
      });
      el.addEventListener('dragenter', (ev) => VW.drag(c, ev, 1));
      el.addEventListener('dragover', (ev) => VW.drag(c, ev, 0));
      el.addEventListener('drop', (ev) => VW.drop(c, ev));
    },
    fieldKey: function(c, ev) {
      // A phone's keyboard or an input method: the text follows as beforeinput or composition.
      if (ev.isComposing || ev.keyCode === 229 || ev.key === 'Unidentified' || ev.key === 'Process') return;
      const k = VW.key(ev);
      // The browser's own shortcuts reach the field's handler, as every key does, but keep their
      // action: a new tab, reloading, the developer tools.
      const browsers = VW.browsers(ev, k);
      if (!browsers && (VW.menuKey(c.win, ev, k) || VW.accessKey(c.win, ev, k))) return;
      // Without the clipboard's text in hand, the browser's own paste brings it (a paste event).
      const pasteKey = (k.ctrl && !k.alt && k.letter === 86) || (ev.key === 'Insert' && ev.shiftKey && !k.ctrl);
      if (pasteKey && !VW.clipFresh && !c.el.readOnly) return;
      const taken = VW.send(_web_key_down, c.ptr, k);
      if (taken) {
        if (!browsers) ev.preventDefault();
        return;
      }
      if (k.code === 2 || k.code === 3) {
        // Tab moves along the window's chain; where it has nowhere to go, the page decides.
        const next = _web_next_in_chain(c.win.ptr, c.id, k.code === 3 ? 1 : 0);
        if (next) {
          ev.preventDefault();
          VW.focus(VW.controls[next]);
        }
      }
    },
    beforeInput: function(c, ev) {
      const el = c.el, type = ev.inputType || '';
      if (type === 'historyUndo' || type === 'historyRedo') {
        ev.preventDefault();
        if (type === 'historyUndo') VW.undo(c);
        return;
      }
      if (type === 'insertFromPaste' || type === 'insertFromDrop' || type === 'insertFromYank' ||
          type === 'deleteByDrag' || type === 'deleteByCut') {
        ev.preventDefault();
        return;
      }
      if (type === 'insertCompositionText' || type === 'deleteCompositionText') return;
      ev.preventDefault();
      if (el.readOnly) return;
      if (c.kind === 4 && type.startsWith('insert')) {
        // A text area takes any text, as typed.
        const text = type === 'insertLineBreak' || type === 'insertParagraph' ? '\n'
                     : ev.data !== null && ev.data !== undefined ? ev.data
                     : ev.dataTransfer ? ev.dataTransfer.getData('text/plain') : '';
        if (text) VW.replace(c, text);
        return;
      }
      if (type.startsWith('insert')) {
        // A phone's keyboard, a screen reader or a spelling replacement: text from outside,
        // through the paste rule.
        const text = ev.data !== null && ev.data !== undefined ? ev.data
                     : ev.dataTransfer ? ev.dataTransfer.getData('text/plain') : '';
        if (text) VW.call(_web_insert_text, c.ptr, text);
        return;
      }
      if (type.startsWith('delete')) {
        let a = el.selectionStart, b = el.selectionEnd;
        const v = c.value;
        if (a === b) {
          if (type.includes('Backward')) {
            if (a === 0) return;
            const before = [...v.slice(0, a)];
            a -= type.includes('Word') || type.includes('Line') ? v.slice(0, a).length : before[before.length - 1].length;
          } else {
            if (b >= v.length) return;
            b += type.includes('Word') || type.includes('Line') ? v.length - b : [...v.slice(b)][0].length;
          }
        }
        VW.remember(c);
        VW.put(c, v.slice(0, a) + v.slice(b), a);
      }
    },
    // Text changed by something that asked nobody (a screen reader setting the value): the field
    // as it was, then the change through the paste rule.
    input: function(c, ev) {
      const el = c.el;
      if (ev.isComposing) return;
      if (c.kind === 4 || el.value === c.value) { c.value = el.value; return; }
      const old = c.value, now = el.value;
      let p = 0;
      while (p < old.length && p < now.length && old[p] === now[p]) ++p;
      let s = 0;
      while (s < old.length - p && s < now.length - p &&
             old[old.length - 1 - s] === now[now.length - 1 - s]) ++s;
      VW.put(c, old, p);
      VW.call(_web_replace_range, c.ptr, VW.cps(old.slice(0, p)),
              VW.cps(old.slice(0, old.length - s)), now.slice(p, now.length - s));
    },
    drag: function(c, ev, entering) {
      const dt = ev.dataTransfer;
      if (!dt || c.el.readOnly || !Array.from(dt.types || []).includes('text/plain')) return;
      // A drag from another page keeps its text to itself until the drop: it is taken as a copy,
      // so that its source never deletes a text this field then refuses.
      const text = dt.getData('text/plain');
      if (text && !VW.call(_web_drag_over, c.ptr, text, entering)) {
        VW.tell(ev, 'none');
        return;
      }
      ev.preventDefault();
      VW.tell(ev, text ? VW.effect(ev) : 'copy');
    },
    // A move where the source allows only that, or where the user asks for it with Shift; a copy
    // otherwise.
    effect: function(ev) {
      const allowed = ev.dataTransfer.effectAllowed || 'uninitialized';
      const any = ['all', 'uninitialized', 'none'].includes(allowed);
      const move = any || /move/i.test(allowed), copy = any || /copy/i.test(allowed);
      return move && (ev.shiftKey || !copy) ? 'move' : 'copy';
    },
    // What a drag's source is told the field does with its text. (Also on the event: a script's
    // own drag carries a DataTransfer whose dropEffect cannot be set.)
    tell: function(ev, effect) {
      ev.dataTransfer.dropEffect = effect;
      ev.vwEffect = effect;
    },
    drop: function(c, ev) {
      ev.preventDefault();
      const dt = ev.dataTransfer;
      const text = dt ? dt.getData('text/plain') : '';
      c.el.focus();
      const taken = text && VW.call(_web_insert_text, c.ptr, text);
      if (dt) VW.tell(ev, taken ? VW.effect(ev) : 'none');
    },
    undo: function(c) {
      const last = c.undo.pop();
      if (last) VW.put(c, last[0], last[1], last[2]);
    },
    focus: function(c) {
      if (!c) return;
      _web_focus_changed(c.win.ptr, c.id);
      if (c.win.visible) c.el.focus({preventScroll: true});
    },

    // Alt+Shift with a picture-button's letter presses it, for keyboard-only use: the buttons
    // stay out of the Tab order, as on the desktop.
    accessKey: function(w, ev, k) {
      if (!k.alt || !ev.shiftKey || k.ctrl || !k.letter) return false;
      const letter = String.fromCharCode(k.letter).toLowerCase();
      const c = Object.values(VW.controls).find((o) => o.win === w && o.visible && o.key === letter);
      if (!c) return false;
      ev.preventDefault();
      _web_press_canvas(c.ptr);
      return true;
    },
    // Menus: the bar's menus open below their titles; entries are enabled as a menu opens.
    menuKey: function(w, ev, k) {
      if (!w.bar) return false;
      if (k.alt && !k.ctrl && k.letter && !ev.shiftKey) {
        const i = w.menus.findIndex((m) => m.key === String.fromCharCode(k.letter).toLowerCase());
        if (i >= 0) {
          ev.preventDefault();
          VW.openMenu(w, i, true);
          return true;
        }
      }
      return false;
    },
    openMenu: function(w, i, keyboard) {
      VW.closeMenu(false);
      const m = w.menus[i];
      if (!m) return;
      VW.menu = {w, i, back: document.activeElement};
      _web_menu_opening(w.ptr);
      m.title.setAttribute('aria-expanded', 'true');
      m.popup.hidden = false;
      const first = m.items.find((x) => x.getAttribute('aria-disabled') !== 'true');
      (keyboard && first ? first : m.title).focus({preventScroll: true});
    },
    closeMenu: function(restore) {
      const open = VW.menu;
      if (!open) return;
      VW.menu = null;
      const m = open.w.menus[open.i];
      m.popup.hidden = true;
      m.title.setAttribute('aria-expanded', 'false');
      if (restore && open.back && open.back.focus) open.back.focus({preventScroll: true});
    },
    choose: function(w, item) {
      if (item.getAttribute('aria-disabled') === 'true') return;
      VW.closeMenu(true);
      _web_menu_choose(w.ptr, +item.dataset.entry);
    },
    // Keys while a menu is open: arrows, Enter, Escape and the entries' letters.
    openMenuKey: function(ev) {
      const open = VW.menu;
      const m = open.w.menus[open.i];
      const items = m.items.filter((x) => x.getAttribute('aria-disabled') !== 'true');
      const at = items.indexOf(document.activeElement);
      const k = ev.key;
      if (k === 'Escape') VW.closeMenu(true);
      else if (k === 'ArrowDown' || k === 'ArrowUp') {
        const n = items.length;
        if (n) items[(at + (k === 'ArrowDown' ? 1 : n - 1) + (at < 0 && k === 'ArrowUp' ? 1 : 0)) % n].focus();
      } else if (k === 'ArrowRight' || k === 'ArrowLeft') {
        const n = open.w.menus.length;
        const back = open.back;
        VW.openMenu(open.w, (open.i + (k === 'ArrowRight' ? 1 : n - 1)) % n, true);
        VW.menu.back = back;
      } else if ((k === 'Enter' || k === ' ') && at >= 0) VW.choose(open.w, items[at]);
      else if ([...k].length === 1 && !ev.ctrlKey && !ev.metaKey) {
        const hit = m.items.find((x) => x.dataset.key === k.toLowerCase());
        if (hit) VW.choose(open.w, hit);
      } else if (k !== 'Tab') return;
      ev.preventDefault();
      ev.stopPropagation();
    },
    buildMenu: function(w, spec) {
      const bar = w.bar;
      bar.textContent = '';
      w.menus = [];
      w.entries = {};
      const label = (into, text) => {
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
      };
      let menu = null;
      spec.split('\n').filter((l) => l).forEach((line) => {
        const parts = line.split('\t');
        const depth = parts[0], index = parts[1], text = parts[2], shortcut = parts[3];
        if (depth === '0') {
          const title = document.createElement('button');
          title.type = 'button';
          title.className = 'vw-menu-title';
          title.setAttribute('role', 'menuitem');
          title.setAttribute('aria-haspopup', 'menu');
          title.setAttribute('aria-expanded', 'false');
          title.tabIndex = -1;
          const key = label(title, text);
          const popup = document.createElement('div');
          popup.className = 'vw-menu';
          popup.setAttribute('role', 'menu');
          popup.setAttribute('aria-label', text.replace('&', ''));
          popup.hidden = true;
          const wrap = document.createElement('div');
          wrap.className = 'vw-menu-wrap';
          wrap.append(title, popup);
          bar.appendChild(wrap);
          menu = {title, popup, key, items: []};
          const i = w.menus.length;
          w.menus.push(menu);
          title.addEventListener('pointerdown', (ev) => {
            ev.preventDefault();
            if (VW.menu && VW.menu.w === w && VW.menu.i === i) VW.closeMenu(true);
            else VW.openMenu(w, i, false);
          });
          title.addEventListener('click', (ev) => { if (ev.detail === 0) VW.openMenu(w, i, true); });
          title.addEventListener('pointerenter', () => {
            if (VW.menu && VW.menu.w === w && VW.menu.i !== i) {
              const back = VW.menu.back;
              VW.openMenu(w, i, false);
              VW.menu.back = back;
            }
          });
          return;
        }
        if (!menu) return;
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
        item.dataset.key = label(name, text);
        item.appendChild(name);
        if (shortcut) {
          const s = document.createElement('span');
          s.className = 'vw-shortcut';
          s.textContent = VW.isMac() ? shortcut.replace('Ctrl+', '\u2318') : shortcut;
          item.appendChild(s);
          item.setAttribute('aria-keyshortcuts', shortcut.replace('Ctrl', 'Control'));
        }
        item.addEventListener('pointerdown', (ev) => ev.preventDefault());
        item.addEventListener('click', () => VW.choose(w, item));
        menu.items.push(item);
        w.entries[index] = item;
        menu.popup.appendChild(item);
      });
    },

    // The message box: modal over the whole page, its OK button focused.
    icons: [
      '<svg viewBox="0 0 32 32" width="32" height="32" aria-hidden="true"><path d="M16 2 31 29H1z" fill="#f5c400" stroke="#7a6200"/><path d="M14.5 11h3l-.6 10h-1.8zM14.6 23h2.8v2.8h-2.8z" fill="#000"/></svg>',
      '<svg viewBox="0 0 32 32" width="32" height="32" aria-hidden="true"><circle cx="16" cy="16" r="14" fill="#d32f2f"/><path d="M10 10l12 12M22 10 10 22" stroke="#fff" stroke-width="3"/></svg>'],
    showBox: function(icon, title, text) {
      const id = VW.next++;
      const back = document.createElement('div');
      back.className = 'vw-backdrop';
      const box = document.createElement('div');
      box.className = 'vw-box';
      box.setAttribute('role', 'alertdialog');
      box.setAttribute('aria-modal', 'true');
      box.setAttribute('aria-labelledby', 'vw-box-title-' + id);
      box.setAttribute('aria-describedby', 'vw-box-text-' + id);
      box.innerHTML = '<div class="vw-box-title" id="vw-box-title-' + id + '"></div>' +
        '<div class="vw-box-body">' + VW.icons[icon ? 1 : 0] +
        '<p class="vw-box-text" id="vw-box-text-' + id + '"></p></div>' +
        '<div class="vw-box-buttons"><button type="button" class="vw-ok">OK</button></div>';
      box.querySelector('.vw-box-title').textContent = title;
      box.querySelector('.vw-box-text').textContent = text.replace(/\r\n/g, '\n');
      back.appendChild(box);
      document.body.appendChild(back);
      const root = VW.root();
      const b = {el: back, open: true, wake: null, focus: document.activeElement, wasInert: root.inert};
      VW.boxes[id] = b;
      root.inert = true;
      const ok = box.querySelector('.vw-ok');
      const answer = (ev) => { if (ev) ev.preventDefault(); VW.closeBox(id); };
      ok.addEventListener('click', answer);
      box.addEventListener('keydown', (ev) => {
        if (ev.key === 'Enter' || ev.key === 'Escape' || ev.key === ' ') answer(ev);
        else if (ev.key === 'Tab') { ev.preventDefault(); ok.focus(); }
      });
      ok.focus();
      return id;
    },
    closeBox: function(id) {
      const b = VW.boxes[id];
      if (!b || !b.open) return;
      b.open = false;
      b.el.remove();
      delete VW.boxes[id];
      if (!Object.keys(VW.boxes).length) VW.root().inert = false;
      if (b.focus && b.focus.focus && document.contains(b.focus)) b.focus.focus({preventScroll: true});
      if (b.wake) {
        const wake = b.wake;
        b.wake = null;
        wake();
        VW.held.forEach((p) => _web_free(p));
        VW.held = [];
      }
    },

    tone: function() {
      try {
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        if (!VW.audio) VW.audio = new Context();
        const a = VW.audio, o = a.createOscillator(), g = a.createGain();
        o.frequency.value = 880;
        g.gain.setValueAtTime(0.08, a.currentTime);
        g.gain.exponentialRampToValueAtTime(0.001, a.currentTime + 0.09);
        o.connect(g).connect(a.destination);
        o.start();
        o.stop(a.currentTime + 0.1);
      } catch (e) {}
    },

    // Pictures: decoded by the browser at the canvas's device pixels and drawn once.
    watchScale: function() {
      const q = matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
      const changed = () => {
        q.removeEventListener('change', changed);
        VW.watchScale();
        _web_scale_changed();
      };
      q.addEventListener('change', changed);
    },
    stopTimer: function(id) {
      const t = VW.timers[id];
      if (!t) return;
      clearTimeout(t.handle);
      clearInterval(t.handle);
      delete VW.timers[id];
    },
    fire: function(id) {
      const t = VW.timers[id];
      if (!t) return;
      if (t.repeating) t.due = Date.now() + t.ms; else delete VW.timers[id];
      _web_timer_expired(id);
    },
    // Runs the posted tasks and the timers that are due at once, as the page's loop would.
    drain: function() {
      for (let n = VW.tasks.length; n > 0 && VW.tasks.length; --n) _web_run_task(VW.tasks.shift());
      const now = Date.now();
      Object.keys(VW.timers).forEach((id) => {
        const t = VW.timers[id];
        if (!t || t.due > now) return;
        if (t.repeating) t.due = now + t.ms; else VW.stopTimer(id);
        _web_timer_expired(+id);
      });
    },
    // The look of the windows, controls, menus and boxes: the library's own, whatever page
    // hosts it.
    css:
      '#vw-main{display:flex;justify-content:center}' +
      '.vw-main-frame{position:relative;margin:0 auto;overflow:hidden;width:0;height:0}' +
      '.vw-window{width:max-content;transform-origin:0 0;background:#f0f0f0}' +
      '.vw-main{box-shadow:0 1px 4px rgba(0,0,0,.25)}' +
      '#vw-layer>.vw-window{position:absolute;border:1px solid #8a8a9a;box-shadow:0 4px 18px rgba(0,0,0,.3)}' +
      '.vw-titlebar{display:flex;align-items:center;height:28px;padding-left:10px;background:#dde1ee;cursor:move;user-select:none;touch-action:none}' +
      '.vw-titlebar[hidden]{display:none}' +
      '.vw-caption{flex:1;font-size:13px;white-space:nowrap;overflow:hidden}' +
      '.vw-close{width:40px;height:28px;border:0;background:none;font-size:20px;cursor:pointer}' +
      '.vw-close:hover,.vw-close:focus-visible{background:#d32f2f;color:#fff}' +
      '.vw-content{position:relative;overflow:hidden;font-family:system-ui,"Segoe UI","DejaVu Sans",sans-serif}' +
      '.vw-control{position:absolute;box-sizing:border-box;margin:0}' +
      '.vw-field{padding:0 2px;border:1px solid #7a7a7a;border-radius:0;background:#fff;font:inherit;line-height:1}' +
      '.vw-field:focus{outline:2px solid #3b6fd4;outline-offset:0}' +
      '.vw-label{display:flex;white-space:pre;pointer-events:none;line-height:1.25;user-select:none}' +
      '.vw-canvas{touch-action:manipulation;-webkit-tap-highlight-color:transparent}' +
      '.vw-separator{border-top:1px solid #a0a0a0;border-bottom:1px solid #fff;height:2px!important}' +
      '.vw-area{resize:none;padding:2px 4px;font:inherit;line-height:1.3;border:0}' +
      '.vw-menubar{display:flex;background:#f4f4f4;border-bottom:1px solid #d8d8d8;font-size:14px;user-select:none}' +
      '.vw-menu-wrap{position:relative}' +
      '.vw-menu-title{border:0;background:none;padding:4px 10px;font:inherit;cursor:default;color:inherit}' +
      '.vw-menu-title[aria-expanded=true],.vw-menu-title:focus-visible{background:#3b6fd4;color:#fff;outline:0}' +
      '.vw-menu{position:absolute;z-index:1000;left:0;top:100%;min-width:190px;padding:3px 0;background:#fff;border:1px solid #a8a8b4;box-shadow:0 3px 10px rgba(0,0,0,.25)}' +
      '.vw-menu[hidden]{display:none}' +
      '.vw-menu-item{display:flex;justify-content:space-between;padding:4px 14px 4px 22px;white-space:nowrap;cursor:default}' +
      '.vw-menu-item:focus,.vw-menu-item:hover{background:#3b6fd4;color:#fff;outline:0}' +
      '.vw-menu-item[aria-disabled=true]{color:#9a9a9a;background:none}' +
      '.vw-shortcut{margin-left:28px;opacity:.75}' +
      '.vw-menu-separator{border-top:1px solid #ddd;margin:3px 0}' +
      '.vw-backdrop{position:fixed;inset:0;z-index:100000;display:flex;align-items:center;justify-content:center;background:rgba(0,0,0,.18)}' +
      '.vw-box{min-width:260px;max-width:min(440px,92vw);background:#f6f6f6;border:1px solid #8a8a9a;box-shadow:0 6px 24px rgba(0,0,0,.35)}' +
      '.vw-box-title{padding:6px 10px;background:#dde1ee;font-size:13px}' +
      '.vw-box-body{display:flex;gap:14px;align-items:flex-start;padding:18px 18px 8px}' +
      '.vw-box-text{margin:6px 0 0;white-space:pre-wrap}' +
      '.vw-box-buttons{display:flex;justify-content:flex-end;padding:10px 14px 14px}' +
      '.vw-ok{min-width:84px;padding:5px 12px;font:inherit}' +
      '#vw-note{position:fixed;left:50%;bottom:16px;transform:translateX(-50%);max-width:90vw;padding:8px 14px;background:#222;color:#fff;border-radius:4px}' +
      '#vw-note[hidden]{display:none}',
    started: false,
    start: function() {
      if (VW.started) return;
      VW.started = true;
      const style = document.createElement('style');
      style.textContent = VW.css;
      document.head.appendChild(style);
      const channel = new MessageChannel();
      channel.port1.onmessage = () => {
        const task = VW.tasks.shift();
        if (task !== undefined) _web_run_task(task);
      };
      VW.port = channel.port2;
      addEventListener('resize', () => VW.refit());
      // Another program may change the clipboard while the page is not in front.
      addEventListener('blur', () => { VW.clipFresh = false; });
      document.addEventListener('visibilitychange', () => { if (document.hidden) VW.clipFresh = false; });
      document.addEventListener('keydown', (ev) => {
        if (VW.menu) { VW.openMenuKey(ev); return; }
        const boxes = Object.keys(VW.boxes);
        if (boxes.length) {
          // The newest box answers its keys wherever the focus went.
          if (!ev.defaultPrevented && ['Enter', 'Escape', ' '].includes(ev.key)) {
            ev.preventDefault();
            VW.closeBox(boxes[boxes.length - 1]);
          }
          return;
        }
        if (ev.defaultPrevented) return;
        const w = VW.active && VW.active.visible ? VW.active : VW.topmost();
        if (!w) return;
        const target = ev.target;
        if (target && target.closest && target.closest('input,textarea,button,.vw-menu')) return;
        const k = VW.key(ev);
        const browsers = VW.browsers(ev, k);
        if (!browsers && (VW.menuKey(w, ev, k) || VW.accessKey(w, ev, k))) return;
        const focus = document.activeElement;
        const taken = VW.send(_web_window_key_down, w.ptr, k);
        // A key that moved the focus (the splash giving way) is not typed where it went.
        if ((taken || document.activeElement !== focus) && !browsers) ev.preventDefault();
      });
      document.addEventListener('pointerdown', (ev) => {
        if (VW.menu && !ev.target.closest('.vw-menu-wrap')) VW.closeMenu(false);
      }, true);
      VW.watchScale();
    },
  },

  web_new_window: function(ptr) {
    VW.start();
    const id = VW.next++;
    const el = document.createElement('div');
    el.className = 'vw-window';
    el.setAttribute('role', 'dialog');
    el.hidden = true;
    const titlebar = document.createElement('div');
    titlebar.className = 'vw-titlebar';
    const caption = document.createElement('span');
    caption.className = 'vw-caption';
    const close = document.createElement('button');
    close.type = 'button';
    close.className = 'vw-close';
    close.setAttribute('aria-label', 'Close');
    close.textContent = '\u00d7';
    titlebar.append(caption, close);
    const content = document.createElement('div');
    content.className = 'vw-content';
    el.append(titlebar, content);
    const w = {id, ptr, el, titlebar, caption, content, bar: null, menus: [], visible: false,
               main: false, title: '', scale: 1};
    VW.windows[id] = w;
    VW.host(false).appendChild(el);
    close.addEventListener('click', () => _web_close_requested(ptr));
    // The title bar moves the window.
    titlebar.addEventListener('pointerdown', (ev) => {
      if (ev.target === close || ev.button !== 0) return;
      ev.preventDefault();
      VW.activate(w);
      const x0 = ev.clientX - el.offsetLeft, y0 = ev.clientY - el.offsetTop;
      titlebar.setPointerCapture(ev.pointerId);
      const move = (e) => {
        el.style.left = Math.max(0, e.clientX - x0) + 'px';
        el.style.top = Math.max(0, e.clientY - y0) + 'px';
      };
      const up = () => {
        titlebar.removeEventListener('pointermove', move);
        titlebar.removeEventListener('pointerup', up);
      };
      titlebar.addEventListener('pointermove', move);
      titlebar.addEventListener('pointerup', up);
    });
    el.addEventListener('pointerdown', () => VW.activate(w));
    // Presses that no control took: on the bare background, a label (which lets them through) or
    // a picture without a handler. An entry field takes its presses itself.
    content.addEventListener('pointerdown', (ev) => {
      if (ev.target.closest('input,textarea')) return;
      const p = VW.at(content, ev, w);
      if (_web_window_pressed(ptr, p[0], p[1], VW.button(ev))) ev.preventDefault();
    });
    return id;
  },

  web_window_props: function(id, title, titleLength, width, height, hasBackground, background,
                             hasClose, name, nameLength) {
    const w = VW.windows[id];
    w.title = VW.str(title, titleLength);
    w.caption.textContent = w.title;
    w.content.style.width = width + 'px';
    w.content.style.height = height + 'px';
    w.content.style.background = hasBackground ? VW.color(background) : '';
    w.el.querySelector('.vw-close').hidden = !hasClose;
    const label = VW.str(name, nameLength);
    if (label) w.el.setAttribute('aria-label', label); else w.el.removeAttribute('aria-label');
    if (VW.active === w) document.title = w.title || 'Velmora';
  },

  // A window with a menu bar is the page's content, below its menu bar.
  web_window_menu: function(id, spec, length) {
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
    VW.buildMenu(w, VW.str(spec, length));
  },

  web_window_entry_enabled: function(id, entry, enabled) {
    const item = VW.windows[id].entries[entry];
    if (item) item.setAttribute('aria-disabled', enabled ? 'false' : 'true');
  },

  web_window_place: function(id, offset) {
    const w = VW.windows[id];
    if (w.main) return;
    w.place = offset;
  },

  web_window_show: function(id, show) {
    const w = VW.windows[id];
    if (!show) {
      if (VW.menu && VW.menu.w === w) VW.closeMenu(false);
      w.el.hidden = true;
      if (w.main) w.el.parentNode.hidden = true;
      w.visible = false;
      if (VW.active === w) VW.activate(VW.topmost());
      return;
    }
    w.el.hidden = false;
    if (w.main) w.el.parentNode.hidden = false;
    const first = !w.visible && w.place !== undefined;
    w.visible = true;
    VW.fit(w);
    if (first) {
      const room = document.documentElement.clientWidth;
      const width = w.el.offsetWidth * w.scale, height = w.el.offsetHeight * w.scale;
      if (w.place < 0) {
        w.el.style.left = Math.max(0, (room - width) / 2) + 'px';
        w.el.style.top = Math.max(0, (innerHeight - height) / 3) + scrollY + 'px';
      } else {
        w.el.style.left = Math.min(w.place, Math.max(0, room - width)) + 'px';
        w.el.style.top = w.place + scrollY + 'px';
      }
      delete w.place;
    }
    VW.activate(w);
  },

  web_window_visible: function(id) {
    return VW.windows[id].visible ? 1 : 0;
  },

  web_window_remove: function(id) {
    const w = VW.windows[id];
    if (!w) return;
    if (VW.menu && VW.menu.w === w) VW.closeMenu(false);
    (w.main ? w.el.parentNode : w.el).remove();
    Object.keys(VW.controls).forEach((c) => { if (VW.controls[c].win === w) delete VW.controls[c]; });
    delete VW.windows[id];
    if (VW.active === w) VW.activate(VW.topmost());
  },

  web_window_open_menu_bar: function(id) {
    const w = VW.windows[id];
    if (!w.bar || !w.visible || !w.menus.length) return 0;
    VW.openMenu(w, 0, true);
    return 1;
  },

  web_new_control: function(windowId, ptr, kind) {
    const w = VW.windows[windowId];
    const id = VW.next++;
    const tags = ['input', 'div', 'canvas', 'div', 'textarea'];
    const el = document.createElement(tags[kind]);
    el.className = 'vw-control vw-' + ['field', 'label', 'canvas', 'separator', 'area'][kind];
    const c = {id, ptr, win: w, el, kind, value: '', undo: [], visible: true};
    VW.controls[id] = c;
    if (kind === 0) {
      el.type = 'text';
      el.autocomplete = 'off';
      el.spellcheck = false;
      el.setAttribute('autocapitalize', 'off');
      el.setAttribute('autocorrect', 'off');
    }
    if (kind === 0 || kind === 4) VW.field(c);
    if (kind === 3) el.setAttribute('role', 'separator');
    if (kind === 2) {
      el.addEventListener('pointerdown', (ev) => {
        const p = VW.at(el, ev, w);
        if (_web_canvas_pressed(ptr, p[0], p[1], VW.button(ev))) {
          ev.preventDefault();
          ev.stopPropagation();
        }
      });
      // The press took effect on pointerdown; the mouse's own press must not move the focus
      // (a message box the press opened has it).
      el.addEventListener('mousedown', (ev) => {
        if (el.getAttribute('role') === 'button') ev.preventDefault();
      });
      // A screen reader's press, or the button's access key: no pointer, no position.
      el.addEventListener('click', (ev) => {
        if (ev.detail === 0 && el.getAttribute('role') === 'button') _web_press_canvas(ptr);
      });
      el.addEventListener('keydown', (ev) => {
        if ((ev.key === 'Enter' || ev.key === ' ') && el.getAttribute('role') === 'button') {
          ev.preventDefault();
          _web_press_canvas(ptr);
        }
      });
    }
    w.content.appendChild(el);
    return id;
  },

  web_control_geometry: function(id, left, top, width, height) {
    const s = VW.controls[id].el.style;
    s.left = left + 'px';
    s.top = top + 'px';
    s.width = width + 'px';
    s.height = height + 'px';
  },

  web_control_style: function(id, font, fontLength, size, bold, italic, underline, alignment,
                              color, hasBackground, background, border) {
    const c = VW.controls[id];
    const s = c.el.style;
    const name = VW.str(font, fontLength);
    if (name && name !== 'System') s.fontFamily = JSON.stringify(name) + ', system-ui, sans-serif';
    s.fontSize = size + 'px';
    s.fontWeight = bold ? 'bold' : '';
    s.fontStyle = italic ? 'italic' : '';
    s.textDecoration = underline ? 'underline' : '';
    s.textAlign = ['', 'left', 'center', 'right'][alignment] || '';
    // A caption wider than its label spills over both sides evenly rather than being cut.
    if (c.kind === 1) s.justifyContent = ['flex-start', 'flex-start', 'center', 'flex-end'][alignment] || '';
    s.color = VW.color(color);
    s.background = hasBackground || c.kind === 0 || c.kind === 4 ? VW.color(background) : '';
    if (c.kind === 0) s.borderStyle = border ? '' : 'none';
    if (c.kind === 4) s.border = border ? '' : 'none';
  },

  web_control_field: function(id, readOnly, maxLength, tabStop, wrap, vertical) {
    const c = VW.controls[id];
    c.el.readOnly = !!readOnly;
    c.el.tabIndex = tabStop ? 0 : -1;
    if (c.kind === 0) {
      // The result field is read aloud as it changes.
      if (readOnly) c.el.setAttribute('aria-live', 'polite'); else c.el.removeAttribute('aria-live');
    } else {
      c.el.wrap = wrap ? 'soft' : 'off';
      c.el.style.overflowY = vertical ? 'scroll' : 'hidden';
      c.el.style.overflowX = wrap ? 'hidden' : 'auto';
    }
  },

  web_control_name: function(id, name, length, role) {
    const c = VW.controls[id];
    const el = c.el;
    const label = VW.str(name, length);
    if (label) el.setAttribute('aria-label', label); else el.removeAttribute('aria-label');
    if (c.kind !== 2) return;
    el.setAttribute('role', role === 1 ? 'button' : 'img');
    c.key = '';
    el.removeAttribute('aria-keyshortcuts');
    if (role === 1 && label) {
      // Pressed from the keyboard with Alt+Shift and a letter of its name, each picture-button of
      // a window by a letter of its own (VW.accessKey).
      const taken = Object.values(VW.controls).filter((o) => o !== c && o.win === c.win && o.key)
        .map((o) => o.key);
      const letter = [...label.toLowerCase()].find((ch) => /[a-z]/.test(ch) && !taken.includes(ch));
      if (letter) {
        c.key = letter;
        el.setAttribute('aria-keyshortcuts', 'Alt+Shift+' + letter.toUpperCase());
        el.title = label + ' (Alt+Shift+' + letter.toUpperCase() + ')';
      }
    }
  },

  web_control_show: function(id, visible) {
    const c = VW.controls[id];
    c.visible = !!visible;
    c.el.style.display = visible ? '' : 'none';
  },

  web_control_visible: function(id) {
    return VW.controls[id].visible ? 1 : 0;
  },

  web_control_focus: function(id) {
    const c = VW.controls[id];
    if (c.win.visible && c.visible && !Object.keys(VW.boxes).length) c.el.focus({preventScroll: true});
  },

  web_control_text: function(id, buffer, size) {
    const c = VW.controls[id];
    const text = c.kind === 0 || c.kind === 4 ? c.value : c.el.textContent;
    if (buffer && size > 0) stringToUTF8(text, buffer, size + 1);
    return lengthBytesUTF8(text);
  },

  web_control_set_text: function(id, text, length) {
    const c = VW.controls[id];
    const t = VW.str(text, length);
    if (c.kind === 0 || c.kind === 4) {
      VW.put(c, t, t.length);
      c.undo = [];
    } else {
      c.el.textContent = t;
    }
  },

  web_control_editing: function(id, out) {
    const c = VW.controls[id];
    const text = c.kind === 0 || c.kind === 4;
    const range = text ? VW.selection(c) : [0, 0];
    HEAP32[(out >> 2)] = text && !c.el.readOnly ? 1 : 0;
    HEAP32[(out >> 2) + 1] = text && c.undo.length ? 1 : 0;
    HEAP32[(out >> 2) + 2] = range[0];
    HEAP32[(out >> 2) + 3] = range[1];
    HEAP32[(out >> 2) + 4] = text ? VW.cps(c.value) : 0;
    if (c.kind === 4) {
      // The characters of the selection's first line before it, and of its last line after it.
      const v = c.value, a = c.el.selectionStart, b = c.el.selectionEnd;
      const end = v.indexOf('\n', b);
      HEAP32[(out >> 2) + 5] = VW.cps(v.slice(v.lastIndexOf('\n', a - 1) + 1, a));
      HEAP32[(out >> 2) + 6] = VW.cps(v.slice(b, end < 0 ? v.length : end));
    }
  },

  web_control_edit: function(id, command) {
    const c = VW.controls[id];
    const el = c.el;
    const selected = c.value.slice(el.selectionStart, el.selectionEnd);
    switch (command) {
      case 1: VW.undo(c); break;
      case 2: VW.setClipboard(selected); VW.replace(c, ''); break;
      case 3: VW.setClipboard(selected); break;
      case 4: VW.replace(c, ''); break;
      case 5: el.setSelectionRange(0, c.value.length); break;
    }
  },

  web_control_replace: function(id, text, length) {
    VW.replace(VW.controls[id], VW.str(text, length));
  },

  web_control_select: function(id, start, length) {
    const c = VW.controls[id];
    c.el.setSelectionRange(VW.unit(c.value, start), VW.unit(c.value, start + length));
  },

  web_control_clear_undo: function(id) {
    VW.controls[id].undo = [];
  },

  web_canvas_draw: function(id, png, length, scaled, width, height) {
    const c = VW.controls[id];
    const canvas = c.el;
    const seq = (c.seq || 0) + 1;
    c.seq = seq;
    c.pending = false;
    if (!png) {
      canvas.width = 0;
      canvas.height = 0;
      return;
    }
    const blob = new Blob([HEAPU8.slice(png, png + length)], {type: 'image/png'});
    c.pending = true;
    // Scaled smoothly where the file has more pixels than the canvas shows; as it is otherwise.
    createImageBitmap(blob, scaled ? {resizeWidth: width, resizeHeight: height, resizeQuality: 'high'} : {})
      .then((bitmap) => {
        if (c.seq === seq) {
          canvas.width = width;
          canvas.height = height;
          canvas.getContext('2d').drawImage(bitmap, 0, 0);
          c.pending = false;
        }
        bitmap.close();
      }, () => { if (c.seq === seq) c.pending = false; });
  },

  web_scale: function() {
    return window.devicePixelRatio || 1;
  },

  web_timer_start: function(id, ms, repeating) {
    VW.stopTimer(id);
    VW.timers[id] = {ms, repeating, due: Date.now() + ms,
                     handle: (repeating ? setInterval : setTimeout)(() => VW.fire(id), ms)};
  },

  web_timer_stop: function(id) {
    VW.stopTimer(id);
  },

  web_post: function(task) {
    VW.start();
    VW.tasks.push(task);
    VW.port.postMessage(0);
  },

  web_beep: function() {
    VW.tone();
  },

  web_show_box: function(icon, title, titleLength, text, textLength) {
    return VW.showBox(icon, VW.str(title, titleLength), VW.str(text, textLength));
  },

  web_box_open: function(box) {
    return VW.boxes[box] ? 1 : 0;
  },

  web_wait_box: function(box) {
    Asyncify.handleSleep((wake) => {
      const b = VW.boxes[box];
      if (!b) { wake(); return; }
      b.wake = wake;
    });
  },

  web_sleeping: function() {
    return VW.sleeping() ? 1 : 0;
  },

  web_clipboard: function(buffer, size) {
    if (!VW.clipFresh) return -1;
    if (buffer && size > 0) stringToUTF8(VW.clip, buffer, size + 1);
    return lengthBytesUTF8(VW.clip);
  },

  web_set_clipboard: function(text, length) {
    VW.setClipboard(VW.str(text, length));
  },

  // Edit > Paste without the clipboard's text in hand: the asynchronous Clipboard API where the
  // browser allows it, otherwise a note that the keyboard's paste works.
  web_paste_later: function(id) {
    const c = VW.controls[id];
    const fail = () => VW.note('This browser lets Velmora read the clipboard only when you paste ' +
      'with the keyboard: press ' + (VW.isMac() ? '\u2318V' : 'Ctrl+V') + ' in the field.');
    try {
      if (!navigator.clipboard || !navigator.clipboard.readText) { fail(); return; }
      navigator.clipboard.readText().then((text) => {
        VW.clip = text;
        VW.clipFresh = true;
        if (VW.controls[id] === c) _web_paste(c.ptr);
      }, fail);
    } catch (e) {
      fail();
    }
  },

  // Quit: the page says plainly that Velmora has ended and how to start it again.
  web_end: function(code) {
    Object.keys(VW.timers).forEach((t) => VW.stopTimer(t));
    document.title = 'Velmora has ended';
    document.body.innerHTML = '<main class="vw-ended"><h1>Velmora has ended.</h1>' +
      '<p>To start it again, reload this page (F5, or the browser\'s reload button) or ' +
      '<a href="">open Velmora anew</a>.</p></main>';
    if (Module['onQuit']) Module['onQuit'](code);
  },
};

autoAddDeps(LibraryVelmoraWeb, '$VW');
mergeInto(LibraryManager.library, LibraryVelmoraWeb);
