// Recorded drawing: a DC that keeps its calls, their text form (the dump: one line per call with
// exact integers) and the reader that plays a dump back onto any DC.
//
// A dump line is the call's name and its fields in the order of dc_calls.def:
//   Point "x y", Size "cx cy", Rect "left top right bottom", Color "0x00bbggrr",
//   Pen "style width colour", Brush "style colour hatch",
//   Font "height width escapement weight italic underline pitchAndFamily \"face\"",
//   Points "n x1 y1 ... xn yn", text as a quoted string with C escapes,
//   MonoBitmap "width height hexbytes" ("-" when empty),
//   Bitmap "width height pixels", six hex digits (bbggrr) a pixel ("-" when empty),
//   Snapshot "cx cy {", the source's lines indented by two blanks, then "}".
// Lines starting with '#' are notes; the reader skips them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "winkit/dc.h"

namespace winkit {

class RecordingDC : public DC {
 public:
  RecordingDC(const DeviceInfo& info, const FontMetrics& metrics) : DC(info, metrics) {}

  const std::vector<Call>& Calls() const { return calls_; }
  std::vector<Call> TakeCalls() { return std::move(calls_); }
  std::string Dump() const;

 protected:
#define WINKIT_FIELD(Type, name)
#define WINKIT_CALL(Name, Fields) \
  void On(const Name##Args& a) override { calls_.push_back(Call{a}); }
#include "winkit/dc_calls.def"
#undef WINKIT_CALL
#undef WINKIT_FIELD

 private:
  std::vector<Call> calls_;
};

// An off-screen surface of width x height device pixels, white at first; another DC copies from
// it with BitBlt. It keeps its calls so that every backend can render them its own way.
class MemoryDC : public RecordingDC {
 public:
  MemoryDC(Size size, const FontMetrics& metrics);
  Snapshot Take() const;
};

struct DumpOptions {
  // Adds a note after a call whose coordinates do not fit the 16 bits of a metafile.
  bool markWide = false;
};

std::string DumpCalls(const std::vector<Call>& calls, const DumpOptions& options = {});
std::string DumpCall(const Call& call);

// Reads a dump. Fails (false, with "line N: why" in error) on the first line it cannot read whole;
// calls then holds nothing.
bool ParseDump(std::string_view text, std::vector<Call>& calls, std::string& error);

// Makes the calls on dc in order.
void PlayCalls(const std::vector<Call>& calls, DC& dc);

// Reads a dump whole, then plays it; nothing is drawn when it cannot be read.
bool PlayDump(std::string_view text, DC& dc, std::string& error);

// True when any coordinate of the call lies outside the 16-bit range of a metafile.
bool HasWideCoordinate(const Call& call);

}  // namespace winkit
