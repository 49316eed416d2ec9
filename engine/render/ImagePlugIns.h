// The process-wide index of "Image" plug-ins (interface version 2), keyed by plug-in name. The
// program loads no image plug-in: the renderer reads its own pictures, and nothing looks here.
#pragma once

#include "foundation/IndexData.h"
#include "foundation/String.h"
#include "render/ImagePlugInInterface.h"

namespace vyx {

using ImagePlugInIndexType = _IndexObject<String, ImagePlugInInterface, PlugInFlagData<ImagePlugInInterface*>>;
// Built on first use (before the engine starts, by static initialisation) and owning its tables.
ImagePlugInIndexType& ImagePlugInIndex();

// The index's construction, and its clearing (which deletes the tables it holds) at exit.
void InitImagePlugInIndex();
void CloseImagePlugInIndex();

} // namespace vyx
