// The page side of the browser backend, its common part: the registry of the windows and controls
// the C++ side made (known to it by numbers), calls into the module, the page's own listeners, and
// the end of the program. The C++ side calls the web_ functions of this folder's files (imports of
// the WebAssembly module); the page's events call its exported functions (_web_key_down and the
// others of events.cpp), which hand them to the layer's core. Each file holds one job: windows.js,
// controls.js, fields.js, clipboard.js, drop.js, keys.js, menus.js, pictures.js, message_box.js,
// loop.js (timers and posted tasks), beep.js and style.js.

var LibraryVelmoraPage = {
  $VW__deps: ['$Asyncify', '$VWWindows', '$VWControls', '$VWFields', '$VWClipboard', '$VWDrop',
              '$VWKeys', '$VWMenus', '$VWPictures', '$VWBoxes', '$VWLoop', '$VWBeep', '$VWStyle'],
  $VW: {
    windows: {},
    controls: {},
    next: 1,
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
    // Frees the texts of the calls whose wait has ended.
    release: function() {
      VW.held.forEach((p) => _web_free(p));
      VW.held = [];
    },

    root: function() {
      let root = document.getElementById('vw-root');
      if (!root) {
        // The page's line for the wait goes with the first window.
        const starting = document.getElementById('vw-starting');
        if (starting) starting.remove();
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
    // A press's position in the element's own logical pixels.
    at: function(el, ev, w) {
      const r = el.getBoundingClientRect();
      const s = (w && w.scale) || 1;
      return [Math.floor((ev.clientX - r.left) / s), Math.floor((ev.clientY - r.top) / s)];
    },
    button: function(ev) { return ev.button === 2 ? 1 : ev.button === 1 ? 2 : 0; },

    // The page's own listeners, with the style sheet, once the program makes its first window or
    // posts its first task.
    started: false,
    start: function() {
      if (VW.started) return;
      VW.started = true;
      VWStyle.install();
      addEventListener('resize', () => VWWindows.refit());
      // Another program may change the clipboard while the page is not in front.
      addEventListener('blur', () => VWClipboard.stale());
      document.addEventListener('visibilitychange', () => { if (document.hidden) VWClipboard.stale(); });
      document.addEventListener('keydown', (ev) => VWWindows.pageKey(ev));
      document.addEventListener('pointerdown', (ev) => VWMenus.pressed(ev), true);
      VWPictures.watchScale();
    },
  },

  web_sleeping: function() {
    return VW.sleeping() ? 1 : 0;
  },

  // Quit: the page says plainly that Velmora has ended and how to start it again.
  web_end: function(code) {
    VWLoop.stopAll();
    document.title = 'Velmora has ended';
    document.body.innerHTML = '<main class="vw-ended"><h1>Velmora has ended.</h1>' +
      '<p>To start it again, reload this page (F5, or the browser\'s reload button) or ' +
      '<a href="">open Velmora anew</a>.</p></main>';
    if (Module['onQuit']) Module['onQuit'](code);
  },
};

autoAddDeps(LibraryVelmoraPage, '$VW');
mergeInto(LibraryManager.library, LibraryVelmoraPage);
