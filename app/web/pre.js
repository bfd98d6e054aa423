// Part of velmora.js, before the program: fetches the five pictures, at the screen's density,
// into the folder where the program looks for them beside itself, and decodes them, while the
// module loads: the program starts once they are in, and a canvas that shows one as it is draws
// it at once.
var velmoraPictureFolder = '/velmora/share/velmora/pictures';
Module['decodedPictures'] = [];
var velmoraPictures = Promise.all(
  ['VelmoraTitle.png', 'compute.png', 'info.png', 'clear.png', 'VelmoraTitle2.png'].map((name) =>
    fetch('pictures/' + ((window.devicePixelRatio || 1) > 1 ? '2x/' : '1x/') + name)
      .then((response) => (response.ok ? response.arrayBuffer() : null))
      .then((bytes) => {
        if (!bytes || !window.createImageBitmap) return [name, bytes];
        const decoded = {bytes: new Uint8Array(bytes.slice(0)), bitmap: null};
        Module['decodedPictures'].push(decoded);
        return createImageBitmap(new Blob([bytes], {type: 'image/png'}))
          .then((bitmap) => { decoded.bitmap = bitmap; }, () => {})
          .then(() => [name, bytes]);
      }, () => [name, null])));
Module['preRun'] = [function () {
  addRunDependency('pictures');
  velmoraPictures.then((pictures) => {
    FS.mkdirTree(velmoraPictureFolder);
    pictures.forEach((picture) => {
      if (picture[1]) FS.writeFile(velmoraPictureFolder + '/' + picture[0], new Uint8Array(picture[1]));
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
