// Heat sight, "rainbow" palette: cold is deep blue, then cyan, green and yellow, and the
// hottest things burn red. The cool world keeps its shapes in blues under the reticle;
// _ColorAmplification stretches the scale.
in vec2 uv;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _ColorAmplification;
layout(location = 0) out vec4 fragColor;

float lumOf(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

// How warm a pixel of the picture reads. Ground, cover and walls sit in a cool band, their
// shapes told apart by their brightness; the sky is the coldest of all; bodies glowing by
// emission (pure white once clamped) burn at the top of the scale.
float heatOf(vec3 c) {
    float lum = lumOf(c);
    float hi = max(c.r, max(c.g, c.b));
    float lo = min(c.r, min(c.g, c.b));
    float saturation = hi > 0.001 ? (hi - lo) / hi : 0.0;
    float blueness = clamp(c.b - max(c.r, c.g), 0.0, 0.5);
    float raw = lum * (1.0 - 0.65 * saturation) * (1.0 - 1.6 * blueness);
    return 0.16 + 0.45 * raw - 0.5 * blueness + 0.55 * smoothstep(0.75, 1.0, raw);
}

// The sensor's picture: heat with a little blur, and the outlines of things (a sensor sees a
// wall's edge against the ground as a step in temperature), so cover reads as shapes.
float sensed(vec2 uv, vec2 d) {
    vec3 c = texture(_MainTex, uv).rgb;
    vec3 l = texture(_MainTex, uv - vec2(d.x, 0.0)).rgb;
    vec3 r = texture(_MainTex, uv + vec2(d.x, 0.0)).rgb;
    vec3 b = texture(_MainTex, uv - vec2(0.0, d.y)).rgb;
    vec3 t = texture(_MainTex, uv + vec2(0.0, d.y)).rgb;
    float h = 0.6 * heatOf(c) + 0.1 * (heatOf(l) + heatOf(r) + heatOf(b) + heatOf(t));
    float edge = abs(lumOf(r) - lumOf(l)) + abs(lumOf(t) - lumOf(b));
    return h + 0.12 * clamp(edge * 2.0, 0.0, 1.0);
}

vec3 palette(float t) {
    t = clamp(t, 0.0, 1.0);
    vec3 c = mix(vec3(0.02, 0.04, 0.3), vec3(0.05, 0.3, 0.85), smoothstep(0.0, 0.3, t));
    c = mix(c, vec3(0.0, 0.85, 0.75), smoothstep(0.3, 0.5, t));
    c = mix(c, vec3(0.55, 1.0, 0.0), smoothstep(0.45, 0.65, t));
    c = mix(c, vec3(1.0, 0.85, 0.0), smoothstep(0.6, 0.8, t));
    return mix(c, vec3(1.0, 0.12, 0.0), smoothstep(0.78, 0.97, t));
}

void main() {
    float h = sensed(uv, _MainTex_TexelSize.xy);
    float t = (h - 0.1) * (0.7 + 0.5 * _ColorAmplification);
    fragColor = vec4(palette(t), 1.0);
}
