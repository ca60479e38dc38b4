// The rows of a decoded SDL surface, whatever its pixel format, converted
// one at a time so that a large picture is never held twice.
#pragma once

#include <SDL.h>

#include "tools/mkflag/row_source.h"

// Prepares picture for reading: a surface whose transparent colour cannot
// be read row by row is converted whole. Null, with SDL's error, if that
// fails; otherwise the surface to read and, in the end, to free.
SDL_Surface* readable_surface(SDL_Surface* picture);

// Reads a surface that readable_surface gave.
row_source surface_rows(const SDL_Surface* surface);
