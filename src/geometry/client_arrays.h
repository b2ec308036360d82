// Client-side vertex arrays shared by the mesh builder and the particle renderer.
#pragma once

// Disables the vertex, normal and colour arrays and the texture-coordinate
// arrays of client units 7, 3, 2, 1 and 0; client unit 0 is left selected.
void quobResetClientArrays();
