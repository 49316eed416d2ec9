/*
 * Keeps font attributes behind bound properties whose setters report changes through OnChange,
 * together with one process-wide default font. A new Font starts as a copy of that default when
 * there is one; changing the default later does not touch fonts already made.
 */
#include "foundation/Font.h"

namespace vyx {

namespace {
Font* defaultFont = nullptr;
}

Font::Font() {
    // Binding must come first, because the assignment below writes through the Name property.
    InitProperties();
    if (defaultFont) *this = *defaultFont;
}

// Delegating binds the properties to this object's own fields before the values are taken over.
Font::Font(const Font& other) : Font() {
    *this = other;
}

void Font::InitProperties() {
    Name.Bind(&name_, PropertyString::ChangeClosure(this, &Font::NameChanged));
    Width.Bind(this, &Font::GetWidth, &Font::SetWidth);
    Height.Bind(this, &Font::GetHeight, &Font::SetHeight);
    Bold.Bind(this, &Font::GetBold, &Font::SetBold);
    Italic.Bind(this, &Font::GetItalic, &Font::SetItalic);
}

Font& Font::operator=(const Font& other) {
    if (&other == this) return *this;
    Name = other.name_; // shares the text; the change closure runs
    // Going through the setters makes OnChange run once for each of these four values that
    // differs, and not for equal ones.
    SetWidth(other.width_);
    SetHeight(other.height_);
    SetBold(other.bold_);
    SetItalic(other.italic_);
    return *this;
}

void Font::NameChanged() {
    if (OnChange) OnChange(this);
}

void Font::SetWidth(int width) {
    if (width == width_) return;
    width_ = width;
    if (OnChange) OnChange(this);
}

void Font::SetHeight(int height) {
    if (height == height_) return;
    height_ = height;
    if (OnChange) OnChange(this);
}

void Font::SetBold(bool bold) {
    if (bold == bold_) return;
    bold_ = bold;
    if (OnChange) OnChange(this);
}

void Font::SetItalic(bool italic) {
    if (italic == italic_) return;
    italic_ = italic;
    if (OnChange) OnChange(this);
}

void SetDefaultFont(const Font& font) {
    if (!defaultFont) defaultFont = new Font; // nothing to copy from yet: it starts empty
    if (defaultFont->GetName().Compare(font.GetName()) != 0) defaultFont->Name = font.GetName();
    defaultFont->Width = font.Width;
    defaultFont->Height = font.Height;
    defaultFont->Bold = font.Bold;
    defaultFont->Italic = font.Italic;
}

void FreeDefaultFont() {
    delete defaultFont;
    // Back to null, so later fonts skip the copy and SetDefaultFont can create a new default.
    defaultFont = nullptr;
}

Font* GetDefaultFont() {
    return defaultFont;
}

} // namespace vyx
