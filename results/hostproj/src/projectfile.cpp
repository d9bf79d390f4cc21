// The project file: one line per record, words separated by blanks, texts in double quotes.
// The format is described in the README.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "hostproj/project.h"
#include "nubbase/format.h"
#include "platform/file.h"

namespace {

constexpr const char* kHeader = "MORVANE PROJECT FILE 1";
// No record comes near this; a longer line (a device or a file that is not a project's) is
// refused before it takes the memory.
constexpr size_t kMaxLine = size_t{1} << 20;

// The next line without its line feed; false at the end of the input. A line longer than
// kMaxLine bytes stops there with *tooLong set.
bool ReadLineBounded(std::istream& in, std::string& line, bool* tooLong) {
  // Takes bytes straight from the stream buffer, so the limit applies while the line grows and not
  // once it is in memory. A last line without a line feed still counts.
  line.clear();
  *tooLong = false;
  std::streambuf* buffer = in.rdbuf();
  for (;;) {
    const int c = buffer->sbumpc();
    if (c == std::char_traits<char>::eof()) return !line.empty();
    if (c == '\n') return true;
    // Tested after the line feed, so exactly 1048576 bytes and a line feed pass, while one more
    // byte sets tooLong. The rest of the line stays unread, so the caller has to stop.
    if (line.size() == kMaxLine) {
      *tooLong = true;
      return true;
    }
    line.push_back(static_cast<char>(c));
  }
}

void Quote(std::string& out, const std::u16string& text) {
  out += '"';
  // Escaping keeps a record on one line and lets Reader::Text find the closing quote: a"b is
  // written as "a\"b". The characters tested are ASCII, so they never match part of a multi-byte
  // UTF-8 character.
  for (char c : nub::ToUtf8(text)) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  out += '"';
}

// ---- writing

struct Writer {
  std::string text;
  // These numbers count from 1 within one project and have meaning only in the file; they are not
  // the ids of the base.
  std::map<const CEntity*, int> numbers;
  int next = 1;

  // Gives 0 for an entry without a number, which includes the null configuration of a property
  // bound to none.
  int Number(const CEntity* entity) {
    auto it = numbers.find(entity);
    return it == numbers.end() ? 0 : it->second;
  }
  int Assign(const CEntity* entity) { return numbers[entity] = next++; }

  // Writes a folder before its contents, because the reader looks a parent up among the numbers
  // already read. Parent 0 means a root of the project. With the project as 1 and a configuration
  // as 2, a root folder and its file give: folder 3 0 0 "src" "c", then fileref 4 3 0 0 "src/a.c"
  // "".
  void Element(const CElement* element, int parent) {
    const int number = Assign(element);
    if (auto* folder = dynamic_cast<const CFolder*>(element)) {
      text += "folder " + std::to_string(number) + " " + std::to_string(parent) + " " +
              (folder->IsDerived() ? "1 " : "0 ");
      Quote(text, folder->GetName());
      text += ' ';
      Quote(text, folder->GetExtensions());
      text += '\n';
      std::pair<Writer*, int> place(this, number);
      folder->MapElements(
          [](CEntity* e, void* d) -> long {
            auto& [self, parentNo] = *static_cast<std::pair<Writer*, int>*>(d);
            self->Element(static_cast<CElement*>(e), parentNo);
            return 0;
          },
          &place);
    } else if (auto* ref = dynamic_cast<const CFileRef*>(element)) {
      text += "fileref " + std::to_string(number) + " " + std::to_string(parent) + " " +
              (ref->IsDerived() ? "1 " : "0 ") + (ref->IsLibrary() ? "1 " : "0 ");
      Quote(text, ref->GetPathName());
      text += ' ';
      Quote(text, ref->GetPersistAs());
      text += '\n';
    }
  }

  void Props(const CAnnotable* owner) {
    owner->MapProps(
        [](CEntity* e, void* d) -> long {
          auto* self = static_cast<Writer*>(d);
          auto* prop = static_cast<CProp*>(e);
          // The owner comes first, then the configuration or 0: prop 3 2 "@cc:flags" "-g" "-O2" is
          // a property of entry 3 for configuration 2 with two values.
          self->text += "prop " + std::to_string(self->Number(prop->GetEntity())) + " " +
                        std::to_string(self->Number(prop->GetConfiguration())) + " ";
          Quote(self->text, prop->GetName());
          for (const std::u16string& value : prop->GetValues()) {
            self->text += ' ';
            Quote(self->text, value);
          }
          self->text += '\n';
          return 0;
        },
        this);
  }

  void Project(const CProject* project) {
    // Numbering starts again for each project, matching the reader, which clears its table at a
    // project record. The project is 1 on both sides, so its number is not written.
    numbers.clear();
    next = 1;
    text += "project ";
    Quote(text, project->GetPathName());
    text += '\n';
    Assign(project);
    project->MapConfigurations(
        [](CEntity* e, void* d) -> long {
          auto* self = static_cast<Writer*>(d);
          auto* configuration = static_cast<CConfiguration*>(e);
          self->text += "configuration " + std::to_string(self->Assign(configuration)) + " ";
          Quote(self->text, configuration->GetName());
          self->text += '\n';
          return 0;
        },
        this);
    // Has to follow the configurations, since the reader resolves the number at once.
    if (const CConfiguration* def = project->GetDefaultConfiguration())
      text += "default " + std::to_string(Number(def)) + "\n";
    project->MapRoots(
        [](CEntity* e, void* d) -> long {
          static_cast<Writer*>(d)->Element(static_cast<CElement*>(e), 0);
          return 0;
        },
        this);
    // Properties last, once every entry they may name has its number; in file order of owners.
    std::vector<std::pair<int, const CAnnotable*>> owners;
    for (const auto& [entity, number] : numbers) {
      if (auto* annotable = dynamic_cast<const CAnnotable*>(entity))
        owners.emplace_back(number, annotable);
    }
    // The map is ordered by address, which can differ from run to run; sorting by number gives the
    // same text for the same content.
    std::ranges::sort(owners);
    for (const auto& [number, owner] : owners) Props(owner);
  }
};

// ---- reading

class Reader {
 public:
  explicit Reader(std::string_view line) : line_(line) {}

  bool Word(std::string& out) {
    Skip();
    if (pos_ >= line_.size() || line_[pos_] == '"') return false;
    const size_t start = pos_;
    while (pos_ < line_.size() && line_[pos_] != ' ') ++pos_;
    out.assign(line_.substr(start, pos_ - start));
    return true;
  }
  // Takes unsigned decimals only. The limit of nine digits keeps atoi within int: 999999999 fits,
  // while ten digits could exceed 2147483647.
  bool Number(int& out) {
    std::string word;
    if (!Word(word) || word.empty() || word.size() > 9) return false;
    for (char c : word) {
      if (c < '0' || c > '9') return false;
    }
    out = std::atoi(word.c_str());
    return true;
  }
  bool Flag(bool& out) {
    int n;
    if (!Number(n) || n > 1) return false;
    out = n == 1;
    return true;
  }
  // After the closing quote only a blank or the end of the line may follow, so "a""b" is refused,
  // as are an unclosed text and an unknown escape.
  bool Text(std::u16string& out) {
    Skip();
    if (pos_ >= line_.size() || line_[pos_] != '"') return false;
    std::string text;
    for (++pos_; pos_ < line_.size(); ++pos_) {
      char c = line_[pos_];
      if (c == '"') {
        ++pos_;
        out = nub::FromUtf8(text);
        return pos_ == line_.size() || line_[pos_] == ' ';
      }
      if (c == '\\') {
        if (++pos_ >= line_.size()) return false;
        switch (line_[pos_]) {
          case 'n': c = '\n'; break;
          case 'r': c = '\r'; break;
          case 't': c = '\t'; break;
          case '"': c = '"'; break;
          case '\\': c = '\\'; break;
          default: return false;
        }
      }
      text += c;
    }
    return false;
  }
  bool AtEnd() {
    Skip();
    return pos_ >= line_.size();
  }

 private:
  void Skip() {
    while (pos_ < line_.size() && line_[pos_] == ' ') ++pos_;
  }
  std::string_view line_;
  size_t pos_ = 0;
};

// Entries read so far, not yet in any base; they die with the loader unless handed over.
struct Loaded {
  Loaded() = default;
  Loaded(const Loaded&) = delete;
  Loaded& operator=(const Loaded&) = delete;
  // The entries own one another (a folder its elements); each forgets the others first so
  // that every one dies exactly once, through its own pointer.
  ~Loaded() {
    for (auto& entity : entities) {
      if (entity) entity->ZeroRef();
    }
  }

  // In file order, which Load keeps when it hands the entries over.
  std::vector<std::unique_ptr<CEntity>> entities;
  std::vector<CProject*> projects;
  std::string error;  // why the last record was refused, when it says more than "bad record"
  std::map<int, CEntity*> numbers;  // of the current project

  // The list owns the entry at once, so it is still deleted if its record is refused after this
  // point.
  template <typename T>
  T* Make() {
    auto owned = std::make_unique<T>();
    T* entity = owned.get();
    entities.push_back(std::move(owned));
    return entity;
  }
  // Null both for an unknown number and for an entry of another type, such as a file reference
  // named as a parent folder.
  template <typename T>
  T* Find(int number) const {
    auto it = numbers.find(number);
    return it == numbers.end() ? nullptr : dynamic_cast<T*>(it->second);
  }
  bool Number(int number, CEntity* entity) {
    // Refuses 0, which the format uses for "none", and a number already taken in this project.
    return number > 0 && numbers.emplace(number, entity).second;
  }
};

bool ReadElementPlace(Loaded& loaded, int parent, CElement* element) {
  if (parent == 0) return loaded.projects.back()->LinkRoot(element);
  auto* folder = loaded.Find<CFolder>(parent);
  // LinkElement would refuse this folder too; testing first gives a more precise message than "bad
  // record". The new folder is still empty, so only the parent's depth counts: a parent at
  // kMaxDepth can take no more folders.
  if (folder && dynamic_cast<CFolder*>(element) && folder->GetDepth() >= CFolder::kMaxDepth) {
    loaded.error = "folders nested deeper than " + std::to_string(CFolder::kMaxDepth);
    return false;
  }
  return folder && folder->LinkElement(element);
}

// One record; false when it is not well formed or names what does not exist.
bool ReadLine(Loaded& loaded, std::string_view line) {
  Reader in(line);
  std::string tag;
  if (!in.Word(tag)) return false;
  if (tag == "project") {
    std::u16string path;
    if (!in.Text(path) || !in.AtEnd()) return false;
    auto* project = loaded.Make<CProject>();
    project->SetPathName(path.c_str());
    loaded.projects.push_back(project);
    loaded.numbers.clear();
    return loaded.Number(1, project);
  }
  // All other records belong to the latest project, so one must have come first.
  if (loaded.projects.empty()) return false;
  CProject* project = loaded.projects.back();
  int number = 0;
  int parent = 0;
  if (tag == "configuration") {
    std::u16string name;
    if (!in.Number(number) || !in.Text(name) || !in.AtEnd()) return false;
    auto* configuration = loaded.Make<CConfiguration>();
    configuration->SetName(name.c_str());
    return loaded.Number(number, configuration) && project->LinkConfiguration(configuration);
  }
  if (tag == "default") {
    if (!in.Number(number) || !in.AtEnd()) return false;
    auto* configuration = loaded.Find<CConfiguration>(number);
    return configuration && project->LinkDefaultConfiguration(configuration);
  }
  if (tag == "folder") {
    bool derived;
    std::u16string name, extensions;
    if (!in.Number(number) || !in.Number(parent) || !in.Flag(derived) || !in.Text(name) ||
        !in.Text(extensions) || !in.AtEnd())
      return false;
    auto* folder = loaded.Make<CFolder>();
    folder->SetDerived(derived);
    folder->SetName(name.c_str());
    folder->SetExtensions(extensions.c_str());
    return loaded.Number(number, folder) && ReadElementPlace(loaded, parent, folder);
  }
  if (tag == "fileref") {
    bool derived, library;
    std::u16string path, persistAs;
    if (!in.Number(number) || !in.Number(parent) || !in.Flag(derived) || !in.Flag(library) ||
        !in.Text(path) || !in.Text(persistAs) || !in.AtEnd())
      return false;
    auto* ref = loaded.Make<CFileRef>();
    ref->SetDerived(derived);
    ref->SetLibrary(library);
    ref->SetPathName(path.c_str());
    ref->SetPersistAs(persistAs.c_str());
    return loaded.Number(number, ref) && ReadElementPlace(loaded, parent, ref);
  }
  if (tag == "prop") {
    int configurationNo = 0;
    std::u16string name;
    if (!in.Number(number) || !in.Number(configurationNo) || !in.Text(name)) return false;
    auto* owner = loaded.Find<CAnnotable>(number);
    CConfiguration* configuration = nullptr;
    // 0 binds the property to no configuration; any other number has to name one already read.
    if (configurationNo != 0) {
      configuration = loaded.Find<CConfiguration>(configurationNo);
      if (!configuration) return false;
    }
    CTextVector values;
    // A property may have no values at all. The moved-from string can be reused, as Text assigns
    // to it before the next push_back.
    for (std::u16string value; !in.AtEnd(); values.push_back(std::move(value))) {
      if (!in.Text(value)) return false;
    }
    if (!owner) return false;
    auto* prop = loaded.Make<CProp>();
    prop->SetName(name.c_str());
    prop->SetValues(std::move(values));
    return owner->LinkProp(prop) && (!configuration || configuration->LinkProp(prop));
  }
  return false;
}

}  // namespace

CProjectBase::CProjectBase() : CBase(hostkind::kProjectBase + 1, nullptr) {}

CProjectBase::~CProjectBase() = default;

CProject* CProjectBase::GetProject() const {
  const CEntityMap* map = GetMap(hostkind::kProject);
  // The map can exist and still be empty once its entries were removed, so the count is tested
  // before begin() is read.
  return map && map->GetCount() > 0 ? static_cast<CProject*>(map->begin()->second) : nullptr;
}

// Returns 0 on success, -1 when the file cannot be opened and -2 when its type or content is
// refused, with the reason in m_lastError. On failure the entries already in the base stay as they
// were.
int CProjectBase::Load(const char16_t* path) {
  const std::string file = nub::ToUtf8(path ? path : u"");
  // A device or FIFO would be read without end (or wait for a writer): only files are read.
  struct stat st {};
  // A path that stat cannot examine passes on, and a failing open below then reports it with -1.
  if (stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    m_lastError = file + ": not a regular file";
    return -2;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    m_lastError = "cannot read " + file;
    return -1;
  }
  Loaded loaded;
  std::string line;
  int lineNo = 0;
  bool headerSeen = false;
  bool tooLong = false;
  while (ReadLineBounded(in, line, &tooLong)) {
    ++lineNo;
    if (tooLong) {
      m_lastError = file + ":" + std::to_string(lineNo) + ": line longer than " +
                    std::to_string(kMaxLine) + " bytes";
      return -2;
    }
    // Allows for CR LF line ends; left in place, the CR would make the header differ and the
    // records malformed.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!headerSeen) {
      if (line != kHeader) {
        m_lastError = file + ": not a project file";
        return -2;
      }
      headerSeen = true;
      continue;
    }
    // Skipped lines still count in lineNo, so messages give the true line. Their text is not
    // stored, so a later Save does not write it back.
    if (line.empty() || line[0] == '#') continue;
    if (!ReadLine(loaded, line)) {
      m_lastError = file + ":" + std::to_string(lineNo) + ": " +
                    (loaded.error.empty() ? "bad record" : loaded.error);
      return -2;
    }
  }
  if (in.bad() || !headerSeen) {
    m_lastError = file + ": not a project file";
    return -2;
  }
  // Only now, with the whole file accepted, do the old entries go, and the id counter with them.
  // The release() below passes each entry to the base, so ~Loaded finds null pointers and leaves
  // the entries and their links alone.
  DeleteEntities();
  // Parents before their entries, so that ids follow the file's order.
  for (auto& entity : loaded.entities) AddEntity(entity.release());
  m_lastError.clear();
  return 0;
}

int CProjectBase::Save(const char16_t* path) {
  const std::string file = nub::ToUtf8(path ? path : u"");
  // The complete text is built in memory before the disk is touched, each project appending its
  // own records under the one header.
  Writer writer;
  writer.text = std::string(kHeader) + "\n";
  if (const CEntityMap* projects = GetMap(hostkind::kProject)) {
    for (const auto& [id, project] : *projects) writer.Project(static_cast<CProject*>(project));
  }
  // Written beside the target and renamed over it, so that a failure leaves the old file whole.
  if (!plat::WriteFileAtomically(file, writer.text)) {
    m_lastError = "cannot write " + file + ": " + std::strerror(errno);
    return -1;
  }
  m_lastError.clear();
  return 0;
}
