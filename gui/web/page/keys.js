// Keys: the browser's keyboard events as the layer's KeyEvent has them, the browser's own
// shortcuts that keep their action, and the picture-buttons' access keys.

var LibraryVelmoraKeys = {
  $VWKeys: {
    // The layer's key codes of the named keys; F-keys, modifiers and characters are told apart
    // below, anything else is "other" (18).
    codes: {Backspace: 1, Tab: 2, Enter: 4, Escape: 5, ArrowLeft: 6, ArrowRight: 7, ArrowUp: 8,
            ArrowDown: 9, Home: 10, End: 11, PageUp: 12, PageDown: 13, Insert: 14, Delete: 15},
    modifiers: ['Shift', 'Control', 'Alt', 'Meta', 'AltGraph', 'CapsLock', 'NumLock',
                'ScrollLock', 'OS', 'Fn', 'Hyper', 'Super'],
    isMac: function() { return /Mac|iPhone|iPad/.test(navigator.platform || ''); },
    // Code, text, letter, function number, flags.
    read: function(ev) {
      const k = ev.key;
      let code = 18, text = '', fn = 0;
      let ctrl = ev.ctrlKey;
      let letter = 0;
      const m = /^(Key([A-Z])|Digit([0-9]))$/.exec(ev.code || '');
      if (m) letter = (m[2] || m[3]).charCodeAt(0);
      // On a Mac the edit commands are Command with their letter.
      if (VWKeys.isMac() && ev.metaKey && 'ZXCVA'.includes(String.fromCharCode(letter))) ctrl = true;
      const meta = ev.metaKey && !ctrl;
      if (k in VWKeys.codes) code = VWKeys.codes[k];
      if (k === 'Tab' && ev.shiftKey) code = 3;
      if (/^F([0-9]+)$/.test(k)) { code = 16; fn = +k.slice(1); }
      if (VWKeys.modifiers.includes(k)) code = 17;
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
    // Hands a key to a field's or a window's handler (fn): whether it took it.
    send: function(fn, target, k) {
      return VW.call(fn, target, k.code, k.text, k.letter, k.fn, k.flags) === 1;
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
    // Gives a picture-button of that label a letter of its name no other button of its window
    // has, said in its tooltip and aria-keyshortcuts.
    assign: function(c, label) {
      const el = c.el;
      c.key = '';
      el.removeAttribute('aria-keyshortcuts');
      if (!label) return;
      const taken = Object.values(VW.controls).filter((o) => o !== c && o.win === c.win && o.key)
        .map((o) => o.key);
      const letter = [...label.toLowerCase()].find((ch) => /[a-z]/.test(ch) && !taken.includes(ch));
      if (letter) {
        c.key = letter;
        el.setAttribute('aria-keyshortcuts', 'Alt+Shift+' + letter.toUpperCase());
        el.title = label + ' (Alt+Shift+' + letter.toUpperCase() + ')';
      }
    },
  },
};

autoAddDeps(LibraryVelmoraKeys, '$VW');
mergeInto(LibraryManager.library, LibraryVelmoraKeys);
