// The golden moments in the browser: the page frozen with ?at= at each still of
// tests/golden/golden_test.cpp, at the references' 320 x 240, against tests/golden/reference/.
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

// The stills of the timeline's table (TIMELINE_SCENES in Sources/Scenes/Timeline.cpp), and the
// references' names.
const STILLS = [
  { seconds: 4.0, name: '1-titles' }, { seconds: 20.0, name: '2-spectrum' },
  { seconds: 42.0, name: '3-greetings' }, { seconds: 58.0, name: '4-particles' },
  { seconds: 70.0, name: '5-impulses' }, { seconds: 88.0, name: '6-world' },
];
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
  for (const still of STILLS) {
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

module.exports = { goldenStills, compareInPage, STILLS };
