// The sky: ground, horizon and zenith colours blended by height, a sun disc with a soft
// halo, and the horizon washed into the fog colour when fog is on so the distance melts in.
in vec2 uv;
uniform mat4 u_invViewProj;
uniform vec3 u_cameraPos;
uniform vec3 u_skyTop;
uniform vec3 u_skyHorizon;
uniform vec3 u_skyGround;
uniform vec3 u_fogColor;
uniform vec3 u_toSun;
uniform vec3 u_sunColor;
uniform vec2 u_sunSizeFog;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 far = u_invViewProj * vec4(uv * 2.0 - 1.0, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - u_cameraPos);
    float y = dir.y;
    vec3 c = y >= 0.0 ? mix(u_skyHorizon, u_skyTop, pow(clamp(y, 0.0, 1.0), 0.6))
                      : mix(u_skyHorizon, u_skyGround, clamp(-y * 6.0, 0.0, 1.0));
    float cosSun = dot(dir, normalize(u_toSun));
    float angle = acos(clamp(cosSun, -1.0, 1.0));
    float disc = 1.0 - smoothstep(u_sunSizeFog.x * 0.85, u_sunSizeFog.x, angle);
    float halo = pow(max(cosSun, 0.0), 64.0) * 0.35;
    c += u_sunColor * (disc + halo);
    if (u_sunSizeFog.y > 0.5) c = mix(c, u_fogColor, (1.0 - smoothstep(0.0, 0.25, abs(y))) * 0.85);
    fragColor = vec4(c, 1.0);
}
