// The engine's text value: a handle onto a shared, reference-counted UTF-16 body. Copies share the
// body; a change to a shared body first gives the changed String a body of its own.
#pragma once

#include "foundation/Property.h"
#include "foundation/StringFunctions.h"

namespace vyx {

class String;

// The shared body. Created and destroyed only by String. Counts are not atomic: a body and every
// String sharing it are used by one thread at a time.
class PrivateString {
public:
    int RefCount;   // Strings sharing this body; 1 at creation
    int Length;     // units without the terminator
    char16_t* Data; // Length + 1 units, the last 0; null when Length is 0

    void AddRef() { ++RefCount; }
    // Drops one reference; deletes the body and gives true when it was the last.
    bool Release();
    // Appends length units of text (-1: measure up to the terminator), reallocating exactly.
    void Append(const char16_t* text, int length = -1);

private:
    friend class String;
    // With adopt the body takes over text (a malloc'd array of length units and a terminator).
    PrivateString(const char16_t* text, int length, bool adopt);
    ~PrivateString();
    PrivateString(const PrivateString&) = delete;
    PrivateString& operator=(const PrivateString&) = delete;
};

class String {
public:
    String();
    // 8-bit text in the system ANSI code page (code page 0).
    String(const char* text);
    String(const char16_t* text);
    String(const String& other);
    ~String();

    // Read-only: the body's Length, 0 without a body.
    Property<const int> Length;

    // The zero-terminated text, or null for an empty String (either kind).
    const char16_t* Text() const { return body ? body->Data : nullptr; }
    operator const char16_t*() const { return Text(); }
    // The body, null for the empty String without one.
    const PrivateString* Body() const { return body; }

    // Nothing when text is the String's own text pointer (null included); otherwise a copy of
    // text (length -1 measures), or the empty String for a null text.
    void Set(const char16_t* text, int length = -1);
    // As Set, but the new body takes over buffer (malloc'd, length units and a terminator).
    void Adopt(char16_t* buffer, int length);
    void Clear();
    void Share(const String& other);
    void Unshare();

    String& operator=(const String& other);
    String& operator=(const char16_t* text);
    String& operator+=(const char16_t* text);
    String& operator+=(const String& other);

    // Differences of code units, as StrCompareN gives them; an empty String sorts first.
    int Compare(const char16_t* text) const;
    int Compare(const String& other) const;

    // ASCII A-Z to a-z; a shared body is copied first.
    void LowerCase();

    // Replaces the text by the conversion of an 8-bit text in a code page (0 = system ANSI).
    // A null or empty text, or an invalid code page (logged), leaves the String unchanged.
    void SetMultiByte(int codePage, const char* text);
    // A new malloc'd 8-bit copy in the code page into *out (the caller frees it); gives its byte
    // count, terminator included. An empty String gives *out null and 0; a null out gives 0.
    int ToMultiByte(char** out, int codePage) const;

    // Texts compare through Compare, never as pointers.
    bool operator==(const String&) const = delete;
    bool operator==(const char16_t*) const = delete;

private:
    int GetLength() const { return body ? body->Length : 0; }

    PrivateString* body = nullptr;
};

// A new String holding left followed by right.
String operator+(const char16_t* left, const String& right);

} // namespace vyx
