// The cases of the page's test (web_test.js has the server, the browser and the helpers).
'use strict';
const fs = require('fs');
const path = require('path');
const t = require('./web_test');
const stills = require('./web_stills');

const LOAD_SECONDS = 60;

async function clickToStart(page) {
  await page.mouse.click(10, 10);
}

function lineTime(lines, text, from = 0) {
  const k = lines.findIndex((line, index) => index >= from && line.text === text);
  return k < 0 ? null : { index: k, at: lines[k].at };
}

// The line once it has come, or null after `seconds`.
async function lineWithin(lines, text, seconds, from = 0) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const found = lineTime(lines, text, from);
    if (found || Date.now() > deadline) return found;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

async function waitForLine(lines, text, seconds, from = 0) {
  const found = await lineWithin(lines, text, seconds, from);
  if (!found) throw new Error(`no "${text}" within ${seconds} s`);
  return found;
}

// The shutdown's lines reach the test as console messages of their own after "End !": waits for
// the last of them, `seconds` at most (the check of their order then names what is missing).
function waitForShutdown(lines, end, seconds) {
  return lineWithin(lines, t.END_LINES[t.END_LINES.length - 1], seconds, end.index);
}

function prompt(page) {
  return page.evaluate(() => ({ text: document.getElementById('prompt').textContent,
                                again: !document.getElementById('again').hidden,
                                shown: !document.getElementById('screen').hidden }));
}

// The start screen: the title, the prompt, nothing played yet, the 4:3 picture fitted in a wide
// window with black beside it.
async function startScreen(ctx) {
  const before = ctx.served.bytes;
  const { browser, page, lines } = await t.openPage(ctx.puppeteer, ctx.url, { width: 1000, height: 500 });
  try {
    await t.waitForState(page, ['ready', 'ended'], LOAD_SECONDS);
    const screen = await prompt(page);
    t.check(await t.pageState(page) === 'ready', 'the page did not get ready: ' + screen.text);
    t.check(await page.$eval('h1', (h) => h.textContent) === 'Vurkel', 'no title');
    t.check(/click or press a key/i.test(screen.text) && screen.shown, `prompt: "${screen.text}"`);
    const missing = t.missingInOrder(lines, t.START_LINES.slice(0, -1));
    t.check(!missing, `before the gesture, no "${missing}"`);
    t.check(t.indexOfLine(lines, 'Start !') < 0, 'started before the gesture');
    const box = await page.$eval('#canvas', (c) => c.getBoundingClientRect().toJSON());
    t.check(Math.abs(box.height - 500) < 1 && Math.abs(box.width - 500 * 4 / 3) < 1 &&
            Math.abs(box.x - (1000 - box.width) / 2) < 1, 'canvas at ' + JSON.stringify(box));
    const background = await page.$eval('#stage', (s) => getComputedStyle(s).backgroundColor);
    t.check(background === 'rgb(0, 0, 0)', 'stage background ' + background);
    return `page ${((ctx.served.bytes - before) / 1e6).toFixed(2)} MB transferred`;
  } finally {
    await browser.close();
  }
}

// A browser without what the demo needs gets a message, and the demo's script is not loaded.
function unsupported(flags, before, word) {
  return async (ctx) => {
    const { browser, page } = await t.openPage(ctx.puppeteer, ctx.url, { flags, before });
    try {
      const filesBefore = ctx.served.files.length;
      t.check(await t.waitForState(page, ['unsupported', 'ready', 'ended'], LOAD_SECONDS) === 'unsupported', 'the page did not notice');
      const screen = await prompt(page);
      t.check(screen.shown && screen.text.includes(word), `message: "${screen.text}"`);
      t.check(!ctx.served.files.slice(filesBefore).includes('index.js'), 'the script was loaded');
      return `"${screen.text.slice(0, 60)}..."`;
    } finally {
      await browser.close();
    }
  };
}

// Opened from a file instead of a server: one sentence says that it must be served, and how.
async function fromAFile(ctx) {
  const { browser, page } = await t.openPage(ctx.puppeteer, 'file://' + path.resolve(ctx.site, 'index.html'));
  try {
    t.check(await t.waitForState(page, ['unsupported', 'ready', 'ended'], LOAD_SECONDS) === 'unsupported',
            'the page did not notice');
    const screen = await prompt(page);
    t.check(screen.shown && screen.text.startsWith('This page must be served by a web server') &&
            screen.text.includes('python3 -m http.server --bind 127.0.0.1 8000'), `message: "${screen.text}"`);
    return `"${screen.text.slice(0, 60)}..."`;
  } finally {
    await browser.close();
  }
}

// Escape ends a run as on the desktop; the end screen's button plays again, and Escape ends that.
async function escapeEnds(ctx) {
  const { browser, page, lines } = await t.openPage(ctx.puppeteer, ctx.url);
  try {
    t.check(await t.waitForState(page, ['ready', 'ended'], LOAD_SECONDS) === 'ready', 'the page did not get ready');
    let from = 0;
    for (const run of ['first', 'again']) {
      if (run === 'first') await clickToStart(page);
      else await page.click('#again');
      const start = await waitForLine(lines, 'Start !', 30, from);
      await new Promise((resolve) => setTimeout(resolve, 2000));
      await page.keyboard.press('Escape');
      const end = await waitForLine(lines, 'End !', 5, start.index);
      await waitForShutdown(lines, end, 5);
      const missing = t.missingInOrder(lines, t.END_LINES, end.index);
      t.check(!missing, `${run} run: after Escape, no "${missing}"`);
      t.check(await t.waitForState(page, ['ended'], 5) === 'ended', `${run} run: no end screen`);
      const screen = await prompt(page);
      t.check(screen.text === 'The demo has ended.' && screen.again, `${run} run: end screen "${screen.text}"`);
      from = end.index + 1;
    }
    return 'two runs, each ended by Escape';
  } finally {
    await browser.close();
  }
}

// One whole run from the gesture: the console from "Start !" to "End !" in the timeline's time,
// and every frame of the sound handed to the output without a gap.
async function wholeRun(ctx) {
  const { browser, page, lines } = await t.openPage(ctx.puppeteer, ctx.url + '?stats=1');
  try {
    t.check(await t.waitForState(page, ['ready', 'ended'], LOAD_SECONDS) === 'ready', 'the page did not get ready');
    await clickToStart(page);
    const start = await waitForLine(lines, 'Start !', 30);
    const end = await waitForLine(lines, 'End !', t.TIMELINE_SECONDS + t.RUN_SLACK_SECONDS + 30, start.index);
    await waitForShutdown(lines, end, 5);
    const missing = t.missingInOrder(lines, [...t.START_LINES, ...t.END_LINES]);
    t.check(!missing, `no "${missing}" in order`);
    const seconds = end.at - start.at;
    t.check(seconds >= t.TIMELINE_SECONDS - 0.5 && seconds <= t.TIMELINE_SECONDS + t.RUN_SLACK_SECONDS,
            `"Start !" to "End !" took ${seconds.toFixed(1)} s`);
    const { sound, times } = await page.evaluate(() => ({ sound: Module.vurkel.sound, times: Module.vurkel.times }));
    const soundSeconds = sound.frames / t.OUTPUT_RATE;
    t.check(soundSeconds >= t.TIMELINE_SECONDS && soundSeconds <= seconds + 1,
            `${soundSeconds.toFixed(2)} s of sound handed out over a run of ${seconds.toFixed(1)} s`);
    t.check(sound.gapSeconds <= SOUND_GAP_TOLERANCE_SECONDS,
            `${sound.gaps} gaps in the sound, ${sound.gapSeconds.toFixed(3)} s in all`);
    const firstPicture = times.firstPicture - times.gesture;
    return `run ${seconds.toFixed(1)} s, sound ${soundSeconds.toFixed(2)} s, ${sound.gaps} gaps ` +
           `(${(sound.gapSeconds * 1000).toFixed(0)} ms), first picture ${firstPicture.toFixed(0)} ms after the gesture`;
  } finally {
    fs.writeFileSync(path.join(ctx.out, 'whole-run-console.txt'),
                     lines.map((line) => `${line.at.toFixed(3)} ${line.text}`).join('\n') + '\n');
    await browser.close();
  }
}

// ?at= at or past the end of the timeline shows its end, the last scene's last picture: the same
// moment and the same picture for every such time, the page alive.
async function atPastTheEnd(ctx) {
  const seen = [];
  for (const at of ['103.2', '110', '1e9', '1e300']) {
    const { browser, page, lines } = await t.openPage(ctx.puppeteer, `${ctx.url}?at=${at}`, { width: 320, height: 240 });
    try {
      t.check(await t.waitForState(page, ['frozen', 'ended'], LOAD_SECONDS) === 'frozen', `?at=${at}: not frozen`);
      const errors = lines.filter((line) => line.text.startsWith('page error'));
      t.check(errors.length === 0, `?at=${at}: ${errors.map((e) => e.text).join('; ')}`);
      const seconds = Number(await page.evaluate(() => document.body.dataset.frozen));
      t.check(Math.abs(seconds - t.TIMELINE_SECONDS) < 0.1, `?at=${at} shows ${seconds} s`);
      // Drawn again since (four times a second): the page still runs.
      await new Promise((resolve) => setTimeout(resolve, 500));
      seen.push({ at, seconds, shot: (await page.screenshot({ encoding: 'base64' })) });
    } finally {
      await browser.close();
    }
  }
  for (const s of seen.slice(1)) {
    t.check(s.seconds === seen[0].seconds, `?at=${s.at} shows ${s.seconds} s, ?at=${seen[0].at} ${seen[0].seconds} s`);
    t.check(s.shot === seen[0].shot, `?at=${s.at} shows another picture than ?at=${seen[0].at}`);
  }
  return `all at ${seen[0].seconds} s, the same picture`;
}

// A query too long for the settings file: the parameter that does not fit is left out in one line
// naming the limit, the others apply (the picture's resolution from before and after it).
async function longQuery(ctx) {
  const url = `${ctx.url}?at=4&hres=320&x=${'A'.repeat(300 * 1024)}&vres=240`;
  const { browser, page, lines } = await t.openPage(ctx.puppeteer, url, { width: 320, height: 240 });
  try {
    t.check(await t.waitForState(page, ['frozen', 'ended'], LOAD_SECONDS) === 'frozen', 'not frozen');
    const said = lines.filter((line) => /left out|setting file|Setting /.test(line.text)).map((line) => line.text);
    const wanted = "URL parameter 'x' left out: the settings take at most 65536 bytes";
    t.check(said.length === 1 && said[0] === wanted, `the console said: ${JSON.stringify(said)}`);
    const size = await page.$eval('#canvas', (c) => `${c.width}x${c.height}`);
    t.check(size === '320x240', `the picture is ${size}, not the 320x240 asked for around the long parameter`);
    return `"${wanted}", the picture ${size}`;
  } finally {
    await browser.close();
  }
}

// The tab frozen by the browser for 4 s (as it freezes background tabs), then active again, still
// hidden: frames are drawn again, the timeline goes on with the music (which the freeze held too),
// and Escape still ends the run with the end screen.
async function frozenTab(ctx) {
  const { browser, page, lines } = await t.openPage(ctx.puppeteer, ctx.url);
  try {
    t.check(await t.waitForState(page, ['ready', 'ended'], LOAD_SECONDS) === 'ready', 'the page did not get ready');
    await clickToStart(page);
    const start = await waitForLine(lines, 'Start !', 30);
    const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
    const where = () => page.evaluate(() => ({ music: SDL.audioContext.currentTime, timeline: Module._vurkel_timeline_seconds() }));
    await sleep(2000);
    const before = await where();
    const lifecycle = await page.target().createCDPSession();
    await lifecycle.send('Page.setWebLifecycleState', { state: 'frozen' });
    await sleep(4000);
    await lifecycle.send('Page.setWebLifecycleState', { state: 'active' });
    await sleep(3000);
    const after = await where();
    const moved = after.timeline - before.timeline;
    const heard = after.music - before.music;
    t.check(moved > 2, `the timeline moved ${moved.toFixed(2)} s in the 3 s after the freeze`);
    t.check(Math.abs(moved - heard) < 0.5, `the timeline moved ${moved.toFixed(2)} s, the music ${heard.toFixed(2)} s`);
    await page.keyboard.press('Escape');
    const end = await waitForLine(lines, 'End !', 5, start.index);
    await waitForShutdown(lines, end, 5);
    t.check(await t.waitForState(page, ['ended'], 5) === 'ended', 'no end screen after Escape');
    return `timeline ${moved.toFixed(2)} s, music ${heard.toFixed(2)} s after a 4 s freeze`;
  } finally {
    await browser.close();
  }
}

// Each frame's motion (the difference of the moments two frames are composed for) over the median
// of its eight neighbours', over frames of one scene whose neighbours all moved: the desktop
// report's figure (MotionEvenness). `steady(k)` says which frames to judge.
function motionRatios(moments, scenes, steady) {
  const ratios = [];
  for (let f = 5; f + 4 < moments.length; ++f) {
    let judged = steady(f);
    for (let k = f - 5; k <= f + 4; ++k) judged = judged && scenes[k] === scenes[f];
    if (!judged) continue;
    const around = [];
    for (let k = f - 4; k <= f + 4; ++k) if (k !== f) around.push(moments[k] - moments[k - 1]);
    around.sort((a, b) => a - b);
    if (around[0] > 0) ratios.push((moments[f] - moments[f - 1]) / ((around[3] + around[4]) / 2));
  }
  return ratios;
}

// With ?stats=1 the page keeps each frame's moment and its fraction between two steps. Frames
// blend by the moment of requestAnimationFrame: where the browser kept to its refresh (no frame
// of nine missed one), the motion is even to the figure's goal, 1.15; a frame that shows the last
// 15 ms step due would move twice its neighbours' every ninth frame at 60 Hz.
async function motion(ctx) {
  const { browser, page, lines } = await t.openPage(ctx.puppeteer, ctx.url + '?stats=1');
  try {
    t.check(await t.waitForState(page, ['ready', 'ended'], LOAD_SECONDS) === 'ready', 'the page did not get ready');
    await clickToStart(page);
    const start = await waitForLine(lines, 'Start !', 30);
    await new Promise((resolve) => setTimeout(resolve, 6000));
    await page.keyboard.press('Escape');
    const end = await waitForLine(lines, 'End !', 5, start.index);
    await waitForShutdown(lines, end, 5);
    const frames = await page.evaluate(() => Module.vurkel.frames);
    t.check(frames && frames.moments.length > 60, 'no frames kept with ?stats=1');
    const { moments, fractions, scenes, times } = frames;
    for (let k = 0; k < moments.length; ++k) {
      const steps = moments[k] / STEP_MS;
      t.check(fractions[k] >= 0 && fractions[k] < 1 && Math.abs(fractions[k] - (steps - Math.floor(steps))) < 1e-9,
              `frame ${k}: fraction ${fractions[k]} at ${moments[k]} ms`);
    }
    // The moment of frame k is read at the animation frame before it, so its motion is the
    // interval between the two animation frames before it.
    const intervals = times.map((time, k) => (k >= 2 ? times[k - 1] - times[k - 2] : 0));
    const sorted = intervals.slice(2).sort((a, b) => a - b);
    const refresh = sorted[Math.floor(sorted.length / 2)];
    const kept = (k) => k >= 2 && Math.abs(intervals[k] - refresh) <= refresh / 4;
    const steady = (f) => { for (let k = f - 4; k <= f + 4; ++k) if (!kept(k)) return false; return true; };
    // Each steady frame moves by its animation frames' interval, whole milliseconds of the clock
    // and the gentle pull towards the music aside (the timeline stands still at first, waiting
    // for the sound).
    const moved = (k) => moments[k] - moments[k - 1] > 0;
    const drift = [];
    for (let k = 3; k < moments.length; ++k)
      if (steady(k) && moved(k) && moved(k - 1) && scenes[k] === scenes[k - 1])
        drift.push(Math.abs(moments[k] - moments[k - 1] - intervals[k]));
    drift.sort((a, b) => a - b);
    const drift95 = drift.length ? drift[Math.floor(drift.length * 0.95)] : Infinity;
    t.check(drift95 <= FOLLOWS_FRAMES_MS, `the moments follow the animation frames within ${drift95.toFixed(2)} ms (95 %)`);
    const ratios = motionRatios(moments, scenes, steady);
    t.check(ratios.length >= 30, `only ${ratios.length} of ${moments.length} frames in steady motion`);
    const worst = Math.max(...ratios);
    t.check(worst <= MOTION_GOAL, `motion evenness ${worst.toFixed(2)} at worst over ${ratios.length} frames`);
    const row = lines.find((line) => line.text.startsWith('| motion evenness | '));
    t.check(row, 'no motion evenness in the report');
    return `${moments.length} frames at ${(1000 / refresh).toFixed(1)} Hz, ${ratios.length} in steady motion, ` +
           `moments within ${drift95.toFixed(2)} ms of the frames' (95 %), ` +
           `${worst.toFixed(3)} at worst; the report: ${row.text}`;
  } finally {
    await browser.close();
  }
}

const STEP_MS = 15;
const MOTION_GOAL = 1.15;
const FOLLOWS_FRAMES_MS = 1.0;

// A gap is silence between two buffers that came late: the music goes on after it where it
// stopped (the timeline waits for it), nothing of it is lost. On a machine loaded several times
// over (load 25-40 on 15 cores) whole runs showed 0.9-1.4 s of gaps in all; a sound that starves
// throughout (one buffer queued instead of 24) shows far more.
const SOUND_GAP_TOLERANCE_SECONDS = 2.0;

const CASES = [
  { name: 'start-screen', run: startScreen },
  // Chromium without WebGL at all; and one whose WebAssembly is taken away before the page runs
  // (no flag of this Chromium hides it).
  { name: 'no-webgl2', run: unsupported(['--disable-webgl'], null, 'WebGL 2') },
  { name: 'no-wasm', run: unsupported([], () => { delete globalThis.WebAssembly; }, 'WebAssembly') },
  { name: 'from-a-file', run: fromAFile },
  { name: 'escape', run: escapeEnds },
  { name: 'stills', run: stills.goldenStills },
  { name: 'at-past-the-end', run: atPastTheEnd },
  { name: 'long-query', run: longQuery },
  { name: 'frozen-tab', run: frozenTab },
  { name: 'screen-sized', run: stills.screenSizedStills },
  { name: 'motion', run: motion },
  { name: 'whole-run', run: wholeRun },
];

async function main(opts) {
  const puppeteer = require(path.resolve(opts.modules, 'puppeteer-core'));
  t.useRenderer(opts.gl);
  fs.mkdirSync(opts.out, { recursive: true });
  const { server, served, url } = await t.serve(opts.site);
  const ctx = { puppeteer, served, url, site: opts.site, out: opts.out };
  let passed = 0;
  let failed = 0;
  try {
    for (const c of CASES) {
      if (opts.only.length && !opts.only.includes(c.name)) continue;
      const began = Date.now();
      try {
        const note = await c.run(ctx);
        ++passed;
        console.log(`web: ${c.name} passed (${((Date.now() - began) / 1000).toFixed(1)} s): ${note}`);
      } catch (error) {
        ++failed;
        console.log(`web: ${c.name} FAILED (${((Date.now() - began) / 1000).toFixed(1)} s): ${error.message}`);
      }
    }
  } finally {
    server.close();
  }
  console.log(`web: ${passed} passed, ${failed} failed`);
  return failed;
}

module.exports = { main };
