#include "KorvendExec.h"

bool kvGXInit() { return false; }

int KorvendExec(void*, void*, const char*, int, KvInitCallback, KvEventCallback, KvFrameCallback,
                KvFrameCallback, KvShutdownCallback, int) {
    return 1;
}
