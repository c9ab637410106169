// The sky: ground, horizon and zenith colours blended by height, a horizon haze that warms
// toward a low sun, a sun disc with a soft halo, a layer of clouds (u_cloudCover 0 clear ..
// 1 overcast) lit from the sun's side, and the horizon washed into the fog colour when fog is
// on so the distance melts in. Everything follows the sun: a low sun gives a golden haze and
// pink-lit clouds; below the horizon the clouds go dark grey against the night.
uniform mat4 u_invViewProj;
uniform vec3 u_cameraPos;
// The ray from the eye through the pixel to the far plane. The far plane's points are an
// affine function of the screen position (their w is the same everywhere on it), so the ray
// is worked out at the quad's corners and interpolated, not unprojected for every pixel.
#ifdef VERTEX
layout(location = 0) in vec2 a_position;
out vec3 v_ray;
void main() {
    vec4 far = u_invViewProj * vec4(a_position, 1.0, 1.0);
    v_ray = far.xyz / far.w - u_cameraPos;
    gl_Position = vec4(a_position, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
in vec3 v_ray;
uniform vec3 u_skyTop;
uniform vec3 u_skyHorizon;
uniform vec3 u_skyGround;
uniform vec3 u_fogColor;
uniform vec3 u_toSun;  // towards the sun, a unit vector
uniform vec3 u_sunColor;
uniform vec2 u_sunSizeFog;
uniform float u_cloudCover;
layout(location = 0) out vec4 fragColor;

// The lattice's values, baked once (cloud_lattice.cpp works out how far the clouds below reach
// across it: change the two together). xy: the lattice point of texel 0, zw: 1 / its size.
uniform sampler2D u_cloudLattice;
uniform vec4 u_cloudLatticeRect;
#include "cloud_lattice.glsl"

// Value noise: the four lattice values round p blended with smoothed weights. The texture's
// own bilinear filter does the blend when it is given the smoothed position, so one lookup
// stands for four hashes (CLOUD_HASH_IN_PLACE works them out instead, to check the bake).
float vnoise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
#ifdef CLOUD_HASH_IN_PLACE
    return mix(mix(cloudHash(i), cloudHash(i + vec2(1.0, 0.0)), f.x),
               mix(cloudHash(i + vec2(0.0, 1.0)), cloudHash(i + vec2(1.0, 1.0)), f.x), f.y);
#else
    vec4 c = texelFetch(u_cloudLattice, ivec2(i - u_cloudLatticeRect.xy), 0);
    return mix(mix(c.x, c.y, f.x), mix(c.z, c.w, f.x), f.y) * (255.0 / 256.0);
#endif
}
float fbm(vec2 p) {
    float v = 0.0, a = 0.5;
    for (int i = 0; i < 4; i++) {
        v += a * vnoise(p);
        p = p * 2.03 + vec2(17.0, 9.0);
        a *= 0.5;
    }
    return v;
}

void main() {
    vec3 dir = normalize(v_ray);
    float y = dir.y;
    vec3 sunDir = u_toSun;  // a unit vector
    float sunUp = sunDir.y;
    float day = smoothstep(-0.1, 0.15, sunUp);
    float low = day * (1.0 - smoothstep(0.1, 0.45, sunUp));  // sunrise and sunset
    float cosSun = dot(dir, sunDir);
    // Haze: the horizon band, warmed and brightened on the sun's side when it is low.
    vec3 horizon = mix(u_skyHorizon, u_skyHorizon * vec3(1.25, 0.95, 0.75) + vec3(0.08, 0.03, 0.0),
                       low * smoothstep(-0.2, 1.0, cosSun));
    vec3 c = y >= 0.0 ? mix(horizon, u_skyTop, pow(clamp(y, 0.0, 1.0), 0.55))
                      : mix(horizon, u_skyGround, clamp(-y * 6.0, 0.0, 1.0));
    c += horizon * 0.18 * (1.0 - smoothstep(0.0, 0.12, abs(y))) * day;
    // The angle to the sun from its cosine by the series of acos about 1 (its first two terms):
    // exact to far below a level inside the disc, and growing with the angle beyond it, where
    // the disc is 0 either way. Cheaper than acos itself.
    float k = max(1.0 - cosSun, 0.0);
    float angle = sqrt(2.0 * k) * (1.0 + k * (1.0 / 12.0));
    float disc = (1.0 - smoothstep(u_sunSizeFog.x * 0.85, u_sunSizeFog.x, angle)) * step(-0.02, sunUp);
    // The halo's and the clouds' glow round the sun: powers of the cosine by squaring, cheaper
    // than pow's logarithm and exponential and the same to far below a level.
    float c1 = max(cosSun, 0.0), c2 = c1 * c1, c4 = c2 * c2, c8 = c4 * c4, c16 = c8 * c8;
    float halo = (c16 * c16) * (c16 * c16) * 0.35 + c4 * c2 * 0.12 * day;
    // Clouds on a layer overhead, thinning toward the horizon where they would stretch.
    if (y > 0.0 && u_cloudCover > 0.0) {
        vec2 p = dir.xz / (y + 0.12) * 1.6 + u_cameraPos.xz * 0.002;
        float d = fbm(p) * 0.75 + fbm(p * 3.1 + 5.0) * 0.25;
        float lo = 0.68 - 0.5 * u_cloudCover;
        float cover = smoothstep(lo, lo + 0.2, d);
        cover *= smoothstep(0.0, 0.18, y);
        float thick = smoothstep(0.5, 0.95, d);
        // Clouds are lit as brightly as the sky round them: white by day, grey by night.
        float skyLight = clamp(dot(u_skyHorizon, vec3(0.3, 0.59, 0.11)) * 1.4, 0.06, 1.0);
        vec3 lit = mix(vec3(1.0), u_sunColor * vec3(1.1, 0.8, 0.7), low) * skyLight;
        vec3 shade = mix(u_skyHorizon, vec3(0.55, 0.57, 0.6) * skyLight, 0.6);
        vec3 cloud = mix(lit, shade, thick * 0.45) + u_sunColor * (c8 * c4) * 0.25 * day * skyLight;
        c = mix(c, cloud, cover * 0.9);
        disc *= 1.0 - cover;
        halo *= 1.0 - 0.7 * cover;
    }
    c += u_sunColor * (disc + halo);
    if (u_sunSizeFog.y > 0.5) c = mix(c, u_fogColor, (1.0 - smoothstep(0.0, 0.25, abs(y))) * 0.85);
    fragColor = vec4(c, 1.0);
}
#endif
