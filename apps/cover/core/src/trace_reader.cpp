#include "cover/trace_reader.h"

#include <climits>
#include <cstring>

#include "cover/import_messages.h"

namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The sign and digits after leading blanks: where the digits end, and the value held at the
// range of long long (saturated further by the callers).
const char* ReadDecimal(std::string_view text, long long& value, bool& digits) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end && IsSpace(*p)) ++p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  value = 0;
  digits = false;
  constexpr long long kCap = static_cast<long long>(INT_MAX) + 1;
  for (; p < end && IsDigit(*p); ++p) {
    digits = true;
    if (value < kCap) value = value * 10 + (*p - '0');
  }
  if (value > kCap) value = kCap;
  if (negative) value = -value;
  return p;
}

}  // namespace

int TraceNumber(std::string_view text) {
  long long value = 0;
  bool digits = false;
  ReadDecimal(text, value, digits);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

bool IsTraceEntryNumber(std::string_view text, long long& number) {
  bool digits = false;
  const char* stop = ReadDecimal(text, number, digits);
  return digits && stop == text.data() + text.size();
}

void CTraceEntries::SetTraceEntry(long long number, std::string_view text) {
  any_ = true;
  // Beyond the limit the table would take gigabytes; such a number resolves to nothing.
  if (number < 0 || number > kMaxEntry) return;
  const auto slot = static_cast<size_t>(number);
  if (slot >= slots_.size()) slots_.resize(slot / 99 * 99 + 99);
  slots_[slot].assign(text);
}

const std::string* CTraceEntries::GetTraceEntry(long long number) const {
  if (!any_ || number < 0 || static_cast<unsigned long long>(number) >= slots_.size())
    return nullptr;
  const std::string& text = slots_[static_cast<size_t>(number)];
  return text.empty() ? nullptr : &text;
}

void CTraceReader::ReadTraceStream(const char* text, size_t length) {
  pos_ = text;
  end_ = text + length;
  while (ReadTraceRecord()) {}
  pos_ = end_ = nullptr;
}

int CTraceReader::ReadTraceLine(std::string& buffer, bool partial) {
  if (partial && pos_ < end_ && *pos_ == '\n') {
    while (pos_ < end_ && *pos_ == '\n') ++pos_;
    return 1;
  }
  const char* stop = static_cast<const char*>(std::memchr(pos_, '\n', end_ - pos_));
  const char* last = stop ? stop : end_;
  const size_t room = buffer.size() < kMaxLine ? kMaxLine - buffer.size() : 0;
  const auto length = static_cast<size_t>(last - pos_);
  if (length > room) overlong_ = true;
  buffer.append(pos_, std::min(length, room));
  pos_ = stop ? stop + 1 : end_;
  return stop ? 1 : 0;
}

void CTraceReader::ClearBuffers() {
  for (std::string* b : {&tag_, &first_, &second_, &third_, &fourth_, &number_}) b->clear();
  overlong_ = false;
}

bool CTraceReader::Field(int step, std::string& buffer) {
  if (partial_ && step < pending_) return true;
  if (ReadTraceLine(buffer, partial_)) return true;
  partial_ = true;
  pending_ = step;
  return false;
}

int CTraceReader::ReadTraceRecord() {
  if (!partial_) ClearBuffers();
  if (!partial_ || pending_ == 0) {
    if (!ReadTraceLine(tag_, partial_)) {
      partial_ = true;
      pending_ = 0;
      return 0;
    }
  }
  const char tag = tag_.empty() ? '\0' : tag_[0];
  switch (tag) {
    case '\0':
      ClearBuffers();
      partial_ = false;
      pending_ = 0;
      return 0;
    case '#':
      partial_ = false;
      pending_ = 0;
      return 0;
    case '1':
    case 'A':
    case 'C':
    case 'E':
    case 'P':
    case 'S':
    case 'X':
      if (versionWarning_ && version_ < 20) {
        versionWarning_ = false;
        if (messages_) messages_->ShowErrorBox(kBadVersionMessage, SString(kBadVersionText));
      }
      break;
    default: break;
  }
  bool complete = true;
  switch (tag) {
    case 'V': complete = Field(1, number_); break;
    case '1': complete = Field(1, first_) && (!dates_ || Field(2, second_)); break;
    case 'E':
      complete = Field(1, first_) && Field(2, number_) && (!dates_ || Field(3, second_));
      break;
    case 'X': complete = Field(1, first_) && Field(2, number_); break;
    case 'P':
    case 'S': complete = Field(1, first_) && Field(2, second_); break;
    case 'C':
      complete = Field(1, first_) && Field(2, second_) && Field(3, third_) && Field(4, fourth_);
      break;
    case 'A': complete = Field(2, second_) && Field(3, third_); break;
    default: break;
  }
  if (!complete) return 0;
  partial_ = false;
  pending_ = 0;
  Complete(tag);
  return 1;
}

void CTraceReader::Complete(char tag) {
  if (overlong_) {
    // Unknown tags are skipped whatever their length.
    if (!std::strchr("VDA1EXPCS", tag)) return;
    PostImportMessage(messages_, kImportError,
                      "Trace line longer than %zu bytes, \"%c\" record dropped.", kMaxLine, tag);
    return;
  }
  const bool imported = version_ >= 20 && importer_;
  const std::string_view date = dates_ ? std::string_view(second_) : kNoTraceDate;
  switch (tag) {
    case 'V':
      if (!number_.empty()) version_ = TraceNumber(number_);
      break;
    case 'D': dates_ = false; break;
    case 'A':
      if (imported && !second_.empty() && !third_.empty())
        entries_.SetTraceEntry(TraceNumber(second_), third_);
      break;
    case '1':
      if (imported && !first_.empty() && !date.empty()) importer_->ImportDdpHit(first_, 1, date);
      break;
    case 'E':
      if (imported && !first_.empty() && !number_.empty() && !date.empty())
        importer_->ImportDdpHit(first_, TraceNumber(number_), date);
      break;
    case 'X':
      if (imported && !first_.empty() && !number_.empty())
        importer_->ImportDdpCount(first_, TraceNumber(number_), 1);
      break;
    case 'P':
      if (imported && !first_.empty() && !second_.empty())
        importer_->ImportCall(first_, second_, 1);
      break;
    case 'C':
      if (imported && !first_.empty() && !second_.empty() && !third_.empty() && !fourth_.empty())
        importer_->ImportDecisionVector(first_, TraceNumber(second_), TraceNumber(third_), fourth_);
      break;
    default: break;
  }
}
