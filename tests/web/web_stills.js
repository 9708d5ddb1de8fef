// The golden moments in the browser: the page frozen with ?at= at each still of the timeline's
// table (which the page lists, as tests/golden/golden_test.cpp reads it), at the references'
// 320 x 240, against tests/golden/reference/.
// The references come from llvmpipe; SwiftShader rasterises lines and rounds colours a little
// differently (docs/web.md gives the measured spread), so a still is compared by two figures:
//   - the share of pixels off by more than LEVEL_TOLERANCE in a channel, and
//   - the lit area (pixels brighter than LIT_LEVEL) against the reference's.
// A missing scene or a frame of another moment moves the first far past its tolerance; lines
// drawn 1 px wide instead of 4 or 8 shrink the lit area to about a third, a missing glow to the
// lines alone: both leave the lit area's band.
'use strict';
const fs = require('fs');
const path = require('path');
const t = require('./web_test');

const WIDTH = 320;
const HEIGHT = 240;
const REFERENCES = path.join(__dirname, '..', 'golden', 'reference');

// Measured (docs/web.md): SwiftShader against llvmpipe 0.12-0.78 % of pixels beyond 24 levels and
// a lit area within 1 % of the reference's; lines 1 px wide 14.7-48 % (lit 0.21-0.95); the glow
// left out 5.3-33 % but 0.28 % in the dark particles still, whose lit area falls to 0.65;
// another scene's still 45-67 %.
const LEVEL_TOLERANCE = 24;
const LIT_LEVEL = 40;
const TOLERANCE = { differing: 0.02, litRatio: [0.9, 1.1] };

// In the page: both pictures decoded without colour management, then compared pixel by pixel.
function compareInPage(referenceBase64, shotBase64, level, litLevel) {
  const decode = async (base64) => {
    const blob = await (await fetch('data:image/png;base64,' + base64)).blob();
    const bitmap = await createImageBitmap(blob, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    return context.getImageData(0, 0, bitmap.width, bitmap.height);
  };
  return Promise.all([decode(referenceBase64), decode(shotBase64)]).then(([a, b]) => {
    if (a.width !== b.width || a.height !== b.height) return { sameSize: false };
    let differing = 0, litA = 0, litB = 0;
    for (let p = 0; p < a.data.length; p += 4) {
      let largest = 0, brightA = 0, brightB = 0;
      for (let c = 0; c < 3; ++c) {
        largest = Math.max(largest, Math.abs(a.data[p + c] - b.data[p + c]));
        brightA = Math.max(brightA, a.data[p + c]);
        brightB = Math.max(brightB, b.data[p + c]);
      }
      if (largest > level) ++differing;
      if (brightA > litLevel) ++litA;
      if (brightB > litLevel) ++litB;
    }
    const pixels = a.data.length / 4;
    return { sameSize: true, differing: differing / pixels, litRatio: litB / Math.max(1, litA), litA, litB };
  });
}

// The stills of the timeline's table as the page lists it, and the references' names.
async function stillsOfThePage(ctx) {
  const { browser, page, lines } = await t.openPage(ctx.puppeteer, `${ctx.url}?at=0&hres=${WIDTH}&vres=${HEIGHT}`,
                                                    { width: WIDTH, height: HEIGHT });
  try {
    await page.waitForFunction(() => window.Module && Module.vurkel && Module.vurkel.scenes.length > 0,
                               { timeout: 60000, polling: 100 }).catch(() => {});
    const scenes = await page.evaluate(() => (window.Module && Module.vurkel ? Module.vurkel.scenes : []));
    t.check(scenes.length > 0, `the page lists no scenes (${lines.map((l) => l.text).slice(-3).join(' | ')})`);
    return scenes.map((scene, k) => ({ seconds: scene.stillSeconds, name: `${k + 1}-${scene.name}` }));
  } finally {
    await browser.close();
  }
}

async function stillAt(ctx, still) {
  const url = `${ctx.url}?at=${still.seconds}&hres=${WIDTH}&vres=${HEIGHT}`;
  const { browser, page, lines } = await t.openPage(ctx.puppeteer, url, { width: WIDTH, height: HEIGHT });
  try {
    const state = await t.waitForState(page, ['frozen', 'ended'], 60);
    t.check(state === 'frozen', `${still.name}: not frozen (${lines.map((l) => l.text).slice(-3).join(' | ')})`);
    const shot = await page.screenshot({ clip: { x: 0, y: 0, width: WIDTH, height: HEIGHT }, encoding: 'base64' });
    fs.mkdirSync(path.join(ctx.out, 'stills'), { recursive: true });
    fs.writeFileSync(path.join(ctx.out, 'stills', still.name + '.png'), Buffer.from(shot, 'base64'));
    const reference = fs.readFileSync(path.join(REFERENCES, still.name + '.png')).toString('base64');
    return await page.evaluate(compareInPage, reference, shot, LEVEL_TOLERANCE, LIT_LEVEL);
  } finally {
    await browser.close();
  }
}

async function goldenStills(ctx) {
  const notes = [];
  const failures = [];
  for (const still of await stillsOfThePage(ctx)) {
    const d = await stillAt(ctx, still);
    const within = d.sameSize && d.differing <= TOLERANCE.differing &&
                   d.litRatio >= TOLERANCE.litRatio[0] && d.litRatio <= TOLERANCE.litRatio[1];
    const note = d.sameSize ? `${still.name} ${(d.differing * 100).toFixed(2)} % differ, lit ${d.litRatio.toFixed(2)}`
                            : `${still.name} of another size`;
    notes.push(note);
    if (!within) failures.push(note);
  }
  t.check(failures.length === 0, 'beyond the tolerance: ' + failures.join('; '));
  return notes.join('; ');
}

// The page frozen at `seconds` in a window of `width` x `height`: the canvas's drawing size and a
// screenshot of the canvas as shown, reduced in the page to `reduceTo` (base64 PNG).
async function canvasStill(ctx, query, width, height, reduceTo) {
  const { browser, page, lines } = await t.openPage(ctx.puppeteer, `${ctx.url}?${query}`, { width, height });
  try {
    const state = await t.waitForState(page, ['frozen', 'ended'], 60);
    t.check(state === 'frozen', `${width}x${height}: not frozen (${lines.map((l) => l.text).slice(-3).join(' | ')})`);
    const drawn = await page.$eval('#canvas', (c) => ({ width: c.width, height: c.height,
                                                        box: c.getBoundingClientRect().toJSON() }));
    const shot = await page.screenshot({ clip: { x: drawn.box.x, y: drawn.box.y, width: drawn.box.width,
                                                 height: drawn.box.height }, encoding: 'base64' });
    fs.mkdirSync(path.join(ctx.out, 'stills'), { recursive: true });
    fs.writeFileSync(path.join(ctx.out, 'stills', `screen-${width}x${height}.png`), Buffer.from(shot, 'base64'));
    const reduced = await page.evaluate(async (base64, w, h) => {
      const blob = await (await fetch('data:image/png;base64,' + base64)).blob();
      const bitmap = await createImageBitmap(blob, { colorSpaceConversion: 'none', premultiplyAlpha: 'none',
                                                     resizeWidth: w, resizeHeight: h, resizeQuality: 'high' });
      const canvas = new OffscreenCanvas(w, h);
      canvas.getContext('2d').drawImage(bitmap, 0, 0);
      const bytes = new Uint8Array(await (await canvas.convertToBlob({ type: 'image/png' })).arrayBuffer());
      let text = '';
      for (const b of bytes) text += String.fromCharCode(b);
      return btoa(text);
    }, shot, reduceTo.width, reduceTo.height);
    return { drawn, reduced, page, browser };
  } catch (error) {
    await browser.close();
    throw error;
  }
}

// Without ?hres= and ?vres= the page draws the 4:3 picture as large as the screen holds it, in
// device pixels: in windows of 1280 x 960 and 1920 x 1080 the greetings' still is drawn at
// 1280 x 960 and 1440 x 1080 (shown pixel for pixel, as full screen shows it), and looks like the
// page's own 640 x 480 still once reduced to that size: as much of it lit, within a band.
async function screenSizedStills(ctx) {
  const still = (await stillsOfThePage(ctx)).find((s) => s.name.endsWith('-greetings'));
  t.check(still !== undefined, 'the page lists no greetings scene');
  const design = { width: 640, height: 480 };
  const base = await canvasStill(ctx, `at=${still.seconds}&hres=640&vres=480`, 640, 480, design);
  await base.browser.close();
  const notes = [];
  for (const [width, height, pictureWidth] of [[1280, 960, 1280], [1920, 1080, 1440]]) {
    const large = await canvasStill(ctx, `at=${still.seconds}`, width, height, design);
    try {
      t.check(large.drawn.width === pictureWidth && large.drawn.height === height,
              `${width}x${height}: the canvas draws ${large.drawn.width}x${large.drawn.height}`);
      const d = await large.page.evaluate(compareInPage, base.reduced, large.reduced, LEVEL_TOLERANCE, LIT_LEVEL);
      const note = `${large.drawn.width}x${large.drawn.height}: lit ${d.litRatio.toFixed(2)} of 640x480's, ` +
                   `${(d.differing * 100).toFixed(2)} % differ`;
      notes.push(note);
      t.check(d.sameSize && d.litRatio >= SCREEN_SIZED_LIT[0] && d.litRatio <= SCREEN_SIZED_LIT[1], note);
    } finally {
      await large.browser.close();
    }
  }
  return notes.join('; ');
}

// The reduction softens the larger picture's edges, so a little more of it is lit; lines that
// kept their 640 x 480 widths leave 0.57 of it lit at 1280 x 960.
const SCREEN_SIZED_LIT = [0.9, 1.2];

module.exports = { goldenStills, screenSizedStills, compareInPage };
