// Part of velmora.js, before the program: fetches the five pictures, at the screen's density, into
// the folder where the program looks for them beside itself, and decodes them, while the module
// loads: the program starts once they are in, and a canvas that shows one as it is draws it at
// once. They come in one file, velmora.pictures (site.cmake joins the PNG files in the order of
// velmoraPictureNames), so that the page asks for three files in all, where a browser opens at
// most six connections to a server at a time.
var velmoraPictureFolder = '/velmora/share/velmora/pictures';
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
    FS.mkdirTree(velmoraPictureFolder);
    pictures.forEach((picture) => {
      if (picture[1]) FS.writeFile(velmoraPictureFolder + '/' + picture[0], picture[1]);
    });
    removeRunDependency('pictures');
  });
}];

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
