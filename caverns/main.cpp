// caverns' program entry: the platform layer starts, then runs the game's main routine.
#include "platform/system.h"
#include "routines.h"

int main(int argc, char** argv) { return PlatformMain(argc, argv, CavernsMain); }
