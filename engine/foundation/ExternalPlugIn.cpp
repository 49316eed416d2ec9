/*
 * Runs the plug-in's exported ClosePlugIn while its code is still loaded, then frees the module.
 */
#include "foundation/ExternalPlugIn.h"

namespace vyx {

ExternalPlugIn::~ExternalPlugIn() {
    if (Module.Handle) {
        auto close = reinterpret_cast<ClosePlugInFunc>(Module.GetFuncQuiet("ClosePlugIn"));
        if (close) close();
    }
    Module.Free();
}

} // namespace vyx
