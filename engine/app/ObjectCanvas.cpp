#include "app/ObjectCanvas.h"

// Until the renderer's state cache is part of the build the object chain has no canvas: a size of 0 and
// drawing calls that do nothing.
namespace vyx {

int CanvasWidth() {
    return 0;
}
int CanvasHeight() {
    return 0;
}
void PushModelView() {}
void TranslateModelView(float, float) {}
void PopModelView() {}
void SetObjectScissor(const int*) {}

} // namespace vyx
