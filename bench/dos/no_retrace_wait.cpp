// FWSPEED.COM's retrace wait, in place of the demo's: none, so that frames
// come as fast as the machine makes them rather than at the VGA's 70 Hz.
#include "vga/dos/dos.h"

void wait_for_retrace()
{
}
