// Windows itself puts back a display mode set for full screen (SDL sets it with CDS_FULLSCREEN,
// a temporary change) when the process that set it ends, however it ends: no supervisor process
// is needed to outlive the demo.
#include "Tarnis/Supervisor.h"

void runUnderSupervisor()
{
}
