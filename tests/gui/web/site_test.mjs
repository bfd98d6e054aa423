// What only the web version decides, checked on the built site in headless Chromium through the
// browser's real (trusted) input: layout at device scale 1 and 2, a 360-pixel phone, the message
// box, the names and roles assistive technology reads, touch, keyboard-only use, a start that
// fails, the service worker's offline start, and that no request leaves the page's origin.
//
//   VELMORA_SITE=build/web/site node --test tests/gui/web/site_test.mjs

import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';
import {launch, pause, serve, tab} from '../../../tools/web/chromium.mjs';

const site = process.env.VELMORA_SITE || 'build/web/site';
let server;
let browser;

before(async () => {
  server = await serve(site);
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

// Polls the page (without evaluated code, which the site's policy forbids) until the function,
// run in the page, gives something truthy.
async function until(page, fn, arg, timeout = 10000) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await page.evaluate(fn, arg);
    if (value) return value;
    if (Date.now() > end) throw new Error('timed out waiting for ' + fn.toString());
    await pause(25);
  }
}

// The site opened and its splash given a key; the beeps counted where the page makes its tone.
async function open(options = {}) {
  const page = await tab(browser, options);
  await page.evaluateOnNewDocument(() => {
    window.beeps = 0;
    const start = OscillatorNode.prototype.start;
    OscillatorNode.prototype.start = function (...args) {
      window.beeps += 1;
      return start.apply(this, args);
    };
  });
  const failures = [];
  page.on('pageerror', (error) => failures.push(error.message));
  page.failures = failures;
  await page.goto(server.url);
  await until(page, () => document.querySelector('canvas[aria-label="Velmora"]'));
  return page;
}

async function toMain(page) {
  await page.keyboard.press('Space');
  await until(page, () => document.title === 'Range Restriction' &&
                          document.activeElement.getAttribute('aria-label'));
}

const field = (name) => `input[aria-label="${name}"]`;
const S = field('Unrestricted predictor standard deviation');
const RESULT = field('Corrected validity coefficient');

async function typeExample(page) {
  await page.keyboard.type('13');
  await page.keyboard.press('Tab');
  await page.keyboard.type('9');
  await page.keyboard.press('Tab');
  await page.keyboard.type('.44');
}

async function centre(page, selector) {
  const box = await (await page.$(selector)).boundingBox();
  return [box.x + box.width / 2, box.y + box.height / 2];
}

test('the main window keeps its table layout and draws its pictures at the screen\'s pixels', async () => {
  for (const scale of [1, 2]) {
    const page = await open({width: 900, height: 700, scale});
    await toMain(page);
    // The pictures are decoded as the browser gets to them.
    await until(page, (scale) => document.querySelector('canvas[aria-label="Compute"]').width === 120 * scale, scale);
    const layout = await page.evaluate(() => {
      const content = document.querySelector('.vw-main .vw-content').getBoundingClientRect();
      const at = (selector) => {
        const r = document.querySelector(selector).getBoundingClientRect();
        return [r.left - content.left, r.top - content.top, r.width, r.height];
      };
      const canvas = document.querySelector('canvas[aria-label="Compute"]');
      return {content: [content.width, content.height],
              S: at('input[aria-label="Unrestricted predictor standard deviation"]'),
              r: at('input[aria-label="Obtained validity coefficient"]'),
              compute: at('canvas[aria-label="Compute"]'),
              pixels: [canvas.width, canvas.height]};
    });
    assert.deepEqual(layout.content, [560, 480]);
    assert.deepEqual(layout.S, [87, 199, 80, 22]);
    assert.deepEqual(layout.r, [393, 199, 80, 22]);
    assert.deepEqual(layout.compute, [20, 412, 120, 40]);
    // 1x pictures on a 1x screen, 2x on a 2x screen, each decoded at the canvas's device pixels.
    assert.deepEqual(layout.pixels, [120 * scale, 40 * scale]);
    assert.ok(server.requests.includes(`/pictures/${scale}x/velmora.pictures`));
    await page.close();
  }
});

test('typing, Tab and a press on Compute give .5777; a refused key beeps', async () => {
  const page = await open();
  await toMain(page);
  await page.keyboard.type('1a3');
  assert.equal(await page.evaluate(() => window.beeps), 1);
  await page.keyboard.press('Tab');
  await page.keyboard.type('9');
  await page.keyboard.press('Tab');
  await page.keyboard.type('.44');
  const [x, y] = await centre(page, 'canvas[aria-label="Compute"]');
  await page.mouse.click(x, y);
  assert.equal(await page.$eval(RESULT, (e) => e.value), '.5777');
  assert.deepEqual(page.failures, []);
});

test('a rule\'s message is a modal box; dismissed, the focus goes to the rule\'s field', async () => {
  const page = await open();
  await toMain(page);
  await page.keyboard.type('13');
  const [x, y] = await centre(page, 'canvas[aria-label="Compute"]');
  await page.mouse.click(x, y);
  const box = await until(page, () => {
    const dialog = document.querySelector('[role=alertdialog][aria-modal=true]');
    return dialog && {
      title: document.getElementById(dialog.getAttribute('aria-labelledby')).textContent,
      text: document.getElementById(dialog.getAttribute('aria-describedby')).textContent,
      focus: document.activeElement.textContent,
      inert: document.getElementById('vw-root').inert,
    };
  });
  assert.equal(box.title, 'Velmora');
  assert.match(box.text, /standard deviation/);
  assert.equal(box.focus, 'OK');
  assert.equal(box.inert, true);
  await page.keyboard.press('Enter');
  await until(page, () => !document.querySelector('[role=alertdialog]'));
  assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')),
               'Obtained predictor standard deviation');
});

test('assistive technology reads the fields, the result and the picture-buttons by name', async () => {
  const page = await open();
  await toMain(page);
  await typeExample(page);
  const [x, y] = await centre(page, 'canvas[aria-label="Compute"]');
  await page.mouse.click(x, y);
  const tree = await page.accessibility.snapshot({interestingOnly: true});
  const nodes = [];
  const walk = (node) => {
    nodes.push(node);
    (node.children || []).forEach(walk);
  };
  walk(tree);
  const find = (role, name) => nodes.find((n) => n.role === role && n.name === name);
  for (const name of ['Compute', 'Clear', 'Help', 'About Velmora']) {
    assert.ok(find('button', name), `a button named ${name}`);
  }
  assert.equal(find('textbox', 'Unrestricted predictor standard deviation')?.value, '13');
  assert.equal(find('textbox', 'Obtained validity coefficient')?.value, '.44');
  assert.equal(find('textbox', 'Corrected validity coefficient')?.value, '.5777');
  assert.ok(nodes.find((n) => n.role === 'menubar'));
  // The picture-buttons are pressed by their press action, not reached by Tab.
  assert.equal(await page.$eval('canvas[aria-label="Clear"]', (e) => e.tabIndex), -1);
});

test('a 360-pixel phone shows the window scaled as a whole, and a tap works the buttons', async () => {
  const page = await open({width: 360, height: 740, scale: 3, touch: true});
  await page.touchscreen.tap(180, 100);
  await until(page, () => document.title === 'Range Restriction');
  const fit = await page.evaluate(() => {
    const r = document.querySelector('.vw-main').getBoundingClientRect();
    // A page wider than the screen would make the phone zoom it out and crop the window.
    return {left: r.left, right: r.right, width: r.width, page: innerWidth,
            scrolls: document.documentElement.scrollWidth > innerWidth};
  });
  assert.ok(fit.left >= 0 && fit.right <= 360.5, JSON.stringify(fit));
  assert.ok(fit.width > 340, 'scaled to the width, not shrunk further');
  assert.equal(fit.scrolls, false);
  assert.equal(fit.page, 360);
  await page.tap(S);
  await typeExample(page);
  await page.tap('canvas[aria-label="Compute"]');
  assert.equal(await page.$eval(RESULT, (e) => e.value), '.5777');
});

test('a phone\'s keyboard text goes through the key filter whole or not at all', async () => {
  const page = await open();
  await toMain(page);
  const session = await page.createCDPSession();
  // An on-screen keyboard's word, as an input method commits it.
  await session.send('Input.insertText', {text: '12.5'});
  assert.equal(await page.$eval(S, (e) => e.value), '12.5');
  await session.send('Input.insertText', {text: '7x'});
  assert.equal(await page.$eval(S, (e) => e.value), '12.5');
  assert.equal(await page.evaluate(() => window.beeps), 1);
});

test('keyboard only: F10 and the arrows open the menus, Escape closes them, access keys press', async () => {
  const page = await open();
  await toMain(page);
  await typeExample(page);
  await page.keyboard.press('F10');
  assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Exit');
  await page.keyboard.press('ArrowRight');
  assert.equal(await page.evaluate(() => document.activeElement.getAttribute('role')), 'menuitem');
  await page.keyboard.press('Escape');
  assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')),
               'Obtained validity coefficient');
  // Alt+Shift with a letter of its name presses a picture-button; the page says which.
  assert.equal(await page.$eval('canvas[aria-label="Compute"]',
                                (e) => e.getAttribute('aria-keyshortcuts')), 'Alt+Shift+C');
  await page.keyboard.down('Alt');
  await page.keyboard.down('Shift');
  await page.keyboard.press('KeyC');
  await page.keyboard.up('Shift');
  await page.keyboard.up('Alt');
  assert.equal(await page.$eval(RESULT, (e) => e.value), '.5777');
});

test('the browser\'s own shortcuts keep their action; Ctrl+A and Ctrl+C act in the field', async () => {
  const page = await open();
  await toMain(page);
  await page.keyboard.type('13');
  // The page's own answer to those keys: whether it kept the browser from acting on them.
  const prevented = await page.evaluate(() => {
    const input = document.activeElement;
    const down = (key, code, ctrlKey) => !input.dispatchEvent(new KeyboardEvent('keydown',
      {key, code, ctrlKey, bubbles: true, cancelable: true}));
    return {reload: down('r', 'KeyR', true), tab: down('t', 'KeyT', true), devtools: down('F12', 'F12'),
            selectAll: down('a', 'KeyA', true)};
  });
  assert.deepEqual(prevented, {reload: false, tab: false, devtools: false, selectAll: true});
});

test('File > Exit ends the program and the page says how to start it again', async () => {
  const page = await open();
  await toMain(page);
  await page.keyboard.down('Alt');
  await page.keyboard.press('KeyF');
  await page.keyboard.up('Alt');
  await page.keyboard.press('x');
  await until(page, () => document.title === 'Velmora has ended');
  assert.match(await page.evaluate(() => document.body.textContent), /reload this page/);
});

test('a program that cannot load says so, and how to try again, instead of starting forever', async () => {
  const cases = [
    {name: 'the module lost on the way', lose: true, says: /Check the connection, then reload this page/},
    {name: 'a browser without WebAssembly', hide: true, says: /needs WebAssembly, which this browser has turned off/},
  ];
  for (const {name, lose, hide, says} of cases) {
    const page = await tab(browser);
    if (hide) await page.evaluateOnNewDocument(() => { delete globalThis.WebAssembly; });
    if (lose) {
      await page.setRequestInterception(true);
      page.on('request', (request) => (request.url().endsWith('/velmora.wasm') ? request.abort() : request.continue()));
    }
    await page.goto(server.url);
    await until(page, () => document.title === 'Velmora could not start');
    const notice = await page.$eval('[role=alert]', (e) => e.textContent);
    assert.match(notice, /^Velmora could not start\./, name);
    assert.match(notice, says, name);
    assert.equal(await page.$('#vw-starting'), null, name);
    await page.close();
  }
});

test('pictures lost on the way: the program starts without them and names each one missing', async () => {
  const page = await tab(browser);
  const said = [];
  page.on('console', (message) => said.push(message.text()));
  await page.setRequestInterception(true);
  page.on('request', (request) => (request.url().endsWith('/velmora.pictures') ? request.abort() : request.continue()));
  await page.goto(server.url);
  await until(page, () => document.querySelector('.vw-window'));
  await page.keyboard.press('Space');
  await until(page, () => document.title === 'Range Restriction');
  const missing = said.filter((line) => / not found among the pictures held for the program$/.test(line));
  assert.deepEqual(missing.map((line) => line.split(' ')[2]).sort(),
                   ['VelmoraTitle.png', 'VelmoraTitle2.png', 'clear.png', 'compute.png', 'info.png']);
  await page.close();
});

test('works offline after the first visit, under its own policy, asking nothing of other origins', async () => {
  const page = await tab(browser, {policy: true});
  const urls = [];
  page.on('request', (request) => urls.push(request.url()));
  const failures = [];
  page.on('pageerror', (error) => failures.push(error.message));
  await page.goto(server.url);
  await until(page, () => navigator.serviceWorker.controller !== null ||
                          navigator.serviceWorker.ready.then(() => false));
  await page.reload();
  await until(page, () => navigator.serviceWorker.controller);
  await page.setOfflineMode(true);
  await page.reload();
  await until(page, () => document.querySelector('canvas[aria-label="Velmora"]'));
  await page.keyboard.press('Space');
  await until(page, () => document.title === 'Range Restriction');
  await page.keyboard.type('13');
  await page.keyboard.press('Tab');
  await page.keyboard.type('9');
  await page.keyboard.press('Tab');
  await page.keyboard.type('.44');
  const [x, y] = await centre(page, 'canvas[aria-label="Compute"]');
  await page.mouse.click(x, y);
  assert.equal(await page.$eval(RESULT, (e) => e.value), '.5777');
  assert.deepEqual(failures, []);
  const foreign = urls.filter((url) => !url.startsWith(server.url) && !/^(blob|data):/.test(url));
  assert.deepEqual(foreign, []);
  // Nothing is stored about the user: the only storage is the service worker's copy of the site.
  assert.deepEqual(await page.evaluate(() => [localStorage.length, sessionStorage.length,
                                             document.cookie]), [0, 0, '']);
});
