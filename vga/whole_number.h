// Whole numbers given as text, by settings and command lines alike.
#pragma once

// Digits only, from low to high; false, and value unchanged, otherwise.
bool parse_whole_number(const char* text, int low, int high, int* value);
