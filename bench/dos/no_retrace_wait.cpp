// FWSPEED.COM's retrace waits, in place of the demo's: none, so that frames
// come as fast as the machine makes them rather than at the VGA's pace.
#include "vga/dos/dos.h"

void wait_for_retrace()
{
}

void wait_for_frame_retrace()
{
}

void end_frame_pacing()
{
}
