// The few canvas calls the object chain makes while it lays out and draws: the canvas size, the
// model-view matrix and the scissor rectangle, all through the renderer's state cache.
#pragma once

namespace vyx {

int CanvasWidth();
int CanvasHeight();
void PushModelView();
void TranslateModelView(float x, float y);
void PopModelView();
// Left, top, width, height on the canvas, top-left origin.
void SetObjectScissor(const int* rect);

} // namespace vyx
