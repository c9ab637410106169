// Custom heat sight: the night sight's amplification (_ColorAmplification below
// _LuminanceThreshold), bloom (_LightTreshold), grain (_NoiseTex), zoom (_Zoom) and round
// mask (_MaskTex), shown on a black-body ramp (black, deep red, orange, yellow, white)
// instead of green; heat is read from the picture as in the thermal sights.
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

float heatOf(vec3 c) {
    float lum = dot(c, vec3(0.299, 0.587, 0.114));
    float hi = max(c.r, max(c.g, c.b));
    float lo = min(c.r, min(c.g, c.b));
    float saturation = hi > 0.001 ? (hi - lo) / hi : 0.0;
    // Blue reads coldest of all: the open sky is the coldest thing a sensor sees.
    float blueness = clamp(c.b - max(c.r, c.g), 0.0, 0.5);
    return lum * (1.0 - 0.65 * saturation) * (1.0 - 1.6 * blueness);
}

vec3 blackBody(float t) {
    t = clamp(t, 0.0, 1.0);
    return vec3(smoothstep(0.0, 0.4, t), smoothstep(0.3, 0.8, t), smoothstep(0.7, 1.0, t));
}

void main() {
    vec2 p = (uv - 0.5) / max(1.0 + _Zoom, 0.01) + 0.5;
    float lum = heatOf(texture(_MainTex, p).rgb);
    float gain = mix(max(_ColorAmplification, 0.0), 1.0, smoothstep(0.0, max(_LuminanceThreshold, 0.001), lum));
    float v = clamp(lum * gain * 0.8, 0.0, 1.0);
    v = max(v, smoothstep(1.0 - _LightTreshold, 1.0, lum));
    vec2 grainUv = uv * vec2(_MainTex_TexelSize.z, _MainTex_TexelSize.w) / 128.0
                   + vec2(fract(u_time * 11.3), fract(u_time * 5.9));
    v *= 0.85 + 0.3 * texture(_NoiseTex, grainUv).r;
    float aspect = _MainTex_TexelSize.z / max(_MainTex_TexelSize.w, 1.0);
    vec2 m = (uv - 0.5) * vec2(aspect, 1.0) + 0.5;
    fragColor = vec4(blackBody(v) * texture(_MaskTex, m).rgb, 1.0);
}
