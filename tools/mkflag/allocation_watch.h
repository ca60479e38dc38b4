// Allocations the system refused: a library that carries on without what
// it could not get (librsvg leaves out an embedded image it has not the
// memory for) must not pass for one that read the whole picture.
#pragma once

// How many allocations have failed in this process so far.
int refused_allocations();
