// The test driver's page side: DOM events dispatched to the real elements, as the browser
// dispatches a user's, so that they reach exactly the listeners a user's input reaches. Where a
// script's events have no default action (typing, deleting, the clipboard's keys), the driver does
// what the browser would do for a user's, unless a listener prevented it.

var LibraryVelmoraTesting = {
  $VT__deps: ['$VW', '$VWWindows', '$VWMenus', '$VWBoxes', '$VWClipboard', '$VWFields', '$VWLoop'],
  $VT: {
    names: ['Backspace', 'Tab', 'Enter', 'Enter', 'Decimal', 'Escape', 'ArrowLeft', 'ArrowRight',
            'ArrowUp', 'ArrowDown', 'Home', 'End', 'PageUp', 'PageDown', 'Insert', 'Delete', 'F1',
            'F10', 'F12', 'PrintScreen', 'Shift', 'Control'],
    codes: {Enter: 'Enter', Decimal: 'NumpadDecimal', Shift: 'ShiftLeft', Control: 'ControlLeft'},
    // The physical key of a character, where a US keyboard has one.
    codeOf: function(ch) {
      if (/^[a-z]$/i.test(ch)) return 'Key' + ch.toUpperCase();
      if (/^[0-9]$/.test(ch)) return 'Digit' + ch;
      return {'.': 'Period', '-': 'Minus', ',': 'Comma', ' ': 'Space'}[ch] || '';
    },
    // The element that has the keyboard in that window: an open menu's, its focused control's, or
    // the page's.
    target: function(w) {
      const active = document.activeElement;
      if (VWMenus.current && active && active.closest('.vw-menu-wrap')) return active;
      if (w && active && w.el.contains(active)) return active;
      return document.body;
    },
    // One key, pressed and released, with the browser's default action for a user's key.
    press: function(target, key, code, flags, extra) {
      const init = {key, code, bubbles: true, cancelable: true, composed: true,
                    shiftKey: !!(flags & 1), ctrlKey: !!(flags & 2), altKey: !!(flags & 4),
                    location: code === 'NumpadDecimal' || extra === 'keypad' ? 3 : 0};
      const down = new KeyboardEvent('keydown', init);
      const go = target.dispatchEvent(down);
      if (go) VT.defaultAction(document.activeElement || target, key, init);
      (document.activeElement || target).dispatchEvent(new KeyboardEvent('keyup', init));
    },
    defaultAction: function(el, key, init) {
      const field = el && (el.tagName === 'INPUT' || el.tagName === 'TEXTAREA');
      if (!field) return;
      const ctrl = init.ctrlKey && !init.altKey;
      const input = (type, data) => el.dispatchEvent(new InputEvent('beforeinput',
        {inputType: type, data, bubbles: true, cancelable: true, composed: true}));
      const clip = (type) => {
        const data = new DataTransfer();
        if (type === 'paste') data.setData('text/plain', VWClipboard.text);
        el.dispatchEvent(new ClipboardEvent(type, {clipboardData: data, bubbles: true, cancelable: true}));
      };
      if (ctrl && key.toLowerCase() === 'v' || key === 'Insert' && init.shiftKey) clip('paste');
      else if (ctrl && key.toLowerCase() === 'c' || key === 'Insert' && ctrl) clip('copy');
      else if (ctrl && key.toLowerCase() === 'x' || key === 'Delete' && init.shiftKey) clip('cut');
      else if (ctrl && key.toLowerCase() === 'a') el.select();
      else if (ctrl && key.toLowerCase() === 'z') input('historyUndo', null);
      else if (key === 'Backspace') input('deleteContentBackward', null);
      else if (key === 'Delete') input('deleteContentForward', null);
      else if (key === 'Enter' && el.tagName === 'TEXTAREA') input('insertLineBreak', null);
      else if (['Home', 'End', 'ArrowLeft', 'ArrowRight'].includes(key)) VT.caret(el, key);
      else if ([...key].length === 1 && !init.ctrlKey && !init.altKey) input('insertText', key);
    },
    // Moves the caret as those keys do: to the line's start or end, or a character on.
    caret: function(el, key) {
      const v = el.value, at = el.selectionEnd;
      let to = at;
      if (key === 'Home') to = v.lastIndexOf('\n', at - 1) + 1;
      else if (key === 'End') to = v.indexOf('\n', at) < 0 ? v.length : v.indexOf('\n', at);
      else to = Math.max(0, Math.min(v.length, at + (key === 'ArrowLeft' ? -1 : 1)));
      el.setSelectionRange(to, to);
    },
    // A press and release at a point of the page, to whatever lies on top there.
    pointer: function(x, y, button, count, phases) {
      const el = document.elementFromPoint(x, y);
      if (!el) return;
      const init = {clientX: x, clientY: y, button, buttons: button === 0 ? 1 : button === 2 ? 2 : 4,
                    bubbles: true, cancelable: true, composed: true, pointerId: 1,
                    pointerType: 'mouse', isPrimary: true, view: window};
      if (phases & 1) {
        const go = el.dispatchEvent(new PointerEvent('pointerdown', init)) &
                   el.dispatchEvent(new MouseEvent('mousedown', Object.assign({}, init, {detail: count})));
        // A user's press gives the focus to what it lands on, where that takes it.
        const focusable = el.closest('input,textarea,button,[tabindex]');
        if (go && focusable && !focusable.disabled) focusable.focus();
      }
      if (phases & 2) {
        el.dispatchEvent(new PointerEvent('pointerup', Object.assign({}, init, {buttons: 0})));
        el.dispatchEvent(new MouseEvent('mouseup', Object.assign({}, init, {buttons: 0, detail: count})));
        el.dispatchEvent(new MouseEvent(button === 2 ? 'contextmenu' : 'click', Object.assign({}, init, {buttons: 0, detail: count})));
      }
    },
    // A point of an element, in its own logical pixels, on the page.
    point: function(el, w, x, y) {
      const r = el.getBoundingClientRect();
      return [r.left + (x + 0.5) * w.scale, r.top + (y + 0.5) * w.scale];
    },
  },

  vt_type: function(id, text) {
    const c = VW.controls[id];
    for (const ch of UTF8ToString(text)) VT.press(VT.target(c.win), ch, VT.codeOf(ch), ch !== ch.toLowerCase() ? 1 : 0);
  },
  vt_window_type: function(id, text) {
    const w = VW.windows[id];
    for (const ch of UTF8ToString(text)) VT.press(VT.target(w), ch, VT.codeOf(ch), ch !== ch.toLowerCase() ? 1 : 0);
  },
  vt_key: function(id, isWindow, key, flags) {
    const w = isWindow ? VW.windows[id] : VW.controls[id].win;
    const name = VT.names[key];
    if (name === 'Decimal') {
      // The keypad's decimal key as a layout with a decimal comma has it.
      VT.press(VT.target(w), ',', 'NumpadDecimal', flags, 'keypad');
      return;
    }
    VT.press(VT.target(w), name, VT.codes[name] || name, flags, key === 3 ? 'keypad' : '');
  },
  vt_chord: function(id, isWindow, letter, flags) {
    const w = isWindow ? VW.windows[id] : VW.controls[id].win;
    const ch = String.fromCharCode(letter);
    VT.press(VT.target(w), flags & 1 ? ch : ch.toLowerCase(), VT.codeOf(ch), flags);
  },
  vt_click: function(id, isWindow, x, y, button, count, phases) {
    const w = isWindow ? VW.windows[id] : VW.controls[id].win;
    const el = isWindow ? w.content : VW.controls[id].el;
    const p = VT.point(el, w, x, y);
    VT.pointer(p[0], p[1], button, count, phases);
  },
  vt_activate: function(id) {
    const w = VW.windows[id];
    VWWindows.activate(w);
  },
  vt_close_menus: function() {
    VWMenus.close(true);
  },
  // Readies the menu that holds the entry as it opens, then chooses the entry if asked; gives
  // whether the entry is enabled.
  vt_menu: function(windowId, entry, choose) {
    const w = VW.windows[windowId];
    const item = w.entries[entry];
    if (!item) return 0;
    const i = w.menus.findIndex((m) => m.items.includes(item));
    // A menu that is open already (from the keyboard, say) stays open, readied anew.
    const open = VWMenus.current && VWMenus.current.w === w && VWMenus.current.i === i;
    if (open) _web_menu_opening(w.ptr); else VWMenus.open(w, i, false);
    const enabled = item.getAttribute('aria-disabled') !== 'true';
    if (choose && enabled) item.click(); else if (!open) VWMenus.close(true);
    return enabled ? 1 : 0;
  },
  // A drag from elsewhere over the field and dropped: what its source is told, 0 ignored, 1 copy,
  // 2 move.
  vt_drop: function(id, text, offered) {
    const el = VW.controls[id].el;
    const data = new DataTransfer();
    data.setData('text/plain', UTF8ToString(text));
    data.effectAllowed = offered === 2 ? 'move' : 'copy';
    const r = el.getBoundingClientRect();
    // A move is asked for with Shift, as a user does.
    const init = {dataTransfer: data, bubbles: true, cancelable: true, composed: true, shiftKey: offered === 2,
                  clientX: r.left + r.width / 2, clientY: r.top + r.height / 2};
    const told = (ev) => ({copy: 1, move: 2}[ev.vwEffect] || 0);
    const enter = new DragEvent('dragenter', init);
    if (el.dispatchEvent(enter)) return 0;
    const over = new DragEvent('dragover', init);
    if (el.dispatchEvent(over) || told(over) === 0) return 0;
    const drop = new DragEvent('drop', init);
    el.dispatchEvent(drop);
    return told(drop) === 0 ? 0 : told(over);
  },
  vt_box_ok: function(box) {
    const b = VWBoxes.all[box];
    if (b) b.el.querySelector('.vw-ok').dispatchEvent(new MouseEvent('click', {bubbles: true, cancelable: true}));
  },
  vt_box_open: function(box) {
    return VWBoxes.all[box] ? 1 : 0;
  },
  vt_title: function(id, buffer, size) {
    const t = VW.windows[id].title;
    if (buffer && size > 0) stringToUTF8(t, buffer, size + 1);
    return lengthBytesUTF8(t);
  },
  vt_content_area: function(id, out) {
    const w = VW.windows[id];
    const c = w.content;
    // Below the title bar, which is the window's frame; a menu bar is the window's own.
    HEAP32[out >> 2] = c.offsetLeft;
    HEAP32[(out >> 2) + 1] = c.offsetTop - (w.titlebar.hidden ? 0 : w.titlebar.offsetHeight);
    HEAP32[(out >> 2) + 2] = c.offsetWidth;
    HEAP32[(out >> 2) + 3] = c.offsetHeight;
  },
  vt_geometry: function(id, out) {
    const el = VW.controls[id].el;
    HEAP32[out >> 2] = el.offsetLeft;
    HEAP32[(out >> 2) + 1] = el.offsetTop;
    HEAP32[(out >> 2) + 2] = el.offsetWidth;
    HEAP32[(out >> 2) + 3] = el.offsetHeight;
  },
  vt_accessible_name: function(id, buffer, size) {
    const c = VW.controls[id];
    const t = c.kind === 1 ? c.el.textContent.replace(/\n/g, '\r\n') : c.el.getAttribute('aria-label') || '';
    if (buffer && size > 0) stringToUTF8(t, buffer, size + 1);
    return lengthBytesUTF8(t);
  },
  // 0 push button, 1 picture, 2 editable text, 3 other; with 4 added when it takes the focus.
  vt_role: function(id) {
    const el = VW.controls[id].el;
    const role = el.getAttribute('role');
    let r = 3;
    if (role === 'button') r = 0;
    else if (role === 'img') r = 1;
    else if ((el.tagName === 'INPUT' || el.tagName === 'TEXTAREA') && !el.readOnly) r = 2;
    return r + (el.tabIndex >= 0 && (el.tagName !== 'CANVAS' || el.hasAttribute('tabindex')) ? 4 : 0);
  },
  vt_press_accessibly: function(id) {
    const el = VW.controls[id].el;
    if (el.getAttribute('role') !== 'button') return 0;
    el.dispatchEvent(new MouseEvent('click', {bubbles: true, cancelable: true, detail: 0}));
    return 1;
  },
  // As a screen reader sets a field's value: the element's text changed, then an input event.
  vt_set_value: function(id, text) {
    const el = VW.controls[id].el;
    el.value = UTF8ToString(text);
    el.dispatchEvent(new InputEvent('input', {inputType: 'insertReplacementText', bubbles: true}));
  },
  vt_insert_value: function(id, offset, text) {
    const c = VW.controls[id];
    const at = VWFields.unit(c.el.value, Math.max(0, offset));
    c.el.value = c.el.value.slice(0, at) + UTF8ToString(text) + c.el.value.slice(at);
    c.el.dispatchEvent(new InputEvent('input', {inputType: 'insertText', bubbles: true}));
  },
  vt_clipboard: function(buffer, size) {
    if (buffer && size > 0) stringToUTF8(VWClipboard.text, buffer, size + 1);
    return lengthBytesUTF8(VWClipboard.text);
  },
  // Whether the test can sleep now: not from inside a handler that the page called, which has the
  // page's own frames below it (Asyncify unwinds WebAssembly frames only).
  vt_can_sleep: function() {
    return Asyncify.exportCallStack.length <= 1 && !Asyncify.currData ? 1 : 0;
  },
  // Runs what is pending now, without the browser: posted tasks and timers that are due.
  vt_drain: function() {
    VWLoop.drain();
  },
  vt_canvas_pending: function(id) {
    return VW.controls[id].pending ? 1 : 0;
  },
};

autoAddDeps(LibraryVelmoraTesting, '$VT');
mergeInto(LibraryManager.library, LibraryVelmoraTesting);
