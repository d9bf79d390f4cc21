// Pictures of the notation: their PNG files read, and checked far enough that a truncated or
// foreign file stops the build rather than showing nothing at run time.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "winkit/resource.h"

namespace winkit {

namespace {

constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);
// Far more than a window's picture takes; a larger file is no picture of the notation's.
constexpr std::uintmax_t kMaxPictureBytes = std::uintmax_t{16} << 20;

uint32_t BigEndian32(std::string_view bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Bits per pixel of a PNG colour type at a bit depth; 0 for a combination PNG does not allow.
int32_t BitsPerPixel(unsigned colourType, unsigned depth) {
  const bool anyDepth = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
  const bool wide = depth == 8 || depth == 16;
  switch (colourType) {
    case 0: return anyDepth ? static_cast<int32_t>(depth) : 0;                // grey
    case 2: return wide ? static_cast<int32_t>(depth * 3) : 0;                // RGB
    case 3: return anyDepth && depth <= 8 ? static_cast<int32_t>(depth) : 0;  // palette
    case 4: return wide ? static_cast<int32_t>(depth * 2) : 0;                // grey and alpha
    case 6: return wide ? static_cast<int32_t>(depth * 4) : 0;                // RGBA
    default: return 0;
  }
}

}  // namespace

bool ReadPngHeader(std::string_view bytes, int32_t* width, int32_t* height, int32_t* bitsPerPixel) {
  // Signature, IHDR (length 13), and at the end an empty IEND chunk with its fixed CRC.
  constexpr std::string_view kEnd("\0\0\0\0IEND\xae\x42\x60\x82", 12);
  if (bytes.size() < kPngSignature.size() + 25 + kEnd.size()) return false;
  if (bytes.substr(0, kPngSignature.size()) != kPngSignature) return false;
  if (BigEndian32(bytes, 8) != 13 || bytes.substr(12, 4) != "IHDR") return false;
  if (bytes.substr(bytes.size() - kEnd.size()) != kEnd) return false;
  const uint32_t w = BigEndian32(bytes, 16);
  const uint32_t h = BigEndian32(bytes, 20);
  const int32_t bits =
      BitsPerPixel(static_cast<unsigned char>(bytes[25]), static_cast<unsigned char>(bytes[24]));
  if (w == 0 || h == 0 || w > 65535 || h > 65535 || bits == 0) return false;
  *width = static_cast<int32_t>(w);
  *height = static_cast<int32_t>(h);
  *bitsPerPixel = bits;
  return true;
}

bool ReadPictureFiles(ResourceSet& set, const std::string& origin, const std::string& directory,
                      std::string* error) {
  auto fail = [&](const PictureResource& picture, const std::string& what) {
    if (error) *error = origin + ":" + std::to_string(picture.line) + ": " + what;
    return false;
  };
  for (PictureResource& picture : set.pictures) {
    const std::filesystem::path path = std::filesystem::path(directory) / picture.file;
    // A device or FIFO would be read without end: only files of a bounded size are read.
    std::error_code missing;
    const std::filesystem::file_status status = std::filesystem::status(path, missing);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
      return fail(picture, "not a regular file: " + path.string());
    std::error_code unsized;
    const std::uintmax_t size = std::filesystem::file_size(path, unsized);
    if (!unsized && size > kMaxPictureBytes)
      return fail(picture, "picture larger than " + std::to_string(kMaxPictureBytes) +
                               " bytes: " + path.string());
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(picture, "cannot read picture " + path.string());
    std::ostringstream bytes;
    bytes << in.rdbuf();
    PictureResource read = picture;
    read.bytes = bytes.str();
    if (read.bytes.size() > UINT32_MAX ||
        !ReadPngHeader(read.bytes, &read.width, &read.height, &read.bitsPerPixel))
      return fail(picture, "not a PNG file: " + path.string());
    picture = std::move(read);
  }
  return true;
}

}  // namespace winkit
