// Pictures (the "metafile"): a recorded call list that plays onto any DC, written as a placeable
// metafile (a 22-byte header, then the standard metafile records) and read back from one.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "winkit/recording.h"

namespace winkit {

struct Picture {
  std::vector<Call> calls;

  void Play(DC& dc) const { PlayCalls(calls, dc); }
  // The dump of the calls; a call with a coordinate beyond 16 bits is followed by a note.
  std::string Dump() const { return DumpCalls(calls, DumpOptions{true}); }
};

// A DC that records a picture. Text is measured and device capabilities answered as for the
// reference device (the screen, usually); the metafile flag is set.
class PictureDC : public RecordingDC {
 public:
  PictureDC(const DeviceInfo& reference, const FontMetrics& metrics);
  Picture Finish() { return Picture{TakeCalls()}; }
};

// The 22-byte header of a placeable metafile.
struct PlaceableHeader {
  static constexpr uint32_t kKey = 0x9AC6CDD7;
  Rect bounds{0, 0, 1000, 1000};  // in metafile units
  uint16_t unitsPerInch = 1000;
};

struct MetafileReport {
  int clamped = 0;      // coordinates clamped to 16 bits
  int unsupported = 0;  // calls the metafile cannot hold, written as a white fill of their area
};

// The bytes of a placeable metafile: header with its checksum, metafile header, records with
// their sizes, end record. Sizes and checksum are computed from what is written.
std::vector<uint8_t> WritePlaceableMetafile(const Picture& picture, const PlaceableHeader& header,
                                            MetafileReport* report = nullptr);

// Writes the file whole or not at all; false with error set when it cannot.
bool SavePlaceableMetafile(const Picture& picture, const PlaceableHeader& header,
                           const std::string& path, std::string& error,
                           MetafileReport* report = nullptr);

// Reads a placeable metafile: the key, the header checksum, the metafile header's sizes and every
// record's size are checked before anything is used. The records are read back into calls;
// records that are not drawing calls of this kit are skipped. False with error set otherwise.
bool ReadPlaceableMetafile(std::span<const uint8_t> bytes, Picture& picture,
                           PlaceableHeader& header, std::string& error);

}  // namespace winkit
