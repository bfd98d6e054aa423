// Text fields (<input>) and the text area (<textarea>), whose editing the backend does itself:
// every key goes to the core's KeyDown first (which inserts the accepted characters), and text
// that arrives otherwise (beforeinput from a phone's keyboard or a screen reader, an input
// method's composition, a value set by assistive technology) goes through the paste rule. Undo is
// the backend's own stack, as the native one forgets programmatic changes. Positions are counted
// in characters (code points) as the layer counts them.

var LibraryVelmoraFields = {
  $VWFields: {
    cps: function(s) { return [...s].length; },
    // The UTF-16 position of a character position.
    unit: function(s, cp) { let i = 0; for (const ch of s) { if (cp-- <= 0) break; i += ch.length; } return i; },
    selection: function(c) {
      const el = c.el, v = c.value;
      const a = el.selectionStart || 0, b = el.selectionEnd || 0;
      return [VWFields.cps(v.slice(0, a)), VWFields.cps(v.slice(0, b))];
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
      VWFields.remember(c);
      const a = c.el.selectionStart || 0, b = c.el.selectionEnd || 0;
      VWFields.put(c, c.value.slice(0, a) + text + c.value.slice(b), a + text.length);
    },
    undo: function(c) {
      const last = c.undo.pop();
      if (last) VWFields.put(c, last[0], last[1], last[2]);
    },
    focus: function(c) {
      if (!c) return;
      _web_focus_changed(c.win.ptr, c.id);
      if (c.win.visible) c.el.focus({preventScroll: true});
    },

    listen: function(c) {
      const el = c.el;
      el.addEventListener('focus', () => {
        _web_focus_changed(c.win.ptr, c.id);
        VWWindows.activate(c.win);
      });
      el.addEventListener('keydown', (ev) => VWFields.key(c, ev));
      el.addEventListener('beforeinput', (ev) => VWFields.beforeInput(c, ev));
      el.addEventListener('input', (ev) => VWFields.input(c, ev));
      el.addEventListener('compositionend', (ev) => {
        // An input method's text: the field as it was, then the text through the paste rule.
        if (c.kind !== 0) { c.value = el.value; return; }
        VWFields.put(c, c.value, c.caret || 0);
        if (ev.data) VW.call(_web_insert_text, c.ptr, ev.data);
      });
      el.addEventListener('compositionstart', () => { c.caret = el.selectionStart; });
      VWClipboard.listen(c);
      VWDrop.listen(c);
    },
    key: function(c, ev) {
      // A phone's keyboard or an input method: the text follows as beforeinput or composition.
      if (ev.isComposing || ev.keyCode === 229 || ev.key === 'Unidentified' || ev.key === 'Process') return;
      const k = VWKeys.read(ev);
      // The browser's own shortcuts reach the field's handler, as every key does, but keep their
      // action: a new tab, reloading, the developer tools.
      const browsers = VWKeys.browsers(ev, k);
      if (!browsers && (VWMenus.key(c.win, ev, k) || VWKeys.accessKey(c.win, ev, k))) return;
      // Without the clipboard's text in hand, the browser's own paste brings it (a paste event).
      const pasteKey = (k.ctrl && !k.alt && k.letter === 86) || (ev.key === 'Insert' && ev.shiftKey && !k.ctrl);
      if (pasteKey && !VWClipboard.fresh && !c.el.readOnly) return;
      const taken = VWKeys.send(_web_key_down, c.ptr, k);
      if (taken) {
        if (!browsers) ev.preventDefault();
        return;
      }
      if (k.code === 2 || k.code === 3) {
        // Tab moves along the window's chain; where it has nowhere to go, the page decides.
        const next = _web_next_in_chain(c.win.ptr, c.id, k.code === 3 ? 1 : 0);
        if (next) {
          ev.preventDefault();
          VWFields.focus(VW.controls[next]);
        }
      }
    },
    beforeInput: function(c, ev) {
      const el = c.el, type = ev.inputType || '';
      if (type === 'historyUndo' || type === 'historyRedo') {
        ev.preventDefault();
        if (type === 'historyUndo') VWFields.undo(c);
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
        if (text) VWFields.replace(c, text);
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
        VWFields.remember(c);
        VWFields.put(c, v.slice(0, a) + v.slice(b), a);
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
      VWFields.put(c, old, p);
      VW.call(_web_replace_range, c.ptr, VWFields.cps(old.slice(0, p)),
              VWFields.cps(old.slice(0, old.length - s)), now.slice(p, now.length - s));
    },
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
      VWFields.put(c, t, t.length);
      c.undo = [];
    } else {
      c.el.textContent = t;
    }
  },

  web_control_editing: function(id, out) {
    const c = VW.controls[id];
    const text = c.kind === 0 || c.kind === 4;
    const range = text ? VWFields.selection(c) : [0, 0];
    HEAP32[(out >> 2)] = text && !c.el.readOnly ? 1 : 0;
    HEAP32[(out >> 2) + 1] = text && c.undo.length ? 1 : 0;
    HEAP32[(out >> 2) + 2] = range[0];
    HEAP32[(out >> 2) + 3] = range[1];
    HEAP32[(out >> 2) + 4] = text ? VWFields.cps(c.value) : 0;
    if (c.kind === 4) {
      // The characters of the selection's first line before it, and of its last line after it.
      const v = c.value, a = c.el.selectionStart, b = c.el.selectionEnd;
      const end = v.indexOf('\n', b);
      HEAP32[(out >> 2) + 5] = VWFields.cps(v.slice(v.lastIndexOf('\n', a - 1) + 1, a));
      HEAP32[(out >> 2) + 6] = VWFields.cps(v.slice(b, end < 0 ? v.length : end));
    }
  },

  web_control_edit: function(id, command) {
    const c = VW.controls[id];
    const el = c.el;
    const selected = c.value.slice(el.selectionStart, el.selectionEnd);
    switch (command) {
      case 1: VWFields.undo(c); break;
      case 2: VWClipboard.set(selected); VWFields.replace(c, ''); break;
      case 3: VWClipboard.set(selected); break;
      case 4: VWFields.replace(c, ''); break;
      case 5: el.setSelectionRange(0, c.value.length); break;
    }
  },

  web_control_replace: function(id, text, length) {
    VWFields.replace(VW.controls[id], VW.str(text, length));
  },

  web_control_select: function(id, start, length) {
    const c = VW.controls[id];
    c.el.setSelectionRange(VWFields.unit(c.value, start), VWFields.unit(c.value, start + length));
  },

  web_control_clear_undo: function(id) {
    VW.controls[id].undo = [];
  },
};

autoAddDeps(LibraryVelmoraFields, '$VW');
autoAddDeps(LibraryVelmoraFields, '$VWFields');
mergeInto(LibraryManager.library, LibraryVelmoraFields);
