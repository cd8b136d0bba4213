// PNG files through Debian's compiled stb_image_write and stb_image.
#include "render/Screenshot.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <filesystem>
#include <system_error>

namespace wb {

// Writes and reads RGBA pictures, four bytes a pixel with no padding between rows. Writing refuses
// an empty size or a short buffer before it touches the disk.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba, std::string* why) {
  if (width <= 0 || height <= 0 || rgba.size() < std::size_t(width) * std::size_t(height) * 4) {
    if (why) *why = "no picture to write";
    return false;
  }
  const std::filesystem::path file(path);
  if (file.has_parent_path()) {
    // With an error code create_directories does not throw; a folder that could not be made shows
    // up as the failed write below.
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    if (why) *why = "cannot write " + path;
    return false;
  }
  return true;
}

bool readPng(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgba) {
  int channels = 0;
  // The 4 makes stb convert to RGBA whatever the file holds, which the size of the copy below
  // relies on.
  unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (!data) return false;
  rgba.assign(data, data + std::size_t(width) * std::size_t(height) * 4);
  stbi_image_free(data);
  return true;
}

}  // namespace wb
