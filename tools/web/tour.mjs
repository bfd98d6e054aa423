// A tour of the web version in headless Chromium, a screenshot of each step: the splash, the main
// window typed into and computed (.5777 for 13, 9 and .44, at 1x and at 2x), a rule's message,
// the help and About windows, a 360-pixel phone, and the page after File > Exit.
//
//   node tools/web/tour.mjs SITE_FOLDER SCREENSHOT_FOLDER

import {mkdir, rm} from 'node:fs/promises';
import path from 'node:path';
import {launch, pause, serve, tab, until} from './chromium.mjs';

const [site, shots] = process.argv.slice(2);
if (!site || !shots) {
  console.error('usage: tour.mjs SITE_FOLDER SCREENSHOT_FOLDER');
  process.exit(2);
}
await rm(shots, {recursive: true, force: true});
await mkdir(shots, {recursive: true});
const server = await serve(site);
const browser = await launch();

async function shot(page, name, what) {
  await pause(150);
  const file = path.join(shots, name + '.png');
  await page.screenshot({path: file});
  console.log(`  ${file}: ${what}`);
}

const mainShown = () => {
  const main = document.querySelector('.vw-main');
  return main && !main.hidden;
};

// Opens the site and gives the splash a key; the main window takes the keys then.
async function open(options) {
  const page = await tab(browser, options);
  page.on('pageerror', (error) => console.error('tour: the page failed: ' + error.message));
  await page.goto(server.url);
  await until(page, () => document.querySelector('[role=img][aria-label=Velmora]'));
  return page;
}

async function typeExample(page) {
  await page.keyboard.type('13', {delay: 30});
  await page.keyboard.press('Tab');
  await page.keyboard.type('9', {delay: 30});
  await page.keyboard.press('Tab');
  await page.keyboard.type('.44', {delay: 30});
}

async function press(page, name) {
  const button = await page.$(`[role=button][aria-label="${name}"]`);
  const box = await button.boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
}

const result = (page) => page.$eval('[aria-label="Corrected validity coefficient"]', (e) => e.value);

try {
  const page = await open({width: 1024, height: 768});
  await shot(page, '1-splash', 'the splash, which gives way after four seconds or at a key or press');
  await page.keyboard.press('Space');
  await until(page, mainShown);
  await shot(page, '2-main', 'the main window "Range Restriction", empty, the focus in the first field');
  await typeExample(page);
  await shot(page, '3-typed', '13, 9 and .44 typed, Tab between the fields');
  await press(page, 'Compute');
  await until(page, () => document.querySelector('[aria-label="Corrected validity coefficient"]').value);
  await shot(page, '4-result', `the result ${await result(page)} after a press on Compute`);
  await press(page, 'Clear');
  await press(page, 'Compute');
  await until(page, () => document.querySelector('[role=alertdialog]'));
  await shot(page, '5-message', 'the first rule\'s message after Clear and Compute');
  await page.keyboard.press('Enter');
  await press(page, 'Help');
  await until(page, () => [...document.querySelectorAll('.vw-window')].some((w) => !w.hidden && /Tessaly/.test(w.textContent)));
  await shot(page, '6-help', 'the help window "Tessaly Info" inside the page, movable and closable');
  await page.click('[role=dialog][aria-label="Tessaly Info"] .vw-close');
  await press(page, 'About Velmora');
  await shot(page, '7-about', 'the About window in front after a press on the title picture');
  await page.keyboard.press('Space');
  await page.keyboard.down('Alt');
  await page.keyboard.press('KeyF');
  await page.keyboard.up('Alt');
  await shot(page, '8-file-menu', 'the File menu opened with Alt+F');
  await page.keyboard.press('x');
  await until(page, () => /ended/.test(document.title));
  await shot(page, '9-ended', 'the page after File > Exit');

  for (const scale of [1, 2]) {
    const sharp = await open({width: 800, height: 620, scale});
    await sharp.keyboard.press('Space');
    await until(sharp, mainShown);
    await typeExample(sharp);
    await press(sharp, 'Compute');
    await until(sharp, () => document.querySelector('[aria-label="Corrected validity coefficient"]').value);
    await shot(sharp, `10-result-${scale}x`, `the main window at ${scale}x showing ${await result(sharp)}`);
  }

  const phone = await open({width: 360, height: 740, scale: 3, touch: true});
  await phone.touchscreen.tap(180, 200);
  await until(phone, mainShown);
  await shot(phone, '11-phone', 'a 360-pixel phone: the window scaled as a whole to fit');
} finally {
  await browser.close();
  await server.close();
}
console.log(`Screenshots in ${shots}`);
