// Keeps the shared support header compiling on its own, before any road includes it.
#include "FaceDbClientSupport.h"
