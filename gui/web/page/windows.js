// Windows: the window with a menu bar (the main window) is the page's content, centred below its
// menu bar; the others float above it with a title bar that moves them and a × that closes them.
// A window too wide for the page is scaled as a whole to fit it. The page's title follows the
// active window's, and keys that reach no control go to the active window.

var LibraryVelmoraWindows = {
  $VWWindows: {
    z: 10,
    active: null,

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
    refit: function() { Object.values(VW.windows).forEach((w) => { if (w.visible) VWWindows.fit(w); }); },

    activate: function(w) {
      if (!w || !w.visible) return;
      VWWindows.frame(w).style.zIndex = ++VWWindows.z;
      VWWindows.active = w;
      document.title = w.title || 'Velmora';
    },
    // What stacks a window among the others: the main window's frame in the page's flow, or the
    // floating window itself.
    frame: function(w) { return w.main ? w.el.parentNode : w.el; },
    topmost: function() {
      let best = null;
      const z = (w) => +VWWindows.frame(w).style.zIndex || 0;
      Object.values(VW.windows).forEach((w) => {
        if (w.visible && (!best || z(w) > z(best))) best = w;
      });
      return best;
    },

    // A key on the page: an open menu's or message box's first; one that no control took goes to
    // the active window.
    pageKey: function(ev) {
      if (VWMenus.current) { VWMenus.openKey(ev); return; }
      if (VWBoxes.key(ev)) return;
      if (ev.defaultPrevented) return;
      const w = VWWindows.active && VWWindows.active.visible ? VWWindows.active : VWWindows.topmost();
      if (!w) return;
      const target = ev.target;
      if (target && target.closest && target.closest('input,textarea,button,.vw-menu')) return;
      const k = VWKeys.read(ev);
      const browsers = VWKeys.browsers(ev, k);
      if (!browsers && (VWMenus.key(w, ev, k) || VWKeys.accessKey(w, ev, k))) return;
      const focus = document.activeElement;
      const taken = VWKeys.send(_web_window_key_down, w.ptr, k);
      // A key that moved the focus (the splash giving way) is not typed where it went.
      if ((taken || document.activeElement !== focus) && !browsers) ev.preventDefault();
    },

    // The title bar moves the window.
    dragBy: function(w, titlebar, close) {
      const el = w.el;
      titlebar.addEventListener('pointerdown', (ev) => {
        if (ev.target === close || ev.button !== 0) return;
        ev.preventDefault();
        VWWindows.activate(w);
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
    VWWindows.dragBy(w, titlebar, close);
    el.addEventListener('pointerdown', () => VWWindows.activate(w));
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
    if (VWWindows.active === w) document.title = w.title || 'Velmora';
  },

  web_window_place: function(id, offset) {
    const w = VW.windows[id];
    if (w.main) return;
    w.place = offset;
  },

  web_window_show: function(id, show) {
    const w = VW.windows[id];
    if (!show) {
      if (VWMenus.current && VWMenus.current.w === w) VWMenus.close(false);
      w.el.hidden = true;
      if (w.main) w.el.parentNode.hidden = true;
      w.visible = false;
      if (VWWindows.active === w) VWWindows.activate(VWWindows.topmost());
      return;
    }
    w.el.hidden = false;
    if (w.main) w.el.parentNode.hidden = false;
    const first = !w.visible && w.place !== undefined;
    w.visible = true;
    VWWindows.fit(w);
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
    VWWindows.activate(w);
  },

  web_window_visible: function(id) {
    return VW.windows[id].visible ? 1 : 0;
  },

  web_window_remove: function(id) {
    const w = VW.windows[id];
    if (!w) return;
    if (VWMenus.current && VWMenus.current.w === w) VWMenus.close(false);
    (w.main ? w.el.parentNode : w.el).remove();
    Object.keys(VW.controls).forEach((c) => { if (VW.controls[c].win === w) delete VW.controls[c]; });
    delete VW.windows[id];
    if (VWWindows.active === w) VWWindows.activate(VWWindows.topmost());
  },
};

autoAddDeps(LibraryVelmoraWindows, '$VW');
autoAddDeps(LibraryVelmoraWindows, '$VWWindows');
mergeInto(LibraryManager.library, LibraryVelmoraWindows);
