#include "render/OpenGLCaps.h"

namespace vyx {

OpenGLCapabilityRecord OpenGLCapability = {};
int GpuVendor = GpuUnknown;
GLenum WrapModeTable[8] = {};

} // namespace vyx
