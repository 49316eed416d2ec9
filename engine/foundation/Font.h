// A font described by face name, size and style; it renders nothing itself. One process-wide
// default font, once set, is the starting value of every Font made after it.
#pragma once

#include "foundation/Closure.h"
#include "foundation/Property.h"
#include "foundation/PropertyString.h"
#include "foundation/String.h"

namespace vyx {

class Font {
public:
    // Empty name, sizes 0, no style; then a copy of the default font when one exists.
    Font();
    // As the default constructor, then assigned from other.
    Font(const Font& other);
    ~Font() = default;

    // Nothing for the font itself. Otherwise the name is shared from other and the change event
    // fires for it whether or not it differed; then width, height, bold and italic go through their
    // setters, each firing only when its value changes.
    Font& operator=(const Font& other);

    // Each stores a differing value and fires OnChange; an equal value changes nothing.
    void SetWidth(int width);
    void SetHeight(int height);
    void SetBold(bool bold);
    void SetItalic(bool italic);
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    bool GetBold() const { return bold_; }
    bool GetItalic() const { return italic_; }
    const String& GetName() const { return name_; }

    // The change closure of Name: fires OnChange.
    void NameChanged();

    // The face name; 0 width lets the system choose.
    PropertyString Name;
    Property<int> Width;
    Property<int> Height;
    Property<bool> Bold;
    Property<bool> Italic;
    // Fired after a change, when set.
    Closure<void(Font* sender)> OnChange;

private:
    void InitProperties();

    String name_;
    int width_ = 0;
    int height_ = 0;
    bool bold_ = false;
    bool italic_ = false;
};

// Creates the default font when there is none, then copies the font's values into it: the name only
// when it differs, then width, height, bold and italic through their properties.
void SetDefaultFont(const Font& font);
// Deletes the default font; Fonts made afterwards start empty.
void FreeDefaultFont();
// The default font, null before SetDefaultFont and after FreeDefaultFont.
Font* GetDefaultFont();

} // namespace vyx
