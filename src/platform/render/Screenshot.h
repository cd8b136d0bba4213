// Writing a picture as a PNG file with stb_image_write, and reading back what one holds for tests.
// Taking the picture is the render module's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wb {

// `rgba`: 8 bits a channel, rows from the top. Makes the folder when it is missing.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba, std::string* why);
// Reads a PNG back as RGBA, rows from the top; false when it cannot.
bool readPng(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgba);

}  // namespace wb
