// The demo's page in headless Chromium (run by scripts/web-test.sh, which builds the page and
// installs puppeteer-core): the page is served on 127.0.0.1 from the built folder, each case opens
// it in a browser of its own and checks what a viewer would see, hear and read in the console.
// Usage: node web_test.js --site DIR --modules DIR [--out DIR] [--only NAME[,NAME...]] [--gl RENDERER]
// Prints one line per case and closes with "web: N passed, N failed"; status 1 on any failure.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const CHROMIUM = '/usr/lib/chromium/chromium-headless-shell';
// WebGL 2 on the CPU. SwiftShader is what Chromium draws with on a machine without a GPU, and what
// the cases run on. llvmpipe (Mesa's, through ANGLE's GLES back end) is what the desktop build
// draws with here, for figures that compare the two builds on one renderer: Chromium leaves a
// software GL off its list unless told to ignore the list.
const RENDERERS = {
  swiftshader: ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  llvmpipe: ['--use-gl=angle', '--use-angle=gl-egl', '--ignore-gpu-blocklist'],
};
let rendererFlags = RENDERERS.swiftshader;
// Sound without a gesture, for the cases that do not make one.
const SOUND_FLAGS = ['--autoplay-policy=no-user-gesture-required'];

function useRenderer(name) {
  if (!RENDERERS[name]) throw new Error(`--gl: one of ${Object.keys(RENDERERS).join(', ')}, not "${name}"`);
  rendererFlags = RENDERERS[name];
}
// The lines of a normal run, in order, as on the desktop (other lines may come between them).
const START_LINES = ['Tarnis initiliased', 'Music created', 'Scene creation', 'Geometry generation',
                     'Texture preparation (R2T)', 'Frame buffer preparation (R2T)', 'FrameBuffer created', 'Start !'];
const END_LINES = ['End !', /^FrameBuffer '\d+' deleted$/, 'Music deleted', 'Tarnis closed'];
// The timeline's length, and how long after it a run may end (the start of the sound, a frame).
const TIMELINE_SECONDS = 103.2;
const RUN_SLACK_SECONDS = 6;
const OUTPUT_RATE = 44100;

function options() {
  const args = process.argv.slice(2);
  const value = (name, fallback) => {
    const k = args.indexOf(name);
    return k >= 0 && k + 1 < args.length ? args[k + 1] : fallback;
  };
  const site = value('--site');
  const modules = value('--modules');
  if (!site || !modules) throw new Error('usage: node web_test.js --site DIR --modules DIR [--out DIR] [--only NAMES] [--gl RENDERER]');
  const only = value('--only', '');
  return { site, modules, out: value('--out', path.join(site, '..', 'test-output')),
           only: only ? only.split(',') : [], gl: value('--gl', 'swiftshader') };
}

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.png': 'image/png' };

// A static server for the folder on 127.0.0.1 (any free port), counting the bytes it sends.
function serve(site) {
  const folder = path.resolve(site);
  const served = { bytes: 0, files: [] };
  // Long enough for a query of a few hundred kB, as a browser sends it (Node's default is 16 kB).
  const server = http.createServer({ maxHeaderSize: 1 << 20 }, (request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.join(folder, path.normalize(name));
    if (!file.startsWith(folder + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    const body = fs.readFileSync(file);
    served.bytes += body.length;
    served.files.push(name);
    response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                              'Content-Length': body.length });
    response.end(body);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => {
    resolve({ server, served, url: `http://127.0.0.1:${server.address().port}/` });
  }));
}

// A browser of its own for one case, with its console lines timed from the page's opening.
async function openPage(puppeteer, url, { flags = [], width = 640, height = 480, before = null } = {}) {
  const args = [...rendererFlags, ...SOUND_FLAGS, ...flags, `--window-size=${width},${height}`];
  // Chromium's sandbox cannot start as root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: CHROMIUM, headless: 'shell', args });
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: 1 });
  const started = Date.now();
  const lines = [];
  page.on('console', (message) => lines.push({ text: message.text(), at: (Date.now() - started) / 1000 }));
  page.on('pageerror', (error) => lines.push({ text: 'page error: ' + error.message, at: (Date.now() - started) / 1000 }));
  // A script to run in the page before its own (e.g. to take away what a browser may lack).
  if (before) await page.evaluateOnNewDocument(before);
  await page.goto(url);
  return { browser, page, lines };
}

function pageState(page) {
  return page.evaluate(() => (window.Module && Module.vurkel ? Module.vurkel.state() : 'loading'));
}

async function waitForState(page, states, seconds) {
  await page.waitForFunction((wanted) => window.Module && Module.vurkel && wanted.includes(Module.vurkel.state()),
                             { timeout: seconds * 1000, polling: 100 }, states);
  return pageState(page);
}

function matches(line, pattern) {
  return typeof pattern === 'string' ? line === pattern : pattern.test(line);
}

// The lines in this order (others may come between them); the first one missing, or null.
function missingInOrder(lines, patterns, from = 0) {
  let k = from;
  for (const pattern of patterns) {
    while (k < lines.length && !matches(lines[k].text, pattern)) ++k;
    if (k === lines.length) return String(pattern);
    ++k;
  }
  return null;
}

function indexOfLine(lines, text) {
  return lines.findIndex((line) => line.text === text);
}

function check(condition, message) {
  if (!condition) throw new Error(message);
}

module.exports = { options, useRenderer, serve, openPage, pageState, waitForState, missingInOrder, indexOfLine, check,
                   START_LINES, END_LINES, TIMELINE_SECONDS, RUN_SLACK_SECONDS, OUTPUT_RATE };

if (require.main === module) {
  require('./web_cases').main(options()).then((failed) => process.exit(failed ? 1 : 0), (error) => {
    console.error(error);
    process.exit(1);
  });
}
