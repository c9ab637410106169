// The clouds' value noise rests on one pseudo-random value per point of the integer lattice.
// The sky reads these values from a texture baked once (Hidden/CloudLattice draws it with this
// very function, so the GPU's own sin gives the numbers the sky would have worked out itself).
float cloudHash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
