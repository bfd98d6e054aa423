// The beep: a short tone through Web Audio.

var LibraryVelmoraBeep = {
  $VWBeep: {
    audio: null,
    tone: function() {
      try {
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        if (!VWBeep.audio) VWBeep.audio = new Context();
        const a = VWBeep.audio, o = a.createOscillator(), g = a.createGain();
        o.frequency.value = 880;
        g.gain.setValueAtTime(0.08, a.currentTime);
        g.gain.exponentialRampToValueAtTime(0.001, a.currentTime + 0.09);
        o.connect(g).connect(a.destination);
        o.start();
        o.stop(a.currentTime + 0.1);
      } catch (e) {}
    },
  },

  web_beep: function() {
    VWBeep.tone();
  },
};

autoAddDeps(LibraryVelmoraBeep, '$VWBeep');
mergeInto(LibraryManager.library, LibraryVelmoraBeep);
