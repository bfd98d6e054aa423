// Part of velmora.js, before the program: the page's start. It fetches the pictures, says so
// plainly when the program cannot start, and keeps the site for offline use.
//
// The five pictures, at the screen's density, are held for the program (heldPictures, their bytes
// by file name: it looks for no picture files) and decoded while the module loads: the program
// starts once they are in, and a canvas that shows one as it is draws it at once. They come in
// one file, velmora.pictures (site.cmake joins the PNG files in the order of velmoraPictureNames),
// so that the page asks for three files in all, where a browser opens at most six connections to
// a server at a time.
var velmoraPictureNames = ['VelmoraTitle.png', 'compute.png', 'info.png', 'clear.png', 'VelmoraTitle2.png'];
Module['decodedPictures'] = [];

// The PNG files of the joined file, each ending with its IEND chunk.
function velmoraSplitPictures(bytes) {
  const files = [];
  let start = 0;
  let at = 8;
  while (at + 12 <= bytes.length) {
    const length = ((bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3]) >>> 0;
    const end = at + 12 + length;
    if (String.fromCharCode(bytes[at + 4], bytes[at + 5], bytes[at + 6], bytes[at + 7]) === 'IEND') {
      files.push(bytes.subarray(start, end));
      start = end;
      at = end + 8;
    } else {
      at = end;
    }
  }
  return files;
}

function velmoraDecodePicture(name, bytes) {
  if (!bytes || !window.createImageBitmap) return [name, bytes];
  const decoded = {bytes: bytes.slice(), bitmap: null};
  Module['decodedPictures'].push(decoded);
  return createImageBitmap(new Blob([bytes], {type: 'image/png'}))
    .then((bitmap) => { decoded.bitmap = bitmap; }, () => {})
    .then(() => [name, bytes]);
}

var velmoraPictures =
  fetch('pictures/' + ((window.devicePixelRatio || 1) > 1 ? '2x/' : '1x/') + 'velmora.pictures')
    .then((response) => (response.ok ? response.arrayBuffer() : null))
    .then((joined) => {
      const files = joined ? velmoraSplitPictures(new Uint8Array(joined)) : [];
      return Promise.all(velmoraPictureNames.map((name, i) => velmoraDecodePicture(name, files[i])));
    }, () => []);
Module['preRun'] = [function () {
  addRunDependency('pictures');
  velmoraPictures.then((pictures) => {
    Module['heldPictures'] = new Map(pictures.filter((picture) => picture[1]));
    removeRunDependency('pictures');
  });
}];

// A module that cannot be fetched or compiled (the connection lost, a browser without
// WebAssembly), or a program stopped by an error: the page says so and how to start again, where
// it would otherwise go on saying that Velmora is starting, or show windows that no longer answer.
// The first reason given is the one shown: the module's loader reports a failure again as it
// gives up.
var velmoraStopped = (function () {
  let shown = false;
  return function (what) {
    if (shown) return;
    shown = true;
    const started = !!document.getElementById('vw-root');
    document.title = started ? 'Velmora has stopped' : 'Velmora could not start';
    const notice = document.createElement('main');
    notice.className = 'vw-ended';
    notice.setAttribute('role', 'alert');
    const heading = document.createElement('h1');
    heading.textContent = started ? 'Velmora has stopped because of an error.' : 'Velmora could not start.';
    const advice = document.createElement('p');
    advice.textContent = typeof WebAssembly !== 'object'
      ? 'Velmora needs WebAssembly, which this browser has turned off or does not have.'
      : (started ? 'To start it again, reload this page' : 'Check the connection, then reload this page') +
        ' (F5, or the browser\'s reload button).';
    const detail = document.createElement('p');
    detail.textContent = 'Details: ' + what;
    notice.append(heading, advice, detail);
    document.body.replaceChildren(notice);
  };
})();
Module['onAbort'] = velmoraStopped;

// The module, compiled as it arrives, or from its bytes where the server does not call it
// application/wasm. One that does not arrive (a connection lost on the way) stops the start with
// the notice above.
Module['instantiateWasm'] = function (imports, received) {
  const file = () => fetch('velmora.wasm', {credentials: 'same-origin'}).then((response) => {
    if (!response.ok) throw new Error('velmora.wasm: ' + response.status + ' ' + response.statusText);
    return response;
  });
  const streamed = WebAssembly.instantiateStreaming
    ? WebAssembly.instantiateStreaming(file(), imports) : Promise.reject(new Error('no streaming'));
  streamed
    .catch(() => file().then((response) => response.arrayBuffer())
      .then((bytes) => WebAssembly.instantiate(bytes, imports)))
    .then((result) => received(result.instance, result.module), velmoraStopped);
  return {};
};

// Works offline after the first visit: the service worker keeps the site. It is registered once
// the main window is up, so that its start takes no turn from the program's.
if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  const waitForMain = new MutationObserver(() => {
    if (!document.getElementById('vw-main')) return;
    waitForMain.disconnect();
    setTimeout(() => navigator.serviceWorker.register('sw.js').catch(() => {}), 500);
  });
  waitForMain.observe(document.documentElement, {childList: true, subtree: true});
}
