// The web version's three figures, measured in headless Chromium (a benchmark, not a test):
//   1. the site's weight without pictures as a server sends it, gzip -9;
//   2. the time from navigation to the main window taking keys, against a plain static page with
//      the same pictures and a hand-written three-field form, interleaved, medians of RUNS each;
//   3. the memory of the page's renderer process (proportional set size) against the same page.
// The splash is given a key as soon as its picture is drawn, inside the page, so that the time is
// the page's own; the main window takes keys once its first field has the focus and its pictures
// are drawn. The plain page takes keys once its first field has the focus and its pictures loaded.
//
//   node bench/web/run.mjs [SITE_FOLDER] [RUNS]     (defaults build/web/site, 15)

import {execFileSync} from 'node:child_process';
import {copyFile, mkdir, mkdtemp, readdir, readFile, rm} from 'node:fs/promises';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {gzipSync} from 'node:zlib';
import {launch, pause, serve} from '../../tools/web/chromium.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = path.resolve(process.argv[2] || 'build/web/site');
const runs = Number(process.argv[3] || 15);

// 1. Weight: every file but the pictures and icons.
let weight = 0;
const parts = [];
for (const file of await readdir(site)) {
  if (file === 'pictures' || file === 'icons') continue;
  const bytes = gzipSync(await readFile(path.join(site, file)), {level: 9}).length;
  parts.push(`${file} ${(bytes / 1024).toFixed(1)} KB`);
  weight += bytes;
}
console.log(`site without pictures, gzip -9: ${(weight / 1024).toFixed(1)} KB (${parts.join(', ')})`);

// The plain page beside the same pictures.
const plain = await mkdtemp(path.join(tmpdir(), 'velmora-plain-'));
for (const scale of ['1x', '2x']) {
  await mkdir(path.join(plain, 'pictures', scale), {recursive: true});
  for (const file of await readdir(path.join(site, 'pictures', scale))) {
    await copyFile(path.join(site, 'pictures', scale, file), path.join(plain, 'pictures', scale, file));
  }
}
await copyFile(path.join(here, 'plain.html'), path.join(plain, 'index.html'));

const velmora = await serve(site);
const baseline = await serve(plain);

// Runs in the page from its first moment: gives the splash its key once drawn, and notes when
// the page takes keys.
const watch = () => {
  window.ready = 0;
  const check = () => {
    const splash = document.querySelector('canvas[aria-label="Velmora"]');
    if (splash && splash.width > 0 && !window.keyed) {
      window.keyed = true;
      document.dispatchEvent(new KeyboardEvent('keydown', {key: ' ', code: 'Space', bubbles: true, cancelable: true}));
    }
    const active = document.activeElement;
    const velmora = document.querySelector('.vw-main');
    const taking = active && active.tagName === 'INPUT' && (velmora
      ? [...velmora.querySelectorAll('canvas')].every((c) => c.width > 0)
      : [...document.images].every((i) => i.complete));
    if (taking) window.ready = performance.now(); else requestAnimationFrame(check);
  };
  requestAnimationFrame(check);
};

async function renderers(browser) {
  const session = await browser.target().createCDPSession();
  const {processInfo} = await session.send('SystemInfo.getProcessInfo');
  await session.detach();
  return processInfo.filter((p) => p.type === 'renderer').map((p) => p.id);
}

// The proportional set size of the page's renderer: the largest of the renderer processes that
// came with it (the browser starts small ones of its own besides).
async function rendererMemory(browser, before) {
  let pss = 0;
  for (const id of (await renderers(browser)).filter((p) => !before.includes(p))) {
    try {
      const rollup = await readFile(`/proc/${id}/smaps_rollup`, 'utf8');
      pss = Math.max(pss, Number(/^Pss:\s+(\d+)/m.exec(rollup)[1]));
    } catch {}
  }
  return pss / 1024;
}

async function sample(server) {
  const browser = await launch();
  try {
    await pause(1000);
    const before = await renderers(browser);
    const page = await (await browser.createBrowserContext()).newPage();
    await page.setBypassCSP(true);
    await page.setViewport({width: 1024, height: 768});
    await page.evaluateOnNewDocument(watch);
    await page.goto(server.url);
    let ready = 0;
    for (let i = 0; i < 400 && !ready; ++i) {
      await pause(25);
      ready = await page.evaluate(() => window.ready);
    }
    await pause(1000);
    return {ready, memory: await rendererMemory(browser, before)};
  } finally {
    await browser.close();
  }
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const results = {velmora: [], plain: []};
for (let i = 0; i < runs + 2; ++i) {
  for (const [name, server] of [['velmora', velmora], ['plain', baseline]]) {
    const s = await sample(server);
    if (i >= 2) results[name].push(s);  // two warm-up rounds
  }
}
const times = Object.fromEntries(Object.entries(results).map(([k, v]) => [k, median(v.map((s) => s.ready))]));
const memory = Object.fromEntries(Object.entries(results).map(([k, v]) => [k, median(v.map((s) => s.memory))]));
console.log(`navigation to taking keys, median of ${runs}: Velmora ${times.velmora.toFixed(1)} ms, ` +
            `plain page ${times.plain.toFixed(1)} ms, ratio ${(times.velmora / times.plain).toFixed(2)}`);
console.log(`renderer memory (PSS), median: Velmora ${memory.velmora.toFixed(1)} MB, ` +
            `plain page ${memory.plain.toFixed(1)} MB, ratio ${(memory.velmora / memory.plain).toFixed(2)}`);
console.log(`load average: ${execFileSync('cat', ['/proc/loadavg']).toString().trim()}`);
await velmora.close();
await baseline.close();
await rm(plain, {recursive: true, force: true});
