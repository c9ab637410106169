// The landscape in layers blended by height and slope: grass in two tones, worn dirt, sand
// over the low ground, rock on steep slopes and snow (cover and a snow line), broken up by
// value noise at three scales, with a fine grain close to the eye.
#ifdef VERTEX
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_viewProj;
uniform mat4 u_lightViewProj;
out vec3 v_world;
out vec3 v_normal;
out vec4 v_shadow;
out float v_broad;
uniform sampler2D _NoiseTex;  // tiling value noise, one cell per 8 texels
void main() {
    vec4 w = u_model * vec4(a_position, 1.0);
#ifdef NO_PIXEL_BROAD
    // The broad tone's noise has one cell per 50 m and one texel per 6 m: across a ground
    // triangle (about 3 m) it is straight to well within a level of the colour. Near the eye
    // (the tiles with the close-up grain) the sampler reads it magnified, from the full-size
    // level, so there it is read once a vertex and carried across, not once a pixel. Far off,
    // where a pixel spans several texels and the sampler averages smaller levels, it is not.
    v_broad = textureLod(_NoiseTex, (w.xz * 0.02 + 41.0) * 0.03125, 0.0).r;
#else
    v_broad = 0.0;
#endif
    v_world = w.xyz;
    v_normal = a_normal;
    v_shadow = u_lightViewProj * w;
    gl_Position = u_viewProj * w;
}
#endif
#ifdef FRAGMENT
in vec3 v_world;
in vec3 v_normal;
in vec4 v_shadow;
in float v_broad;
uniform vec4 _GrassColor;
uniform vec4 _DirtColor;
uniform vec4 _RockColor;
uniform vec4 _SandColor;
uniform vec4 _SnowColor;
uniform vec4 _HeightRange;
uniform vec4 _Layers;  // x: sand over the low ground 0..1, y: snow cover 0..1, z: snow line 0..1 of the height
#include "lighting.glsl"
layout(location = 0) out vec4 fragColor;
uniform sampler2D _NoiseTex;
float noise(vec2 p) { return texture(_NoiseTex, p * 0.03125).r; }
// The same noise filtered by hand. The rasteriser's sampler is the dear part of a filtered
// read (working out a mipmap level for each 2 x 2 block and fetching from it); a fetch of one
// texel at a fixed level is cheap. _NoiseLevels holds every level of _NoiseTex in one image,
// each texel with the four a bilinear read blends there, so a read is a fetch from each of the
// two levels the footprint lies between, blended as the sampler blends (trilinear, the level
// from the longer of the footprint's two sides), in its fixed point: the position to 1/256 of
// a texel, each blend of 8-bit values by an 8-bit weight, rounded. That gives the sampler's
// values but for a rare last bit. The dirt patches keep the sampler: their edge is so steep a
// step of the noise that a last bit shows there, in a few pixels, as two levels.
uniform sampler2D _NoiseLevels;
float g_footprint;  // log2 of the texels of level 0 a pixel spans, at one noise cell a metre
int blend8(int a, int b, int w) { return a + (((b - a) * w + 128) >> 8); }
int levelAt(vec2 u, float level) {  // u: the texture coordinate; 0..255
    int size = 256 >> int(level);
    ivec2 s = ivec2(floor(u * float(size * 256) + 0.5)) - 128;  // texel and 1/256ths, less half a texel
    ivec2 w = s & 255;
    ivec4 q = ivec4(texelFetch(_NoiseLevels, ((s >> 8) & (size - 1)) + ivec2(0, 512 - 2 * size), 0) * 255.0 + 0.5);
    return blend8(blend8(q.x, q.y, w.x), blend8(q.z, q.w, w.x), w.y);
}
// noise(p) for p = the ground's position times k (plus any offset).
float noiseAt(vec2 p, float k) {
#ifdef NOISE_BY_SAMPLER  // the sampler's own reads, as the hand-filtered ones are checked against
    return noise(p);
#else
    float lod = clamp(g_footprint + log2(k), 0.0, 8.0);
    float level = floor(lod);
    vec2 u = p * 0.03125;
    int a = levelAt(u, level), b = levelAt(u, min(level + 1.0, 8.0));
    return float(blend8(a, b, int((lod - level) * 256.0))) * (1.0 / 255.0);
#endif
}
void main() {
    vec2 fx = dFdx(v_world.xz) * 8.0, fy = dFdy(v_world.xz) * 8.0;
    g_footprint = 0.5 * log2(max(dot(fx, fx), dot(fy, fy)));
    vec3 n = normalize(v_normal);
    float slope = 1.0 - n.y;
    float h = clamp((v_world.y - _HeightRange.x) / max(_HeightRange.y - _HeightRange.x, 0.001), 0.0, 1.0);
    float nz = noiseAt(v_world.xz * 0.15, 0.15) * 0.6 + noiseAt(v_world.xz * 0.9, 0.9) * 0.4;
#ifdef NO_PIXEL_BROAD  // the variant for tiles near the eye (see the vertex stage)
    float broad = v_broad;
#else
    float broad = noiseAt(v_world.xz * 0.02 + 41.0, 0.02);
#endif
    // Grass in two tones, lush in the hollows and dry on the rises, so a field is never one
    // colour from end to end.
    vec3 dry = _GrassColor.rgb * vec3(1.16, 1.07, 0.8);
    vec3 c = mix(_GrassColor.rgb, dry, smoothstep(0.5, 0.85, broad + h * 0.4)) * (0.85 + 0.3 * nz);
    // Dirt in worn patches on the flats and along the foot of slopes.
    float patches = smoothstep(0.58, 0.72, noise(v_world.xz * 0.035 + 17.0));
    float foot = smoothstep(0.08, 0.16, slope) * (1.0 - smoothstep(0.2, 0.3, slope));
    float dirt = clamp(patches * (1.0 - smoothstep(0.1, 0.3, h)) + foot * 0.6, 0.0, 1.0);
    c = mix(c, _DirtColor.rgb * (0.9 + 0.2 * nz), dirt);
    // Sand drifts over the low ground where the level asks for it (a desert, a shore).
#ifndef NO_SAND  // the variant for ground without sand: the block below would add nothing
    if (_Layers.x > 0.0) {
        float sand = clamp(_Layers.x * 1.5 - h * 1.2 + (broad - 0.5) * 0.6, 0.0, 1.0) * (1.0 - smoothstep(0.25, 0.4, slope));
        vec3 sandC = _SandColor.rgb * (0.9 + 0.2 * noiseAt(v_world.xz * 0.6 + 5.0, 0.6)) * (0.94 + 0.12 * broad);
        c = mix(c, sandC, sand);
    }
#endif
    // Rock on steep slopes, with strata.
#ifndef NO_ROCK  // the variant for tiles nowhere steep enough for rock
    float rock = smoothstep(0.32, 0.4, slope + (nz - 0.5) * 0.1);
    vec3 rockC = _RockColor.rgb * (0.75 + 0.45 * nz) * (0.9 + 0.1 * sin(v_world.y * 3.0 + nz * 4.0));
    c = mix(c, rockC, rock);
#endif
    // Snow settles on the flats and thins out on steep rock; above the snow line it lies
    // whatever the cover.
    float snowCover = max(_Layers.y, smoothstep(_Layers.z, _Layers.z + 0.08, h + (nz - 0.5) * 0.06));
    float snow = 0.0;
#ifndef NO_SNOW  // the variant for ground with no snow cover and the snow line above the top
    if (snowCover > 0.0) {
        snow = clamp(snowCover * 1.3 - slope * 1.6 * (1.0 - 0.5 * snowCover) + (nz - 0.5) * 0.3, 0.0, 1.0);
        c = mix(c, _SnowColor.rgb * (0.93 + 0.07 * nz), snow);
    }
#endif
    // Close up the ground gets a fine grain, so the near field is not a smear.
    float d = length(v_world - u_cameraPos);
#ifndef NO_NEAR_GRAIN  // the variant for tiles wholly beyond the grain's reach
    float near = 1.0 - smoothstep(12.0, 40.0, d);
    if (near > 0.0) {
        float fine = noiseAt(v_world.xz * 3.3, 3.3) * 0.6 + noiseAt(v_world.xz * 7.9 + 3.0, 7.9) * 0.4;
        c *= 1.0 + near * (fine - 0.5) * 0.38;
    }
#endif
    vec3 lit = litColor(c, n, v_world, v_shadow, snow * 0.25);
    fragColor = vec4(applyFog(lit, v_world), 1.0);
}
#endif
