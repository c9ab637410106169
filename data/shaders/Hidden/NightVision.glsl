// Night sight: the dark parts of the picture amplified up to _ColorAmplification times
// (fading to no gain above _LuminanceThreshold) with an S-curve for contrast, lights above
// 1 - _LightTreshold blooming out into a soft halo, phosphor green from near-black to a pale
// mint, moving grain from _NoiseTex that is strongest in the dark, a tube's vignette, all
// under the round mask _MaskTex (kept round whatever the screen's shape). _Zoom magnifies
// towards the centre.
in vec2 uv;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform sampler2D _NoiseTex;
uniform sampler2D _MaskTex;
uniform float _LuminanceThreshold;
uniform float _ColorAmplification;
uniform float _LightTreshold;
uniform float _Zoom;
uniform float u_time;
layout(location = 0) out vec4 fragColor;

float lumAt(vec2 p) { return dot(texture(_MainTex, p).rgb, vec3(0.299, 0.587, 0.114)); }

void main() {
    vec2 p = (uv - 0.5) / max(1.0 + _Zoom, 0.01) + 0.5;
    float lum = lumAt(p);
    float gain = mix(max(_ColorAmplification, 0.0), 1.0, smoothstep(0.0, max(_LuminanceThreshold, 0.001), lum));
    float v = clamp(lum * gain, 0.0, 1.0);
    v = mix(v, v * v * (3.0 - 2.0 * v), 0.7);  // contrast
    // Bloom: bright lights spill over their neighbours in two rings of taps.
    float cut = 1.0 - _LightTreshold;
    float bloom = smoothstep(cut, 1.0, lum);
    vec2 d = _MainTex_TexelSize.xy;
    float halo = 0.0;
    for (int i = 0; i < 8; i++) {
        float a = float(i) * 0.785398;
        vec2 dir = vec2(cos(a), sin(a));
        halo += smoothstep(cut, 1.0, lumAt(p + dir * d * 5.0));
        halo += 0.6 * smoothstep(cut, 1.0, lumAt(p + dir * d * 13.0));
    }
    bloom = max(bloom, halo / 12.8);
    vec2 grainUv = uv * vec2(_MainTex_TexelSize.z, _MainTex_TexelSize.w) / 128.0
                   + vec2(fract(u_time * 13.7), fract(u_time * 7.3));
    float grain = texture(_NoiseTex, grainUv).r;
    v = clamp(v * (0.78 + 0.44 * grain) + (grain - 0.5) * 0.07 * (1.0 - v), 0.0, 1.0);
    vec3 green = mix(vec3(0.01, 0.05, 0.02), vec3(0.45, 1.0, 0.42), v) + vec3(0.75, 1.0, 0.75) * bloom;
    float aspect = _MainTex_TexelSize.z / max(_MainTex_TexelSize.w, 1.0);
    vec2 m = (uv - 0.5) * vec2(aspect, 1.0) + 0.5;
    vec2 r = (uv - 0.5) * vec2(aspect, 1.0);
    float vignette = 1.0 - 0.45 * smoothstep(0.15, 0.6, dot(r, r));
    fragColor = vec4(min(green, vec3(1.0)) * vignette * texture(_MaskTex, m).rgb, 1.0);
}
