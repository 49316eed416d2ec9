/*
 * Implements a copy-on-write string: copies point to one counted body, and the operations that
 * edit text in place first make sure the body has a single owner. Replacing text goes through Set
 * or Adopt, which build a new body, release the old one and then store the new pointer. An empty
 * text has a null pointer whether or not a body exists, so readers go through GetLength and Text
 * instead of testing the body. The arrays come from malloc and are released with free, which lets
 * buffers from StrDuplicate be adopted directly.
 */
#include "foundation/String.h"

#include <cstdlib>
#include <cstring>

#include "foundation/Log.h"
#include "platform/CodePage.h"

namespace vyx {

namespace {

// The caller includes the terminator in units.
char16_t* AllocateUnits(int units) {
    return static_cast<char16_t*>(std::malloc(sizeof(char16_t) * static_cast<size_t>(units)));
}

void LowerUnits(char16_t* text, int length) {
    for (int i = 0; i < length; ++i) {
        if (text[i] >= u'A' && text[i] <= u'Z') text[i] = static_cast<char16_t>(text[i] + (u'a' - u'A'));
    }
}

} // namespace

// A null text gives a valid body with Length 0 and no array, whatever length says.
PrivateString::PrivateString(const char16_t* text, int length, bool adopt) : RefCount(1), Length(0), Data(nullptr) {
    if (!text) return;
    if (length < 0) length = StrLen(text);
    if (adopt) {
        // A body of length 0 keeps no array, so that its text reads as null like any empty String.
        if (length == 0)
            std::free(const_cast<char16_t*>(text));
        else
            Data = const_cast<char16_t*>(text);
        Length = length;
        return;
    }
    Length = length;
    if (length == 0) return;
    Data = AllocateUnits(length + 1);
    std::memcpy(Data, text, sizeof(char16_t) * static_cast<size_t>(length));
    Data[length] = 0;
}

PrivateString::~PrivateString() {
    std::free(Data);
}

// After true the object is gone, so the caller must drop its pointer without touching it again.
bool PrivateString::Release() {
    if (--RefCount > 0) return false;
    delete this;
    return true;
}

// Doesn't look at RefCount: the caller must own the body alone, or every sharer would see the
// change. Appending 2 units to 3 allocates 6, one of them for the terminator.
void PrivateString::Append(const char16_t* text, int length) {
    if (!text) return;
    if (length < 0) length = StrLen(text);
    if (length == 0) return;
    // The old array stays alive until the new one is filled, so text may point into it.
    char16_t* grown = AllocateUnits(Length + length + 1);
    if (Length > 0) std::memcpy(grown, Data, sizeof(char16_t) * static_cast<size_t>(Length));
    std::memcpy(grown + Length, text, sizeof(char16_t) * static_cast<size_t>(length));
    grown[Length + length] = 0;
    std::free(Data);
    Data = grown;
    Length += length;
}

String::String() {
    // The property is bound to this very object, which is why each constructor, the copy
    // constructor included, binds it afresh.
    Length.Bind(this, &String::GetLength);
}

String::String(const char* text) {
    Length.Bind(this, &String::GetLength);
    SetMultiByte(platform::CodePageAnsi, text);
}

String::String(const char16_t* text) {
    Length.Bind(this, &String::GetLength);
    Set(text, -1);
}

String::String(const String& other) {
    Length.Bind(this, &String::GetLength);
    Share(other);
}

String::~String() {
    Clear();
}

void String::Set(const char16_t* text, int length) {
    // The pointer alone decides, so passing the String's own text with a shorter length does not
    // cut it.
    if (text == Text()) return;
    // The new body is made before the old one is released: text may point into the old text.
    PrivateString* replacement = text ? new PrivateString(text, length, false) : nullptr;
    Clear();
    body = replacement;
}

void String::Adopt(char16_t* buffer, int length) {
    // Without this test, Clear could free the array that the new body had just taken over.
    if (buffer == Text()) return;
    PrivateString* replacement = buffer ? new PrivateString(buffer, length, true) : nullptr;
    Clear();
    body = replacement;
}

void String::Clear() {
    if (body) {
        body->Release();
        body = nullptr;
    }
}

void String::Share(const String& other) {
    // Covers self-assignment too: releasing the body first could delete it before AddRef. When the
    // bodies differ, other's own reference keeps its body alive through Clear.
    if (body == other.body) return;
    Clear();
    body = other.body;
    if (body) body->AddRef();
}

// Copies even when this String is the only owner; callers that want to avoid that test RefCount
// first.
void String::Unshare() {
    if (!body) return;
    char16_t* copy = nullptr;
    if (body->Data) {
        copy = AllocateUnits(body->Length + 1);
        // The extra unit carries the terminator along, as adoption doesn't write one.
        std::memcpy(copy, body->Data, sizeof(char16_t) * static_cast<size_t>(body->Length + 1));
    }
    PrivateString* own = new PrivateString(copy, copy ? body->Length : 0, true);
    body->Release();
    body = own;
}

String& String::operator=(const String& other) {
    Share(other);
    return *this;
}

String& String::operator=(const char16_t* text) {
    Set(text, -1);
    return *this;
}

String& String::operator+=(const char16_t* text) {
    if (!text || text[0] == 0) return *this;
    if (!body) {
        Set(text, -1);
        return *this;
    }
    // When the body is shared, text may point into it: the other sharers keep it alive.
    if (body->RefCount > 1) Unshare();
    // The body now has one owner. Text may still point into it, as in s += s, because Append
    // copies before it frees.
    body->Append(text, -1);
    return *this;
}

String& String::operator+=(const String& other) {
    return *this += other.Text();
}

int String::Compare(const String& other) const {
    int a = GetLength();
    int b = other.GetLength();
    // The extra unit brings in the shorter text's terminator, so a prefix sorts first: "ab"
    // against "abc" compares 3 units and gives 0 - 'c' = -99.
    return StrCompareN(Text(), other.Text(), 1 + (a < b ? a : b));
}

int String::Compare(const char16_t* text) const {
    bool textEmpty = !text || text[0] == 0;
    // Empty cases are settled here because an empty String has a null text, which StrCompareN
    // would rank below a non-null "" instead of equal to it.
    if (GetLength() == 0) return textEmpty ? 0 : -1;
    if (textEmpty) return 1;
    return StrCompareN(Text(), text, GetLength() + 1);
}

void String::LowerCase() {
    if (!body || body->Length == 0) return;
    if (body->RefCount == 1) {
        LowerUnits(body->Data, body->Length);
        return;
    }
    // Adopting the copy drops only this String's reference; the other sharers keep the original
    // case.
    char16_t* copy = StrDuplicate(body->Data, body->Length);
    LowerUnits(copy, body->Length);
    Adopt(copy, body->Length);
}

void String::SetMultiByte(int codePage, const char* text) {
    if (!text || text[0] == 0) return;
    if (codePage != platform::CodePageAnsi) {
        if (!platform::IsValidCodePage(codePage)) {
            PutError(u"无效的代码页<%d>", codePage);
            return;
        }
        if (!platform::CodePageSupported(codePage)) {
            PutError(u"无法支持的代码页<%d>", codePage);
            return;
        }
    }
    // The first call only measures. Length -1 includes the terminator, so "abc" needs 4 units and
    // is adopted with length 3.
    int units = platform::MultiByteToWide(codePage, text, -1, nullptr, 0);
    if (units <= 0) return;
    char16_t* buffer = AllocateUnits(units);
    int written = platform::MultiByteToWide(codePage, text, -1, buffer, units);
    if (written <= 0) {
        std::free(buffer);
        return;
    }
    buffer[written - 1] = 0;
    Adopt(buffer, written - 1);
}

int String::ToMultiByte(char** out, int codePage) const {
    if (!out) return 0;
    if (GetLength() == 0) {
        *out = nullptr;
        return 0;
    }
    int bytes = platform::WideToMultiByte(codePage, Text(), -1, nullptr, 0);
    if (bytes < 0) bytes = 0;
    // One spare byte keeps the result terminated even when the conversion yields nothing.
    char* buffer = static_cast<char*>(std::malloc(static_cast<size_t>(bytes) + 1));
    if (bytes > 0) platform::WideToMultiByte(codePage, Text(), -1, buffer, bytes);
    buffer[bytes] = 0;
    *out = buffer;
    return bytes;
}

String operator+(const char16_t* left, const String& right) {
    String result(left);
    // The result has its own body, so appending changes neither operand.
    result += right;
    return result;
}

} // namespace vyx
