// Placeholder until the frame loop is written.
#include "routines.h"

void CavernsMain() { ExitProgram(); }
void EndRound(const std::string&) {}
