// Thermal sight, "iron" palette: heat runs from deep blue through violet, red and yellow to
// white. Heat is read from the picture: bright, unsaturated things (bodies glowing by
// emission) are hot; grass, earth and sky read cold. A small blur gives warm bodies the soft
// edge a thermal sensor has. _ColorAmplification stretches the heat scale.
in vec2 uv;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _ColorAmplification;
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

vec3 palette(float t) {
    t = clamp(t, 0.0, 1.0);
    vec3 c = mix(vec3(0.0, 0.0, 0.08), vec3(0.12, 0.02, 0.45), smoothstep(0.0, 0.2, t));
    c = mix(c, vec3(0.55, 0.0, 0.55), smoothstep(0.15, 0.4, t));
    c = mix(c, vec3(0.95, 0.2, 0.05), smoothstep(0.35, 0.6, t));
    c = mix(c, vec3(1.0, 0.8, 0.1), smoothstep(0.55, 0.8, t));
    return mix(c, vec3(1.0, 1.0, 0.95), smoothstep(0.8, 1.0, t));
}

void main() {
    vec2 d = _MainTex_TexelSize.xy;
    float h = 0.6 * heatOf(texture(_MainTex, uv).rgb);
    h += 0.1 * heatOf(texture(_MainTex, uv + vec2(d.x, 0.0)).rgb);
    h += 0.1 * heatOf(texture(_MainTex, uv - vec2(d.x, 0.0)).rgb);
    h += 0.1 * heatOf(texture(_MainTex, uv + vec2(0.0, d.y)).rgb);
    h += 0.1 * heatOf(texture(_MainTex, uv - vec2(0.0, d.y)).rgb);
    float t = pow(clamp(h, 0.0, 1.0), 2.6) * (0.4 + _ColorAmplification);
    fragColor = vec4(palette(t), 1.0);
}
