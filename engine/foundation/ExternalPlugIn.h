// A plug-in in a shared object. Its destructor calls the plug-in's ClosePlugIn when exported,
// then frees the module, then logs the release line (so the line comes after the module is gone).
#pragma once

#include "foundation/ExternalModule.h"
#include "foundation/PlugIn.h"

namespace vyx {

class ExternalPlugIn : public PlugIn {
public:
    ExternalPlugIn() = default;
    ~ExternalPlugIn() override;

    ExternalModule Module;
};

} // namespace vyx
