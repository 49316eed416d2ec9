// The base of loaded resources (textures and layered pictures): an object that is neither updated nor drawn
// by its owner.
#pragma once

#include "object/Object.h"

namespace vyx {

class DataObject : public Object {
public:
    DataObject() = default;

    // Two hooks that nothing calls yet; by default they report nothing.
    virtual int QueryData() { return 0; }
    virtual void* GetDataHandle() { return nullptr; }
};

} // namespace vyx
