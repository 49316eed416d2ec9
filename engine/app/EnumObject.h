// An object that its owner updates every frame while it is enumerable and enabled.
#pragma once

#include "object/Object.h"

namespace vyx {

class EnumObject : public Object {
public:
    explicit EnumObject(bool enumerable);

    // The default leaves the owner's update list: a class that does not override it is updated once.
    virtual void Update();
};

} // namespace vyx
