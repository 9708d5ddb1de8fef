// One header of the demo, compiled with the include path of one layer (extra.cmake): whether it
// is found says whether that layer may include it.
#include VURKEL_PROBE_HEADER
