// Compiled only by the layer checks, each time inside a lower layer's target
// with one header of a higher layer (or of Qt) named in POMVEE_REACH_UP: the
// build must fail to find it.
#include POMVEE_REACH_UP

int main() {
    return 0;
}
