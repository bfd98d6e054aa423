// What the web version's tour, tests and benchmark share: a static server for a folder on
// 127.0.0.1, and Debian's Chromium, headless, driven through puppeteer-core.

import {createServer} from 'node:http';
import {readFile} from 'node:fs/promises';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
  '.json': 'application/json', '.data': 'application/octet-stream',
};

// Serves the folder (and pages given by path, such as {'/': html}) on a free port of 127.0.0.1,
// or the port given; records every request's path in requests.
export async function serve(folder, pages = {}, port = 0) {
  const root = path.resolve(folder);
  const requests = [];
  const server = createServer(async (request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    requests.push(url.pathname);
    if (url.pathname in pages) {
      response.writeHead(200, {'Content-Type': 'text/html; charset=utf-8', 'Cache-Control': 'no-cache'});
      response.end(pages[url.pathname]);
      return;
    }
    let file = path.join(root, path.normalize(decodeURIComponent(url.pathname)));
    if (!file.startsWith(root)) file = '';
    if (file.endsWith(path.sep)) file = path.join(file, 'index.html');
    try {
      const body = await readFile(file);
      response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                               'Cache-Control': 'no-cache'});
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', resolve);
  });
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    requests,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

export function launch() {
  return puppeteer.launch({
    executablePath: process.env.VELMORA_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage', '--no-first-run',
           '--autoplay-policy=no-user-gesture-required',
           // No renderer started ahead for a page to come, so a page's renderer is its own.
           '--disable-features=SpareRendererForSitePerProcess'],
    defaultViewport: null,
  });
}

// A new tab of that size in CSS pixels and that screen scale (device pixels per CSS pixel), in a
// context of its own (no service worker or cache of another). The site's content security policy
// forbids evaluated code, which puppeteer's waiting needs: it is set aside unless asked to hold.
export async function tab(browser, {width = 1024, height = 768, scale = 1, touch = false,
                                    policy = false} = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  if (!policy) await page.setBypassCSP(true);
  await page.setViewport({width, height, deviceScaleFactor: scale, hasTouch: touch, isMobile: touch});
  return page;
}

export const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Waits until the page's condition (a function run in the page) holds.
export function until(page, condition, timeout = 10000) {
  return page.waitForFunction(condition, {timeout, polling: 20});
}
