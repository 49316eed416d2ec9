// The property type used where the value is an object.
#pragma once

#include "foundation/Property.h"

namespace vyx {

template <typename T> class PropertyObject : public Property<T*> {
public:
    using Property<T*>::operator=;
};

} // namespace vyx
