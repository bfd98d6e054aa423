// The message box: a modal dialog over the whole page (role=alertdialog, the rest of the page
// inert), its OK button focused. ShowMessageBox waits for its answer through Asyncify: the stack of
// the handler that showed it is set aside while the browser runs, and resumed when OK is pressed.

var LibraryVelmoraMessageBox = {
  $VWBoxes__deps: ['$Asyncify'],
  $VWBoxes: {
    all: {},
    icons: [
      '<svg viewBox="0 0 32 32" width="32" height="32" aria-hidden="true"><path d="M16 2 31 29H1z" fill="#f5c400" stroke="#7a6200"/><path d="M14.5 11h3l-.6 10h-1.8zM14.6 23h2.8v2.8h-2.8z" fill="#000"/></svg>',
      '<svg viewBox="0 0 32 32" width="32" height="32" aria-hidden="true"><circle cx="16" cy="16" r="14" fill="#d32f2f"/><path d="M10 10l12 12M22 10 10 22" stroke="#fff" stroke-width="3"/></svg>'],
    any: function() { return Object.keys(VWBoxes.all).length > 0; },
    show: function(icon, title, text) {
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
        '<div class="vw-box-body">' + VWBoxes.icons[icon ? 1 : 0] +
        '<p class="vw-box-text" id="vw-box-text-' + id + '"></p></div>' +
        '<div class="vw-box-buttons"><button type="button" class="vw-ok">OK</button></div>';
      box.querySelector('.vw-box-title').textContent = title;
      box.querySelector('.vw-box-text').textContent = text.replace(/\r\n/g, '\n');
      back.appendChild(box);
      document.body.appendChild(back);
      const root = VW.root();
      const b = {el: back, open: true, wake: null, focus: document.activeElement, wasInert: root.inert};
      VWBoxes.all[id] = b;
      root.inert = true;
      const ok = box.querySelector('.vw-ok');
      const answer = (ev) => { if (ev) ev.preventDefault(); VWBoxes.close(id); };
      ok.addEventListener('click', answer);
      box.addEventListener('keydown', (ev) => {
        if (ev.key === 'Enter' || ev.key === 'Escape' || ev.key === ' ') answer(ev);
        else if (ev.key === 'Tab') { ev.preventDefault(); ok.focus(); }
      });
      ok.focus();
      return id;
    },
    close: function(id) {
      const b = VWBoxes.all[id];
      if (!b || !b.open) return;
      b.open = false;
      b.el.remove();
      delete VWBoxes.all[id];
      if (!VWBoxes.any()) VW.root().inert = false;
      if (b.focus && b.focus.focus && document.contains(b.focus)) b.focus.focus({preventScroll: true});
      if (b.wake) {
        const wake = b.wake;
        b.wake = null;
        wake();
        VW.release();
      }
    },
    // A key on the page while a box is open: the newest box answers Enter, Escape and Space
    // wherever the focus went, and no other key reaches the windows beneath.
    key: function(ev) {
      const boxes = Object.keys(VWBoxes.all);
      if (!boxes.length) return false;
      if (!ev.defaultPrevented && ['Enter', 'Escape', ' '].includes(ev.key)) {
        ev.preventDefault();
        VWBoxes.close(boxes[boxes.length - 1]);
      }
      return true;
    },
  },

  web_show_box: function(icon, title, titleLength, text, textLength) {
    return VWBoxes.show(icon, VW.str(title, titleLength), VW.str(text, textLength));
  },

  web_box_open: function(box) {
    return VWBoxes.all[box] ? 1 : 0;
  },

  // Sleeps (Asyncify) until the box is answered.
  web_wait_box: function(box) {
    Asyncify.handleSleep((wake) => {
      const b = VWBoxes.all[box];
      if (!b) { wake(); return; }
      b.wake = wake;
    });
  },
};

autoAddDeps(LibraryVelmoraMessageBox, '$VW');
autoAddDeps(LibraryVelmoraMessageBox, '$VWBoxes');
mergeInto(LibraryManager.library, LibraryVelmoraMessageBox);
