// A small CPU-side bitmap with a table of row pointers, top row first. The pixels are the bitmap's own
// or attached memory that belongs to someone else (only the row table is freed then).
#pragma once

#include <cstdint>

#include "foundation/Property.h"
#include "foundation/_Object.h"
#include "render/ColorType.h"

namespace vyx {

class VSBase : public _Object {
public:
    VSBase();
    ~VSBase() override;
    VSBase(const VSBase&) = delete;
    VSBase& operator=(const VSBase&) = delete;

    Property<unsigned char* const> Data;
    Property<const int> Width;
    Property<const int> Height;
    Property<const vyx::ColorType> ColorType;

    // A block of width x height pixels of bits per pixel; false (and empty) for a size below 1 or when
    // memory runs out. The new pixels are cleared with the current value.
    virtual bool Create(int width, int height, int bits);
    virtual void SetPixel(int x, int y) = 0;
    virtual void HLine(int x, int y, int count) = 0;
    virtual void VLine(int x, int y, int count) = 0;
    virtual void GetRowRGB(uint8_t* r, uint8_t* g, uint8_t* b, int x, int y, int count) = 0;
    virtual void GetRowRGBA(uint8_t* r, uint8_t* g, uint8_t* b, uint8_t* a, int x, int y, int count) = 0;
    virtual void PutRowRGB(const uint8_t* r, const uint8_t* g, const uint8_t* b, int x, int y, int count) = 0;
    virtual void PutRowRGBA(const uint8_t* r, const uint8_t* g, const uint8_t* b, const uint8_t* a, int x, int y,
                            int count) = 0;
    virtual void SetValue(uint8_t value) = 0;
    virtual bool Create(int width, int height) = 0;
    // Rows given by the caller's table (copied); the memory stays the caller's.
    virtual bool AttachRows(uint8_t* const* rows, int width, int height);
    // Rows stride bytes apart from data; a stride of 0 or below means bottom-up memory, data being the
    // address of the bottom row. The memory stays the caller's.
    virtual bool Attach(uint8_t* data, int width, int height, int stride);
    virtual void Close();
    virtual uint8_t* PixelAddress(int x, int y) = 0;
    // Copies a rectangle of this bitmap to (tx, ty) of target, clipped to both; converts through
    // channel rows when the colour types differ.
    virtual void Blit(VSBase* target, int tx, int ty, int sx, int sy, int width, int height);

    // Every row, last first, filled with the current value.
    void Clear();
    uint8_t* const* RowTable() const { return rows; }
    bool IsAttached() const { return attached; }

protected:
    bool attached = false;
    int width = 0;
    int height = 0;
    vyx::ColorType colorType = ColorTypeNone;
    uint8_t* data = nullptr;
    uint8_t** rows = nullptr;

private:
    unsigned char* GetData() const { return data; }
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    vyx::ColorType GetColorType() const { return colorType; }
};

// One byte per pixel.
class VS8Bitmap : public VSBase {
public:
    VS8Bitmap();

    uint8_t Value = 0;

    void SetPixel(int x, int y) override;
    void HLine(int x, int y, int count) override;
    void VLine(int x, int y, int count) override;
    bool Create(int width, int height) override;
    using VSBase::Create;
    uint8_t* PixelAddress(int x, int y) override;
};

// An alpha-only bitmap (ColorType Alpha): its channel rows are alpha rows.
class VSAlpha : public VS8Bitmap {
public:
    VSAlpha();

    void GetRowRGB(uint8_t* r, uint8_t* g, uint8_t* b, int x, int y, int count) override;
    void GetRowRGBA(uint8_t* r, uint8_t* g, uint8_t* b, uint8_t* a, int x, int y, int count) override;
    void PutRowRGB(const uint8_t* r, const uint8_t* g, const uint8_t* b, int x, int y, int count) override;
    void PutRowRGBA(const uint8_t* r, const uint8_t* g, const uint8_t* b, const uint8_t* a, int x, int y,
                    int count) override;
    void SetValue(uint8_t value) override;
};

} // namespace vyx
