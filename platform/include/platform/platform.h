// The whole interface of the platform layer that both games call.
#pragma once

#include "platform/display.h"
#include "platform/image.h"
#include "platform/input.h"
#include "platform/objects.h"
#include "platform/sound.h"
#include "platform/stream.h"
#include "platform/system.h"
