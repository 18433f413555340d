// The media tests' small movies (numbered frames, scratch folders), compiled into the render tests too so
// the camera reader is tested on the same fixtures as the decoder beneath it.
#include "platform/support/MediaFixtures.cpp"
