#include "web/Page.h"

#include <emscripten.h>

EM_JS(void, pageReady, (), { Module.vurkel.ready(); });

EM_JS(void, pageFirstPicture, (), { Module.vurkel.firstPicture(); });

EM_JS(void, pageEnded, (int status), { Module.vurkel.ended(status); });

EM_JS(void, pageScene, (const char* name, double stillSeconds), {
    Module.vurkel.scenes.push({ name: UTF8ToString(name), stillSeconds: stillSeconds });
});

EM_JS(void, pageFrozen, (double seconds), { Module.vurkel.frozen(seconds); });

// A blank parameter becomes NaN, since Number would turn it into 0; NaN and infinities give the
// fallback.
EM_JS(double, pageNumber, (const char* name, double fallback), {
    var text = new URLSearchParams(location.search).get(UTF8ToString(name));
    var value = text === null || text.trim().length === 0 ? NaN : Number(text);
    return isFinite(value) ? value : fallback;
});

EM_JS(double, pageAudioQueuedMs, (), {
    if (typeof SDL === 'undefined' || !SDL.audio || !SDL.audioContext)
        return 0;
    var context = SDL.audioContext;
    var queued = Math.max(0, SDL.audio.nextPlayTime - context.currentTime);
    return (queued + (context.outputLatency || 0) + (context.baseLatency || 0)) * 1000;
});

// SDL hands each buffer to the audio context in pushAudio; a buffer that starts later than the
// end of the one before leaves a gap in the sound.
EM_JS(void, pageCountSound, (), {
    var count = { frames: 0, gaps: 0, gapSeconds: 0 };
    Module.vurkel.sound = count;
    if (typeof SDL === 'undefined' || !SDL.audio)
        return;
    if (!SDL.audio.vurkelPush)
        SDL.audio.vurkelPush = SDL.audio.pushAudio;
    SDL.audio.pushAudio = function(pointer, bytes) {
        // Both are read before the push, which moves nextPlayTime on.
        var end = SDL.audio.nextPlayTime;
        var now = SDL.audioContext.currentTime;
        SDL.audio.vurkelPush(pointer, bytes);
        if (SDL.audio.paused)
            return;
        var sound = Module.vurkel.sound;
        sound.frames += bytes / SDL.audio.bytesPerSample / SDL.audio.channels;
        // An end of 0 means no buffer came before, so there is no gap; 0.1 ms absorbs rounding.
        // With now 2.00, delay 0.05 and end 2.03, the gap is 0.02 s.
        if (end !== 0 && now + SDL.audio.bufferingDelay > end + 1e-4) {
            sound.gaps += 1;
            sound.gapSeconds += now + SDL.audio.bufferingDelay - end;
        }
    };
});

EM_JS(void, pageWatchDisplay, (), {
    var display = { intervals: [], last: null, watching: true, intervalMs: 0 };
    Module.vurkelDisplay = display;
    function tick(time) {
        if (!display.watching)
            return;
        if (display.last !== null && display.intervals.length < 600)
            display.intervals.push(time - display.last);
        display.last = time;
        requestAnimationFrame(tick);
    }
    requestAnimationFrame(tick);
});

EM_JS(double, pageDisplayIntervalMs, (), {
    var display = Module.vurkelDisplay;
    if (!display)
        return 0;
    if (display.watching) {
        display.watching = false;
        var sorted = display.intervals.slice().sort(function(a, b) { return a - b; });
        if (sorted.length >= 5)
            display.intervalMs = sorted[Math.floor(sorted.length / 2)];
    }
    return display.intervalMs;
});

// Wrapped once: every callback learns its frame's moment before it runs.
EM_JS(void, pageFollowAnimationFrames, (), {
    if (!window.vurkelOwnAnimationFrame) {
        var own = window.requestAnimationFrame.bind(window);
        window.vurkelOwnAnimationFrame = own;
        window.requestAnimationFrame = function(callback) {
            return own(function(time) {
                if (Module.vurkelFollowFrames)
                    Module.vurkelFrameTime = time;
                callback(time);
            });
        };
    }
    Module.vurkelFollowFrames = true;
});

EM_JS(void, pageLeaveAnimationFrames, (), {
    Module.vurkelFollowFrames = false;
    delete Module.vurkelFrameTime;
});

EM_JS(void, pageFrameShown, (double moment, double fraction, int scene), {
    var frames = Module.vurkel.frames;
    if (!frames)
        frames = Module.vurkel.frames = { moments: [], fractions: [], scenes: [], times: [] };
    frames.times.push(Module.vurkelFrameTime !== undefined ? Module.vurkelFrameTime : performance.now());
    frames.moments.push(moment);
    frames.fractions.push(fraction);
    frames.scenes.push(scene);
});
