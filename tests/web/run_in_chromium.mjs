// Runs a test program built with Emscripten (its .js beside its .wasm) in headless Chromium and
// passes its output on; the exit status is GoogleTest's verdict, read from its summary, since a
// program whose main sleeps (Asyncify) returns its status to nobody.
//
//   node tests/web/run_in_chromium.mjs build/web/bin/test_main_window.js [--gtest_filter=...]
//
// The page is served from 127.0.0.1 on a free port. VELMORA_DEVICE_SCALE sets the screen's scale
// (default 1); VELMORA_TEST_SECONDS the time allowed (default 600).

import path from 'node:path';
import {launch, serve, tab as newTab} from '../../tools/web/chromium.mjs';

const [program, ...programArgs] = process.argv.slice(2);
if (!program) {
  console.error('usage: run_in_chromium.mjs PROGRAM.js [ARGUMENTS...]');
  process.exit(2);
}
const name = path.basename(program);
const page = `<!doctype html><meta charset="utf-8"><title>${name}</title><body><script>
var Module = {arguments: ${JSON.stringify(programArgs)},
  print: (t) => console.log('\\u0001' + t), printErr: (t) => console.error('\\u0001' + t)};
</script><script src="${name}"></script></body>`;
const server = await serve(path.dirname(path.resolve(program)), {'/': page});
const browser = await launch();

let finished = false;
let verdict = null;
const finish = async (code) => {
  if (finished) return;
  finished = true;
  clearTimeout(timer);
  await browser.close().catch(() => {});
  await server.close();
  process.exit(code);
};
const seconds = Number(process.env.VELMORA_TEST_SECONDS || 600);
const timer = setTimeout(() => {
  console.error(`run_in_chromium: no verdict after ${seconds} s`);
  finish(1);
}, seconds * 1000);

const tab = await newTab(browser, {width: 1280, height: 900,
                                  scale: Number(process.env.VELMORA_DEVICE_SCALE || 1)});
tab.on('console', (message) => {
  const text = message.text();
  if (!text.startsWith('\u0001')) {
    // The browser's own messages, unless they are the program's output.
    if (message.type() === 'error') console.error('chromium: ' + text);
    return;
  }
  const line = text.slice(1);
  (message.type() === 'error' ? process.stderr : process.stdout).write(line + '\n');
  if (/^\[  PASSED  \] \d+ tests?\.$/.test(line)) verdict = verdict ?? 0;
  if (/^ *\d+ FAILED TESTS?$/.test(line) || /^\[  FAILED  \] \d+ tests?, listed below:$/.test(line)) verdict = 1;
  if (/^Aborted\(/.test(line)) finish(1);
  if (verdict !== null) {
    // The summary's last lines follow at once.
    setTimeout(() => finish(verdict), 300);
  }
});
tab.on('pageerror', (error) => {
  console.error('run_in_chromium: ' + error.message);
  finish(1);
});
await tab.goto(server.url);
