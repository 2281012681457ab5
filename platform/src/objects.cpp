// The registry of game record types.
// Relies on objects.h.
#include "platform/objects.h"

namespace {
std::vector<std::string>& Registry() {
    static std::vector<std::string> names;  // one registry per process
    return names;
}
}  // namespace

void RegisterRecordType(const std::string& name) { Registry().push_back(name); }

const std::vector<std::string>& RegisteredRecordTypes() { return Registry(); }
