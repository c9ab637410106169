// How a heat sight reads the picture under it, shared by the sights' palettes. Needs
// _MainTex declared before it is included.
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
