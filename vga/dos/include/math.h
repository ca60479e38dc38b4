// The part of <math.h> that the demo uses, from the maths coprocessor.
#pragma once

extern "C" {

double cos(double x);

}  // extern "C"
