// Controls as elements of their window's content, placed where the layer puts them: text fields
// (<input>), labels (text that lets presses through to what lies beneath), canvases, separators
// and the text area (<textarea>); their look, their accessible names and whether they are shown.

var LibraryVelmoraControls = {
  $VWControls: {
    // By the layer's control kind: field, label, canvas, separator, area.
    tags: ['input', 'div', 'canvas', 'div', 'textarea'],
    classes: ['field', 'label', 'canvas', 'separator', 'area'],
  },

  web_new_control: function(windowId, ptr, kind) {
    const w = VW.windows[windowId];
    const id = VW.next++;
    const el = document.createElement(VWControls.tags[kind]);
    el.className = 'vw-control vw-' + VWControls.classes[kind];
    const c = {id, ptr, win: w, el, kind, value: '', undo: [], visible: true};
    VW.controls[id] = c;
    if (kind === 0) {
      el.type = 'text';
      el.autocomplete = 'off';
      el.spellcheck = false;
      el.setAttribute('autocapitalize', 'off');
      el.setAttribute('autocorrect', 'off');
    }
    if (kind === 0 || kind === 4) VWFields.listen(c);
    if (kind === 3) el.setAttribute('role', 'separator');
    if (kind === 2) VWPictures.listen(c);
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
    const label = VW.str(name, length);
    if (label) c.el.setAttribute('aria-label', label); else c.el.removeAttribute('aria-label');
    if (c.kind !== 2) return;
    // A picture-button is pressed from the keyboard with Alt+Shift and a letter of its name.
    c.el.setAttribute('role', role === 1 ? 'button' : 'img');
    VWKeys.assign(c, role === 1 ? label : '');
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
    if (c.win.visible && c.visible && !VWBoxes.any()) c.el.focus({preventScroll: true});
  },
};

autoAddDeps(LibraryVelmoraControls, '$VW');
autoAddDeps(LibraryVelmoraControls, '$VWControls');
mergeInto(LibraryManager.library, LibraryVelmoraControls);
