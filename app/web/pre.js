// Part of velmora.js, before the program: fetches the five pictures, at the screen's density,
// into the folder where the program looks for them beside itself, while the module loads.
var velmoraPictureFolder = '/velmora/share/velmora/pictures';
var velmoraPictures = Promise.all(
  ['VelmoraTitle.png', 'compute.png', 'info.png', 'clear.png', 'VelmoraTitle2.png'].map((name) =>
    fetch('pictures/' + ((window.devicePixelRatio || 1) > 1 ? '2x/' : '1x/') + name)
      .then((response) => (response.ok ? response.arrayBuffer() : null))
      .then((bytes) => [name, bytes], () => [name, null])));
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

// Works offline after the first visit: the service worker keeps the site.
if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  addEventListener('load', () => navigator.serviceWorker.register('sw.js').catch(() => {}));
}
