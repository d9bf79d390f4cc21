#include "cover/report_writer.h"

#include <array>
#include <cstdint>
#include <string>

namespace {

// The next code point of UTF-8 text at i, i moved past it. A byte that starts no well-formed
// sequence stands for itself (the Latin-1 character of its value).
char32_t NextCodePoint(std::string_view text, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  int length = 0;
  char32_t cp = 0;
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07u;
  }
  if (length == 0 || i + length > text.size()) {
    ++i;
    return lead;
  }
  for (int k = 1; k < length; ++k) {
    const unsigned char b = byte(i + k);
    if ((b & 0xC0u) != 0x80u) {
      ++i;
      return lead;
    }
    cp = (cp << 6) | (b & 0x3Fu);
  }
  // Overlong forms, surrogates and values past U+10FFFF are no characters.
  static constexpr char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[length] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
    ++i;
    return lead;
  }
  i += length;
  return cp;
}

// The HTML entity names of the Latin-1 letters from 192 to 255; null where the character keeps
// its own form (208 Eth, 215 multiplication sign, 240 eth, 247 division sign).
constexpr std::array<const char*, 64> kLatinEntities = {
    "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig", "Ccedil",
    "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc", "Iuml",
    nullptr,  "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",  nullptr,
    "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", nullptr, nullptr,
    "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig", "ccedil",
    "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc", "iuml",
    nullptr,  "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",  nullptr,
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", nullptr, "yuml",
};

const char* HtmlEntity(char32_t cp) {
  switch (cp) {
    case U'"': return "&quot;";
    case U'&': return "&amp;";
    case U'<': return "&lt;";
    case U'>': return "&gt;";
    case 0xA0: return "&nbsp;";
    case 0x152:  // Œ, 140 in the Windows Latin-1 code page
      return "&OElig;";
    case 0x153:  // œ, 156 there
      return "&oelig;";
    case 0xA9: return "&copy;";
    case 0xAE: return "&reg;";
    default: break;
  }
  if (cp >= 192 && cp <= 255) {
    // Built once: "&" name ";" for every letter that has a name.
    static const std::array<std::string, 64> kEntities = [] {
      std::array<std::string, 64> out;
      for (size_t k = 0; k < kLatinEntities.size(); ++k)
        if (kLatinEntities[k]) out[k] = std::string("&") + kLatinEntities[k] + ";";
      return out;
    }();
    const std::string& entity = kEntities[cp - 192];
    return entity.empty() ? nullptr : entity.c_str();
  }
  return nullptr;
}

// The RTF escapes of the accented letters that the document's code page shows as they are.
const char* RtfLetter(char32_t cp) {
  switch (cp) {
    case 224: return "\\'e0";
    case 231: return "\\'e7";
    case 232: return "\\'e8";
    case 233: return "\\'e9";
    case 234: return "\\'ea";
    case 238: return "\\'ee";
    case 239: return "\\'ef";
    case 244: return "\\'f4";
    case 251: return "\\'fb";
    case 252: return "\\'fc";
    default: return nullptr;
  }
}

// "\uN?" for one UTF-16 unit, N the unit as a signed 16-bit number as RTF reads it.
void WriteRtfUnit(ReportOutput& output, uint16_t unit) {
  const int value = unit > 0x7FFF ? static_cast<int>(unit) - 0x10000 : static_cast<int>(unit);
  output.Write("\\u" + std::to_string(value) + "?");
}

}  // namespace

ReportWriter::ReportWriter(int kind)
    : kind_(kind == kReportRtf || kind == kReportHtml ? kind : kReportText) {}

void ReportWriter::WriteValue(ReportOutput& output, std::string_view text) {
  switch (kind_) {
    case kReportHtml: WriteHtml(output, text); break;
    case kReportRtf: WriteRtf(output, text); break;
    default: output.Write(text); break;
  }
}

void ReportWriter::WriteHtml(ReportOutput& output, std::string_view text) {
  size_t plain = 0;  // start of the run of characters written as they are
  for (size_t i = 0; i < text.size();) {
    const size_t at = i;
    const char32_t cp = NextCodePoint(text, i);
    const char* entity = HtmlEntity(cp);
    if (!entity) continue;
    output.Write(text.substr(plain, at - plain));
    output.Write(entity);
    plain = i;
  }
  output.Write(text.substr(plain));
}

void ReportWriter::WriteRtf(ReportOutput& output, std::string_view text) {
  size_t plain = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t at = i;
    const char32_t cp = NextCodePoint(text, i);
    if (cp >= 0x20 && cp < 0x80 && cp != U'"' && cp != U'\\' && cp != U'{' && cp != U'}') continue;
    if (cp < 0x20 && cp != U'\n') continue;
    output.Write(text.substr(plain, at - plain));
    plain = i;
    if (cp == U'\n') {
      output.Put('\n');
      if (i < text.size()) output.Write("\\par ");
    } else if (cp == U'"') {
      output.Write(quoteOpen_ ? "\\rdblquote " : "\\ldblquote ");
      quoteOpen_ = !quoteOpen_;
    } else if (cp == U'\\' || cp == U'{' || cp == U'}') {
      output.Put('\\');
      output.Put(static_cast<char>(cp));
    } else if (const char* letter = RtfLetter(cp)) {
      output.Write(letter);
    } else if (cp <= 0xFFFF) {
      WriteRtfUnit(output, static_cast<uint16_t>(cp));
    } else {
      const char32_t v = cp - 0x10000;
      WriteRtfUnit(output, static_cast<uint16_t>(0xD800 + (v >> 10)));
      WriteRtfUnit(output, static_cast<uint16_t>(0xDC00 + (v & 0x3FF)));
    }
  }
  output.Write(text.substr(plain));
}
