// Text dragged onto a text field or area: it says while it is dragged over whether it takes the
// text (the paste rule, asked in advance), and a dropped text goes through the paste rule.

var LibraryVelmoraDrop = {
  $VWDrop: {
    listen: function(c) {
      c.el.addEventListener('dragenter', (ev) => VWDrop.drag(c, ev, 1));
      c.el.addEventListener('dragover', (ev) => VWDrop.drag(c, ev, 0));
      c.el.addEventListener('drop', (ev) => VWDrop.drop(c, ev));
    },
    drag: function(c, ev, entering) {
      const dt = ev.dataTransfer;
      if (!dt || c.el.readOnly || !Array.from(dt.types || []).includes('text/plain')) return;
      // A drag from another page keeps its text to itself until the drop: it is taken as a copy,
      // so that its source never deletes a text this field then refuses.
      const text = dt.getData('text/plain');
      if (text && !VW.call(_web_drag_over, c.ptr, text, entering)) {
        VWDrop.tell(ev, 'none');
        return;
      }
      ev.preventDefault();
      VWDrop.tell(ev, text ? VWDrop.effect(ev) : 'copy');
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
      if (dt) VWDrop.tell(ev, taken ? VWDrop.effect(ev) : 'none');
    },
  },
};

autoAddDeps(LibraryVelmoraDrop, '$VW');
mergeInto(LibraryManager.library, LibraryVelmoraDrop);
