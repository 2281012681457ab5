// The display: window caption, the renderers and the default choice, opening and presenting.
// Relies on the backend seam for the window and on the back buffer that drawing fills.
#include "platform/display.h"

#include "backend.h"
#include "framebuffer.h"
#include "input_state.h"
#include "layer_reset.h"
#include "observe_internal.h"

struct TRenderer {
    backend::RendererKind kind;
    const char* name;
};

namespace {

// Larger displays are refused before the back buffer would be allocated.
constexpr int kMaxDisplaySide = 16384;

TRenderer direct3D7{backend::RendererKind::Direct3D7, "D3D7"};
TRenderer direct3D9{backend::RendererKind::Direct3D9, "D3D9"};
TRenderer openGL{backend::RendererKind::OpenGL, "OpenGL"};
TRenderer software{backend::RendererKind::Software, "software"};

std::string caption;
TRenderer* currentRenderer = &software;
int rendererFlags = 0;
int displayWidth = 0;
int displayHeight = 0;

TRenderer* IfAvailable(TRenderer& renderer) {
    return backend::RendererAvailable(renderer.kind) ? &renderer : nullptr;
}

}  // namespace

void SetWindowCaption(const std::string& text) { caption = text; }
const std::string& WindowCaption() { return caption; }

TRenderer* Direct3D7Renderer() { return IfAvailable(direct3D7); }
TRenderer* Direct3D9Renderer() { return IfAvailable(direct3D9); }
TRenderer* OpenGLRenderer() { return IfAvailable(openGL); }

void SelectRenderer(TRenderer* renderer, int defaultFlags) {
    if (!renderer) return;
    currentRenderer = renderer;
    rendererFlags = defaultFlags;
}

TRenderer* CurrentRenderer() { return currentRenderer; }

std::string RendererName(const TRenderer* renderer) {
    return renderer ? renderer->name : software.name;
}

void ChooseDefaultRenderer() {
    currentRenderer = &software;
    rendererFlags = 0;
    SelectRenderer(OpenGLRenderer(), kDisplayBackBuffer);
    SelectRenderer(Direct3D7Renderer(), kDisplayBackBuffer);
    SelectRenderer(Direct3D9Renderer(), kDisplayBackBuffer);
}

void ResetDisplayState() {
    caption.clear();
    currentRenderer = &software;
    rendererFlags = 0;
    displayWidth = 0;
    displayHeight = 0;
}

// Nothing of the layer changes until the backend has opened the display: after a failure the game
// still has its back buffer, its drawing state and its keys.
bool OpenDisplay(int width, int height, int depth, int hertz, int flags) {
    if (width <= 0 || height <= 0 || width > kMaxDisplaySide || height > kMaxDisplaySide)
        return false;
    // Key events still queued came to the old display: handled now, so that a display that opens
    // forgets them with the rest, on every backend alike.
    backend::PumpEvents();
    if (!backend::OpenDisplay(width, height, depth, hertz, flags | rendererFlags,
                              currentRenderer->kind, caption))
        return false;
    displayWidth = width;
    displayHeight = height;
    ResetBackBuffer(width, height);
    InputReset();
    return true;
}

int DisplayWidth() { return displayWidth; }
int DisplayHeight() { return displayHeight; }

void HidePointer() { backend::HidePointer(); }

void PresentFrame(int sync) {
    const BackBuffer& buffer = TheBackBuffer();
    backend::Present(buffer.pixels.data(), buffer.width, buffer.height, sync);
    NotifyPresentObserver();
}
