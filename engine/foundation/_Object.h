// The root of the containers' own class hierarchy and of the object model.
#pragma once

namespace vyx {

class _Object {
public:
    virtual ~_Object() = default;
};

} // namespace vyx
