// The glow's kernel, which both halves include (hblur.ps, vblur.ps): a 9-tap Gaussian (binomial
// weights, summing to 1) on whole texels, along one axis. Each half states only what a tap gives
// (`tap`) and what it writes.
// On a software rasteriser the fetches are the cost, and a bilinear fetch gathers four texels:
// the taps sit on texel centres so that, where the source has the target's size, the composition
// reads it with nearest filtering, one texel per tap, for the same values (and clamped to its
// edges, so taps past an edge need no arithmetic here).
uniform sampler2D source; // never assigned: texture unit 0

VARYING vec2 texCoord; // 0..1 across the viewport

// Tap spacing, a whole number of texels, as a fraction of the glow's height (set by the program:
// 2 texels on a glow 480 high, which a taller picture's glow is): the halo keeps its size
// relative to the picture and stays round on wide windows.
uniform float blurOffset;

// How many of the picture's pixels one texel of the glow covers: 1 where the glow has the
// picture's size; more on a taller picture, whose glow is drawn 480 high and filtered up onto it.
// Never set reads as 0, which counts as 1.
uniform float glowScale;

// The derivatives the spacing is read with differ in their last bits across the picture: the
// spacing is rounded to the whole number it stands for.
const float ROUNDING = 0.5;

// The centre tap, then one weight for each pair of taps further out on either side.
const int TAPS_EACH_SIDE = 4;
const float WEIGHTS[TAPS_EACH_SIDE + 1] = float[TAPS_EACH_SIDE + 1](70.0 / 256.0, 56.0 / 256.0, 28.0 / 256.0,
                                                                   8.0 / 256.0, 1.0 / 256.0);

// What the source gives at `at`, as the half that includes this counts it.
vec3 tap(vec2 at);

// One texel of the source in texture coordinates, across and up, where one texel covers
// `pixelsPerTexel` of the target's pixels (the quad covers the viewport).
vec2 sourceTexel(float pixelsPerTexel)
{
    return abs(vec2(dFdx(texCoord.s), dFdy(texCoord.t))) * pixelsPerTexel;
}

// The spacing of the taps, across and up, for a source texel of `texel`.
vec2 tapSpacing(vec2 texel)
{
    return max(1.0, floor(blurOffset / texel.y + ROUNDING)) * texel;
}

// The weighted taps around this fragment along `axis` ((1, 0) or (0, 1)), for a source texel of
// `texel`.
vec3 blurAlong(vec2 axis, vec2 texel)
{
    vec2 uv = texCoord;
    vec2 step = tapSpacing(texel) * axis;

    vec3 sum = tap(uv) * WEIGHTS[0];
    for (int k = 1; k <= TAPS_EACH_SIDE; ++k)
        sum += (tap(uv - float(k) * step) + tap(uv + float(k) * step)) * WEIGHTS[k];
    return sum;
}
