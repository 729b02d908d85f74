// A program's source that includes one header of the layer, TALIX_HEADER.
#include TALIX_HEADER
