// Depth from the sun's point of view.
#ifdef VERTEX
layout(location = 0) in vec3 a_position;
uniform mat4 u_model;
uniform mat4 u_lightViewProj;
void main() { gl_Position = u_lightViewProj * u_model * vec4(a_position, 1.0); }
#endif
#ifdef FRAGMENT
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
#endif
