// Canvases and their pictures: the browser decodes a picture (createImageBitmap with the size) at
// the canvas's device pixels for the screen's devicePixelRatio, draws it once, and the layer is
// told when the scale changes so that it decodes anew. A canvas that is a picture-button takes
// presses, a screen reader's click and Enter or Space. A canvas has no pixels until its picture
// is drawn. The pictures the page fetched with the program are held here for it.

var LibraryVelmoraPictures = {
  $VWPictures: {
    listen: function(c) {
      const el = c.el, ptr = c.ptr;
      el.width = 0;
      el.height = 0;
      el.addEventListener('pointerdown', (ev) => {
        const p = VW.at(el, ev, c.win);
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
    },
    // A picture the page decoded while the module loaded (Module['decodedPictures'], each
    // {bytes, bitmap} once decoded), taken for the canvas that shows those bytes as they are: it is
    // drawn at once rather than after a decode of its own.
    decoded: function(png, length) {
      const pictures = Module['decodedPictures'] || [];
      const i = pictures.findIndex((p) => p.bitmap && p.bytes.length === length &&
                                          p.bytes.every((b, k) => b === HEAPU8[png + k]));
      return i < 0 ? null : pictures.splice(i, 1)[0].bitmap;
    },
    watchScale: function() {
      const q = matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
      const changed = () => {
        q.removeEventListener('change', changed);
        VWPictures.watchScale();
        _web_scale_changed();
      };
      q.addEventListener('change', changed);
    },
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
    const ready = scaled ? null : VWPictures.decoded(png, length);
    if (ready) {
      canvas.width = width;
      canvas.height = height;
      canvas.getContext('2d').drawImage(ready, 0, 0);
      ready.close();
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

  // The pictures the page fetched for the program (Module['heldPictures'], their bytes by file
  // name), where it has them: the program then looks for no picture files.
  web_holds_pictures: function() {
    return Module['heldPictures'] ? 1 : 0;
  },
  web_held_picture: function(name, nameLength, buffer, size) {
    const bytes = Module['heldPictures'] && Module['heldPictures'].get(VW.str(name, nameLength));
    if (!bytes) return -1;
    if (bytes.length <= size) HEAPU8.set(bytes, buffer);
    return bytes.length;
  },
};

autoAddDeps(LibraryVelmoraPictures, '$VW');
autoAddDeps(LibraryVelmoraPictures, '$VWPictures');
mergeInto(LibraryManager.library, LibraryVelmoraPictures);
