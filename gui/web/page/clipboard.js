// The clipboard. A page reads it only in a paste event or asynchronously: the backend keeps the
// text the page last put on it or read from it, and holds it for the clipboard's while the page
// has kept the focus since; otherwise Ctrl+V is left to the browser, whose paste event brings the
// text, and Edit > Paste reads it with the asynchronous Clipboard API, or notes that Ctrl+V works
// where the browser will not.

var LibraryVelmoraClipboard = {
  $VWClipboard: {
    text: '',        // the clipboard's text as the page last saw it
    fresh: false,    // whether it still is the clipboard's

    took: function(text) {
      VWClipboard.text = text;
      VWClipboard.fresh = true;
    },
    set: function(text) {
      VWClipboard.took(text);
      try { if (navigator.clipboard) navigator.clipboard.writeText(text).catch(() => {}); } catch (e) {}
    },
    stale: function() { VWClipboard.fresh = false; },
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
      clearTimeout(VWClipboard.noteTimer);
      VWClipboard.noteTimer = setTimeout(() => { n.hidden = true; }, 6000);
    },

    // A field's paste, copy and cut: the text through the paste rule (a text area takes it as it
    // is), and the selection onto the clipboard.
    listen: function(c) {
      const el = c.el;
      el.addEventListener('paste', (ev) => {
        ev.preventDefault();
        const text = ev.clipboardData ? ev.clipboardData.getData('text/plain') : '';
        VWClipboard.took(text);
        _web_paste(c.ptr);
      });
      el.addEventListener('copy', (ev) => {
        const a = el.selectionStart, b = el.selectionEnd;
        if (a === b) return;
        ev.preventDefault();
        const text = c.value.slice(a, b);
        if (ev.clipboardData) ev.clipboardData.setData('text/plain', text);
        VWClipboard.took(text);
      });
      el.addEventListener('cut', (ev) => {
        const a = el.selectionStart, b = el.selectionEnd;
        ev.preventDefault();
        if (a === b || el.readOnly) return;
        const text = c.value.slice(a, b);
        if (ev.clipboardData) ev.clipboardData.setData('text/plain', text);
        VWClipboard.took(text);
        VWFields.replace(c, '');
      });
    },
  },

  web_clipboard: function(buffer, size) {
    if (!VWClipboard.fresh) return -1;
    if (buffer && size > 0) stringToUTF8(VWClipboard.text, buffer, size + 1);
    return lengthBytesUTF8(VWClipboard.text);
  },

  web_set_clipboard: function(text, length) {
    VWClipboard.set(VW.str(text, length));
  },

  // Edit > Paste without the clipboard's text in hand: the asynchronous Clipboard API where the
  // browser allows it, otherwise a note that the keyboard's paste works.
  web_paste_later: function(id) {
    const c = VW.controls[id];
    const fail = () => VWClipboard.note('This browser lets Velmora read the clipboard only when ' +
      'you paste with the keyboard: press ' + (VWKeys.isMac() ? '\u2318V' : 'Ctrl+V') + ' in the field.');
    try {
      if (!navigator.clipboard || !navigator.clipboard.readText) { fail(); return; }
      navigator.clipboard.readText().then((text) => {
        VWClipboard.took(text);
        if (VW.controls[id] === c) _web_paste(c.ptr);
      }, fail);
    } catch (e) {
      fail();
    }
  },
};

autoAddDeps(LibraryVelmoraClipboard, '$VW');
autoAddDeps(LibraryVelmoraClipboard, '$VWClipboard');
mergeInto(LibraryManager.library, LibraryVelmoraClipboard);
