// The frame buffer read back and two frames compared, for the benchmarks whose two sides must draw the
// same picture.
#pragma once

#include <GL/glew.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace benchframe {

// The frame buffer's colour channels, bottom row first.
inline std::vector<unsigned char> ReadFrame(int width, int height) {
    std::vector<unsigned char> pixels(size_t(width) * size_t(height) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// The largest difference of one colour channel between two frames of the same size.
inline int LargestDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    int largest = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    return largest;
}

} // namespace benchframe
