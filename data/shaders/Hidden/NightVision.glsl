// Night sight: the dark parts of the picture amplified up to _ColorAmplification times
// (fading to no gain above _LuminanceThreshold), bright lights bloomed out to white above
// 1 - _LightTreshold, all in phosphor green with moving grain from _NoiseTex and under the
// scope's round mask _MaskTex (kept round whatever the screen's shape). _Zoom magnifies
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

void main() {
    vec2 p = (uv - 0.5) / max(1.0 + _Zoom, 0.01) + 0.5;
    float lum = dot(texture(_MainTex, p).rgb, vec3(0.299, 0.587, 0.114));
    float gain = mix(max(_ColorAmplification, 0.0), 1.0, smoothstep(0.0, max(_LuminanceThreshold, 0.001), lum));
    float v = clamp(lum * gain, 0.0, 1.0);
    float bloom = smoothstep(1.0 - _LightTreshold, 1.0, lum);
    vec2 grainUv = uv * vec2(_MainTex_TexelSize.z, _MainTex_TexelSize.w) / 128.0
                   + vec2(fract(u_time * 13.7), fract(u_time * 7.3));
    float grain = texture(_NoiseTex, grainUv).r;
    v *= 0.8 + 0.4 * grain;
    vec3 green = vec3(0.2, 1.0, 0.25) * v + vec3(0.85, 1.0, 0.85) * bloom;
    float aspect = _MainTex_TexelSize.z / max(_MainTex_TexelSize.w, 1.0);
    vec2 m = (uv - 0.5) * vec2(aspect, 1.0) + 0.5;
    fragColor = vec4(min(green, vec3(1.0)) * texture(_MaskTex, m).rgb, 1.0);
}
