// The present observer of measurement programs; nothing observes unless one is set.
// Relies on the backend's millisecond clock.
#include "platform/observe.h"

#include "backend.h"
#include "observe_internal.h"

namespace {

TPresentObserver presentObserver = nullptr;

}  // namespace

void SetPresentObserver(TPresentObserver observer) { presentObserver = observer; }

void NotifyPresentObserver() {
    if (presentObserver) presentObserver(backend::NowMs());
}
