// What PresentFrame calls to tell the measurement hook of a present; internal to the layer.
#pragma once

void NotifyPresentObserver();
