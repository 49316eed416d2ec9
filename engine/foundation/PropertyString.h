// The property over a String field of its owner: writing assigns the text to the field (sharing its body)
// and then calls the owner's change closure when it is set.
#pragma once

#include "foundation/Closure.h"
#include "foundation/Property.h"
#include "foundation/String.h"

namespace vyx {

class PropertyString {
public:
    using ChangeClosure = Closure<void()>;

    PropertyString() { Length.Bind(this, &PropertyString::GetLength); }
    PropertyString(const PropertyString&) = delete;

    // Binds the property to the owner's field and its change closure.
    void Bind(String* field, const ChangeClosure& changed = ChangeClosure()) {
        target = field;
        onChange = changed;
    }

    // The field's text; the empty String without a field.
    const String& Get() const { return target ? *target : Empty(); }
    operator const String&() const { return Get(); }
    const char16_t* Text() const { return Get().Text(); }

    PropertyString& operator=(const String& value) {
        if (target) *target = value;
        if (onChange) onChange();
        return *this;
    }
    PropertyString& operator=(const char16_t* text) { return *this = String(text); }
    PropertyString& operator=(const PropertyString& other) { return *this = other.Get(); }

    // Read-only: the field's Length, 0 without a field.
    Property<const int> Length;

private:
    int GetLength() const { return target ? target->Length.Get() : 0; }
    static const String& Empty() {
        static const String empty;
        return empty;
    }

    String* target = nullptr;
    ChangeClosure onChange;
};

} // namespace vyx
