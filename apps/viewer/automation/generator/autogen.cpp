#include "autogen.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <string_view>

namespace mvautogen {

namespace {

struct TypeInfo {
  std::string_view name;
  std::string_view enumerator;  // mvauto::DispatchType
  std::string_view argument;    // the thunk's conversion of an argument, "" when not one
  std::string_view result;      // the thunk's setter of a result
};

constexpr std::array kTypes = {
    TypeInfo{"I2", "kI2", "ArgI2", "ResultI2"},
    TypeInfo{"I4", "kI4", "ArgI4", "ResultI4"},
    TypeInfo{"R4", "kR4", "ArgR4", "ResultR4"},
    TypeInfo{"BOOL", "kBool", "ArgBool", "ResultBool"},
    TypeInfo{"BSTR", "kBstr", "ArgBstr", "ResultBstr"},
    TypeInfo{"DISPATCH", "kDispatch", "ArgDispatch", "ResultDispatch"},
    TypeInfo{"VARIANT", "kVariant", "ArgVariant", "ResultVariant"},
    TypeInfo{"object", "kObject", "", "ResultObject"},
    TypeInfo{"nothing", "kNothing", "", ""},
};

// The most arguments a member takes (mvauto::kMaxDispatchArgs).
constexpr size_t kMaxArgs = 4;

const TypeInfo* FindType(std::string_view name) {
  for (const TypeInfo& type : kTypes) {
    if (type.name == name) return &type;
  }
  return nullptr;
}

bool IsIdentifier(std::string_view text) {
  if (text.empty() || std::isdigit(static_cast<unsigned char>(text.front()))) return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  });
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(separator, start);
    parts.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

}  // namespace

bool ParseMembers(const std::string& path, const std::string& text, ClassSpec& out,
                  std::string& error) {
  out = ClassSpec{};
  out.name = std::filesystem::path(path).stem().string();
  if (!IsIdentifier(out.name)) {
    error = path + ": the file name is not a class name";
    return false;
  }
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  const auto fail = [&](const std::string& what) {
    error = path + ":" + std::to_string(number) + ": " + what;
    return false;
  };
  while (std::getline(lines, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string word; words >> word;) fields.push_back(word);
    if (fields.empty() || fields.front().front() == '#') continue;
    if (fields.size() != 4)
      return fail("a member is \"<name> <kind> <parameters> <result>\", not " +
                  std::to_string(fields.size()) + " words");
    MemberSpec member;
    member.line = number;
    member.name = fields[0];
    if (!IsIdentifier(member.name)) return fail("\"" + member.name + "\" is not a member name");
    for (const MemberSpec& earlier : out.members) {
      if (Lower(earlier.name) == Lower(member.name))
        return fail("\"" + member.name + "\" repeats the member of line " +
                    std::to_string(earlier.line) + " (names ignore case)");
    }
    if (fields[1] != "property" && fields[1] != "method")
      return fail("unknown kind \"" + fields[1] + "\" (property or method)");
    member.property = fields[1] == "property";
    if (fields[2] != "-") {
      for (const std::string& arg : Split(fields[2], ',')) {
        const TypeInfo* type = FindType(arg);
        if (!type || type->argument.empty()) return fail("unknown parameter type \"" + arg + "\"");
        member.args.push_back(arg);
      }
    }
    if (member.args.size() > kMaxArgs)
      return fail("more than " + std::to_string(kMaxArgs) + " parameters");
    const TypeInfo* result = FindType(fields[3]);
    if (!result) return fail("unknown result type \"" + fields[3] + "\"");
    member.result = fields[3];
    if (member.property &&
        (!member.args.empty() || member.result == "nothing" || member.result == "object"))
      return fail("a property takes no parameters and has a value of its own (not an object)");
    out.members.push_back(std::move(member));
  }
  return true;
}

std::string GenerateDispatch(const std::vector<ClassSpec>& classes,
                             const std::vector<std::string>& headers, const std::string& function) {
  std::ostringstream out;
  out << "// Generated from the automation classes' member data files; do not edit.\n"
         "#include \"mvauto/dispatch.h\"\n"
         "#include \"mvauto/tcl_binding.h\"\n";
  for (const std::string& header : headers) out << "#include \"" << header << "\"\n";
  out << "\nnamespace mvauto {\nnamespace {\n";
  for (const ClassSpec& cls : classes) {
    for (const MemberSpec& m : cls.members) {
      out << "\nbool " << cls.name << "_" << m.name
          << "(CAutoObject& object, std::span<const Variant> a, DispatchResult& r) {\n"
          << "  auto* self = dynamic_cast<" << cls.name << "*>(&object);\n"
          << "  if (!self) return false;\n";
      std::string call = "self->" + m.name + "(";
      for (size_t i = 0; i < m.args.size(); ++i) {
        if (i) call += ", ";
        call += std::string(FindType(m.args[i])->argument) + "(a[" + std::to_string(i) + "])";
      }
      call += ")";
      const TypeInfo* result = FindType(m.result);
      if (result->result.empty())
        out << "  " << call << ";\n";
      else
        out << "  " << result->result << "(r, " << call << ");\n";
      out << "  return true;\n}\n";
    }
    out << "\nconst DispatchMember k" << cls.name << "Members[] = {\n";
    for (size_t i = 0; i < cls.members.size(); ++i) {
      const MemberSpec& m = cls.members[i];
      out << "    {" << i + 1 << ", \"" << m.name
          << "\", MemberKind::" << (m.property ? "kProperty" : "kMethod") << ", " << m.args.size()
          << ", {";
      for (size_t k = 0; k < m.args.size(); ++k)
        out << (k ? ", " : "") << "DispatchType::" << FindType(m.args[k])->enumerator;
      const std::string thunk = cls.name + "_" + m.name;
      out << "}, DispatchType::" << FindType(m.result)->enumerator << ", " << thunk << ", "
          << (m.property ? "&ReadProperty<" + thunk + ">" : std::string("nullptr")) << "},\n";
    }
    if (cls.members.empty())
      out << "    {0, \"\", MemberKind::kMethod, 0, {}, DispatchType::kNothing, nullptr, "
             "nullptr},\n";
    out << "};\nconst DispatchClass k" << cls.name << "Class{\"" << cls.name << "\", std::span(k"
        << cls.name << "Members, " << cls.members.size() << ")};\n";
  }
  out << "\n}  // namespace\n\nDispatchClasses " << function << "() {\n"
      << "  static const DispatchClass* const kClasses[] = {";
  for (size_t i = 0; i < classes.size(); ++i)
    out << (i ? ", " : "") << "&k" << classes[i].name << "Class";
  if (classes.empty()) out << "nullptr";
  out << "};\n  return DispatchClasses(kClasses, " << classes.size() << ");\n}\n\n"
      << "}  // namespace mvauto\n";
  return out.str();
}

}  // namespace mvautogen
