// The program's events that come from no element: timers (the browser's) and posted tasks, each
// run in a turn of the page's loop of its own (a message to itself, sooner than a timer).

var LibraryVelmoraLoop = {
  $VWLoop: {
    timers: {},
    tasks: [],
    port: null,

    stop: function(id) {
      const t = VWLoop.timers[id];
      if (!t) return;
      clearTimeout(t.handle);
      clearInterval(t.handle);
      delete VWLoop.timers[id];
    },
    stopAll: function() { Object.keys(VWLoop.timers).forEach((t) => VWLoop.stop(t)); },
    fire: function(id) {
      const t = VWLoop.timers[id];
      if (!t) return;
      if (t.repeating) t.due = Date.now() + t.ms; else delete VWLoop.timers[id];
      _web_timer_expired(id);
    },
    post: function(task) {
      if (!VWLoop.port) {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => {
          const next = VWLoop.tasks.shift();
          if (next !== undefined) _web_run_task(next);
        };
        VWLoop.port = channel.port2;
      }
      VWLoop.tasks.push(task);
      VWLoop.port.postMessage(0);
    },
    // Runs the posted tasks and the timers that are due at once, as the page's loop would.
    drain: function() {
      for (let n = VWLoop.tasks.length; n > 0 && VWLoop.tasks.length; --n) _web_run_task(VWLoop.tasks.shift());
      const now = Date.now();
      Object.keys(VWLoop.timers).forEach((id) => {
        const t = VWLoop.timers[id];
        if (!t || t.due > now) return;
        if (t.repeating) t.due = now + t.ms; else VWLoop.stop(id);
        _web_timer_expired(+id);
      });
    },
  },

  web_timer_start: function(id, ms, repeating) {
    VWLoop.stop(id);
    VWLoop.timers[id] = {ms, repeating, due: Date.now() + ms,
                         handle: (repeating ? setInterval : setTimeout)(() => VWLoop.fire(id), ms)};
  },

  web_timer_stop: function(id) {
    VWLoop.stop(id);
  },

  web_post: function(task) {
    VW.start();
    VWLoop.post(task);
  },
};

autoAddDeps(LibraryVelmoraLoop, '$VW');
autoAddDeps(LibraryVelmoraLoop, '$VWLoop');
mergeInto(LibraryManager.library, LibraryVelmoraLoop);
