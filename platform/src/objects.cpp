// The registry of game record types.
// Relies on objects.h.
#include "platform/objects.h"

#include "layer_reset.h"

namespace {
std::vector<std::string> registeredNames;  // one registry per process
}  // namespace

void RegisterRecordType(const std::string& name) { registeredNames.push_back(name); }

const std::vector<std::string>& RegisteredRecordTypes() { return registeredNames; }

void ResetRecordTypes() { registeredNames.clear(); }
