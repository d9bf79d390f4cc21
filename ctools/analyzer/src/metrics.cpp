// The metric file: entity definitions in ASN.1 value notation with the metric values of every
// component of one source.
#include "analyzer/metrics.h"
#include "analyzer/session.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ctutil/files.h"
#include "ctutil/msg.h"
#include "ctutil/text.h"

namespace {

constexpr int kSlots = 64;

// Metric names in table order: the order of the metric section of every file.
constexpr const char* kMetricNames[] = {
    "STMT",
    "CALL_PATHS",
    "CALL",
    "VG",
    "LEVL",
    "GOTO",
    "RETU",
    "N_OUT",
    "PARA",
    "LVAR",
    "UPRO",
    "MACP",
    "MACC",
    "N1",
    "n1",
    "N2",
    "n2",
    "BCOM",
    "lc_comm",
    "CCOM",
    "BCOB",
    "LCOB",
    "CCOB",
    "PATH",
    "COND_STRUCT",
    "lc_line",
    "ct_andthen",
    "ct_orelse",
    "ct_ternary",
    "ct_switch",
    "ct_case",
    "ct_for",
    "ct_while",
    "ct_dowhile",
    "ct_if",
    "ct_casepath",
    "ct_break_inloop",
    "ct_continue",
    "ct_break_inswitch",
    "ct_bran",
    "ct_decis",
    "ct_nest",
    "ct_loop",
    "lc_parse",
};

constexpr mtr_field kClassFields[] = {{"identity", 19, 0}, {"name", 17, 0}};
constexpr mtr_field kAttributeFields[] = {
    {"identity", 19, 0}, {"name", 17, 0}, {"class", 19, 0}, {"type", 19, 0}};
constexpr mtr_field kTypeFields[] = {{"identity", 19, 0}, {"name", 17, 0}};
constexpr mtr_field kRelationFields[] = {
    {"identity", 19, 0}, {"name", 17, 0}, {"class_from", 19, 0}, {"class_to", 19, 0}};
constexpr mtr_field kClassInstanceFields[] = {
    {"identity", 19, 0}, {"value", 17, 0}, {"owner", 19, 0}};
constexpr mtr_field kInstanceFields[] = {
    {"identity", 19, 0}, {"value", 17, 0}, {"cowner", 19, 0}, {"iowner", 19, 0}};
constexpr mtr_field kRelationInstanceFields[] = {
    {"identity", 19, 0}, {"cowner", 19, 0}, {"fromi", 19, 0}, {"toi", 19, 11}};

// The written order of the schema.
constexpr mtr_descriptor kDescriptors[] = {
    {"class", 2, kClassFields},
    {"attribute", 4, kAttributeFields},
    {"metric", 4, kAttributeFields},
    {"type", 2, kTypeFields},
    {"relation", 4, kRelationFields},
    {"class_instance", 3, kClassInstanceFields},
    {"attribute_instance", 4, kInstanceFields},
    {"metric_instance", 4, kInstanceFields},
    {"relation_instance", 4, kRelationInstanceFields},
};

const char* type_name(int code) {
  switch (code) {
    case 13: return "integer";
    case 14: return "real";
    case 15: return "boolean";
    case 16: return "character";
    case 17: return "string";
    case 19: return "oid";
    case 20: return "meta_entity";
    case 21: return "bits";
    default: return "UNKNOWN";
  }
}

struct mtr_file_record {
  std::string path;
  long identity;
};

struct mtr_slot {
  std::uint32_t name;  // in cc_metric_tables::names
  float value;
};

struct mtr_component_record {
  std::string name;
  int first_line = 0;
  mtr_file_record* file = nullptr;
  long identity = 0;
  std::vector<mtr_slot> slots;  // at most kSlots
};

using id_table = cc_metrics_state::id_table;

}  // namespace

struct cc_metric_tables {
  // The metric names of the source's values, each kept once: its identity is looked up once per
  // name as the file's text is made, not once per value.
  std::unordered_map<std::string, std::uint32_t, ct_text_hash, std::equal_to<>> name_numbers;
  std::vector<std::string_view> names;  // by number, the texts of name_numbers
  std::vector<std::unique_ptr<mtr_component_record>> components;
  std::unordered_map<std::string, mtr_component_record*> by_name;
  std::vector<std::unique_ptr<mtr_file_record>> files;
  std::unordered_map<std::string, mtr_file_record*> by_path;
  mtr_component_record* current = nullptr;
};
void cc_metric_tables_free::operator()(cc_metric_tables* tables) const { delete tables; }

namespace {

long next_identity(cc_session& session) { return session.metrics.next_identity++; }

long name_id(cc_session& session, id_table& table, std::string_view name) {
  auto it = table.find(name);
  if (it != table.end()) return it->second;
  long id = next_identity(session);
  table.emplace(name, id);
  return id;
}
long fixed(cc_session& session, const char* name) {
  return name_id(session, session.metrics.fixed_ids, name);
}
long metric_id(cc_session& session, std::string_view name) {
  return name_id(session, session.metrics.metric_ids, name);
}

mtr_file_record* file_record(cc_session& session, const char* path) {
  std::string key = path ? path : "";
  auto it = session.metrics.store->by_path.find(key);
  if (it != session.metrics.store->by_path.end()) return it->second;
  auto rec = std::make_unique<mtr_file_record>(mtr_file_record{key, next_identity(session)});
  mtr_file_record* raw = rec.get();
  session.metrics.store->files.push_back(std::move(rec));
  session.metrics.store->by_path.emplace(key, raw);
  return raw;
}

void append_quoted(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      default: out += c;
    }
  }
  out += '"';
}

std::string quote(std::string_view text) {
  std::string out;
  append_quoted(out, text);
  return out;
}

// The texts of fields are put into a buffer of this many characters, then appended at once.
constexpr size_t kIdRoom = 24;     // a quoted identity
constexpr size_t kValueRoom = 72;  // a quoted value: a float's 39 digits at most, point, decimals

// A quoted identity at out; yields its end.
char* put_id(char* out, long identity) {
  *out++ = '"';
  out = std::to_chars(out, out + kIdRoom - 2, identity).ptr;
  *out++ = '"';
  return out;
}

void append_id(std::string& out, long identity) {
  char text[kIdRoom];
  out.append(text, static_cast<size_t>(put_id(text, identity) - text));
}

// A metric value as "%7.2f" writes it (to_chars in fixed notation rounds as printf does), quoted,
// at out; yields its end.
char* put_value(char* out, float value) {
  char digits[kValueRoom - 2];
  char* end;
  if (value >= 0 && value < 1e9f && value == static_cast<float>(static_cast<long>(value)) &&
      !std::signbit(value)) {
    // Most values are whole numbers: their digits and ".00".
    end = std::to_chars(digits, digits + sizeof digits - 3, static_cast<long>(value)).ptr;
    end = std::copy_n(".00", 3, end);
  } else {
    end = std::to_chars(digits, digits + sizeof digits, static_cast<double>(value),
                        std::chars_format::fixed, 2)
              .ptr;
  }
  const auto length = static_cast<size_t>(end - digits);
  *out++ = '"';
  if (length < 7) out = std::fill_n(out, 7 - length, ' ');
  out = std::copy_n(digits, length, out);
  *out++ = '"';
  return out;
}

// The metric file is written as it is made (in pieces): sections of records, each record a brace
// list of fields, each field a quoted text or identity.
class mtr_writer {
 public:
  explicit mtr_writer(file_pieces& pieces) : pieces_(pieces), out_(pieces.text()) {}
  // Writes what is held; false once a write failed.
  bool flush() { return pieces_.write(); }
  void begin_section(const char* name) {
    out_ += name;
    out_ += " ::= {\n";
    records_ = 0;
  }
  void end_section() {
    if (records_ > 0) out_ += '\n';
    out_ += "}\n\n";
  }
  mtr_writer& begin_record() {
    if (records_++ > 0) out_ += ",\n";
    out_ += '{';
    fields_ = 0;
    return *this;
  }
  void end_record() {
    out_ += '}';
    pieces_.write_full();
  }
  // A field written as it stands (already quoted, or a list).
  mtr_writer& raw(std::string_view text) {
    separate();
    out_ += text;
    return *this;
  }
  mtr_writer& id(long identity) {
    separate();
    append_id(out_, identity);
    return *this;
  }
  // A whole record of a metric value, in one append (there is one per value of every component):
  // {"identity","value","metric","component"}.
  void value_record(long identity, float value, long metric, long component) {
    char text[2 + 3 * kIdRoom + kValueRoom + 8];
    char* p = text;
    if (records_++ > 0) *p++ = ',', *p++ = '\n';
    *p++ = '{';
    p = put_id(p, identity);
    *p++ = ',';
    p = put_value(p, value);
    *p++ = ',';
    p = put_id(p, metric);
    *p++ = ',';
    p = put_id(p, component);
    *p++ = '}';
    out_.append(text, static_cast<size_t>(p - text));
    pieces_.write_full();
  }
  mtr_writer& text(std::string_view text) {
    separate();
    append_quoted(out_, text);
    return *this;
  }

 private:
  void separate() {
    if (fields_++ > 0) out_ += ',';
  }
  file_pieces& pieces_;
  std::string& out_;
  int records_ = 0;
  int fields_ = 0;
};

std::string schema_text(const mtr_descriptor* table, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    const mtr_descriptor& d = table[i];
    out += d.kind;
    out += " ::= SEQUENCE OF {\n\tSEQUENCE {\n";
    for (int f = 0; f < d.field_count; ++f) {
      out += "\t\t";
      out += d.fields[f].name;
      out += ' ';
      if (d.fields[f].sequence == 11) out += "SEQUENCE OF ";
      out += type_name(d.fields[f].type);
      if (f + 1 < d.field_count) out += ',';
      out += '\n';
    }
    out += "\t}\n}\n";
  }
  return out;
}

// The metric file's text for the components of the source, written to stream (none: dropped).
// Reads: the metric tables of the session (files, components and their values).
// Changes: hands out identities for the names not yet seen (run-wide).
// Returns: whether every write succeeded (an empty table gives the schema alone).
bool write_file_text(cc_session& session, FILE* stream) {
  file_pieces pieces(stream);
  std::string& out = pieces.text();
  out = "Entities_Definitions DEFINITIONS ::= BEGIN\n";
  out += schema_text(kDescriptors, static_cast<int>(std::size(kDescriptors)));
  mtr_writer w(pieces);
  // Identities are handed out in the order the fields are written.
  long component = fixed(session, "COMPONENT");
  long file = fixed(session, "FILE");
  w.begin_section("class");
  w.begin_record().id(file).raw("\"FILE\"").end_record();
  w.begin_record().id(component).raw("\"COMPONENT\"").end_record();
  w.end_section();

  long string_t = fixed(session, "STRING");
  long lang = fixed(session, "LANG");
  long integer_t = fixed(session, "INTEGER");
  long num_lig = fixed(session, "NUM_LIG");
  w.begin_section("attribute");
  w.begin_record().id(lang).raw("\"LANG\"").id(file).id(string_t).end_record();
  w.begin_record().id(num_lig).raw("\"NUM_LIG\"").id(component).id(integer_t);
  w.end_record();
  w.end_section();

  long float_t = fixed(session, "FLOAT");
  w.begin_section("type");
  w.begin_record().id(integer_t).raw("\"INTEGER\"").end_record();
  w.begin_record().id(float_t).raw("\"FLOAT\"").end_record();
  w.begin_record().id(string_t).raw("\"STRING\"").end_record();
  w.end_section();

  w.begin_section("metric");
  for (const char* m : kMetricNames) {
    w.begin_record().id(metric_id(session, m)).text(m).id(component).id(float_t);
    w.end_record();
  }
  w.end_section();

  long father = fixed(session, "FATHER");
  w.begin_section("relation");
  w.begin_record().id(father).raw("\"FATHER\"").id(component).id(file);
  w.end_record();
  w.end_section();

  w.begin_section("class_instance");
  for (auto& f : session.metrics.store->files)
    w.begin_record().id(f->identity).text(f->path).id(file).end_record();
  for (auto& c : session.metrics.store->components)
    w.begin_record().id(c->identity).text(c->name).id(component).end_record();
  w.end_section();

  w.begin_section("attribute_instance");
  for (auto& f : session.metrics.store->files)
    w.begin_record().id(next_identity(session)).raw("\"C\"").id(lang).id(f->identity).end_record();
  for (auto& c : session.metrics.store->components) {
    w.begin_record().id(next_identity(session)).text(std::to_string(c->first_line));
    w.id(num_lig).id(c->identity).end_record();
  }
  w.end_section();

  w.begin_section("metric_instance");
  // The first use of a name hands out its identity, as a lookup per value would.
  std::vector<long> name_ids(session.metrics.store->names.size(), 0);
  for (auto& c : session.metrics.store->components) {
    for (const mtr_slot& slot : c->slots) {
      const long identity = next_identity(session);
      long& metric = name_ids[slot.name];
      if (metric == 0) metric = metric_id(session, session.metrics.store->names[slot.name]);
      w.value_record(identity, slot.value, metric, c->identity);
    }
  }
  w.end_section();

  // One relation per source path, its components in list order (stable grouping by path).
  w.begin_section("relation_instance");
  std::vector<mtr_component_record*> sorted;
  for (auto& c : session.metrics.store->components) sorted.push_back(c.get());
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const mtr_component_record* a, const mtr_component_record* b) {
                     return a->file->path < b->file->path;
                   });
  for (size_t i = 0; i < sorted.size();) {
    w.begin_record().id(next_identity(session)).id(father).id(sorted[i]->file->identity);
    out += ",{";
    size_t j = i;
    for (; j < sorted.size() && sorted[j]->file->path == sorted[i]->file->path; ++j) {
      if (j > i) out += ',';
      append_id(out, sorted[j]->identity);
    }
    out += "} ";
    w.end_record();
    i = j;
  }
  w.end_section();
  out += "END\n";
  return w.flush();
}

}  // namespace

const mtr_descriptor* mtr_descriptors(int* count) {
  if (count) *count = static_cast<int>(std::size(kDescriptors));
  return kDescriptors;
}

void mtr_write_schema(FILE* file, const mtr_descriptor* table, int count) {
  std::string text = schema_text(table, count);
  std::fputs(text.c_str(), file);
}

void mtr_write_quoted(FILE* file, const char* text) {
  std::string s = quote(text ? text : "");
  std::fputs(s.c_str(), file);
}

void metric_defs_init(cc_session& session, const char* source_path) {
  session.metrics.store.reset(new cc_metric_tables());
  if (source_path) file_record(session, source_path);
}

void metric_component_begin(cc_session& session, const char* display_name, const char* source_path,
                            int first_line) {
  if (!session.metrics.store) metric_defs_init(session, nullptr);
  std::string name = display_name ? display_name : "";
  mtr_component_record* rec;
  auto it = session.metrics.store->by_name.find(name);
  if (it != session.metrics.store->by_name.end()) {
    rec = it->second;
  } else {
    auto made = std::make_unique<mtr_component_record>();
    made->name = name;
    made->identity = next_identity(session);
    rec = made.get();
    session.metrics.store->components.push_back(std::move(made));
    session.metrics.store->by_name.emplace(name, rec);
  }
  rec->file = file_record(session, source_path);
  rec->first_line = first_line;
  session.metrics.store->current = rec;
}

void metric_store(cc_session& session, const char* name, float value) {
  if (!(value >= 0)) return;  // negative: not available
  if (!session.metrics.store || !session.metrics.store->current) return;
  mtr_component_record* rec = session.metrics.store->current;
  if (rec->slots.size() >= kSlots) {
    char text[512];
    std::snprintf(text, sizeof text, "Too many metric definitions (%d).\n Metric \"%s\" ignored.",
                  kSlots, name ? name : "");
    msg_fatal(text);
  }
  cc_metric_tables& tables = *session.metrics.store;
  const std::string_view text = name ? name : "";
  auto known = tables.name_numbers.find(text);
  if (known == tables.name_numbers.end()) {
    known =
        tables.name_numbers.emplace(text, static_cast<std::uint32_t>(tables.names.size())).first;
    tables.names.emplace_back(known->first);
  }
  rec->slots.push_back(mtr_slot{known->second, value});
}

void metric_defs_clear(cc_session& session) { session.metrics.store.reset(); }

void mtr_write(cc_session& session, const char* file_name) {
  if (!session.metrics.store) metric_defs_init(session, nullptr);
  FILE* f = file_open_rewrite_checked(file_name, MSG_ERROR);
  // Identities are handed out while the text is made, as the records are written: also when
  // the file cannot be had.
  bool ok = write_file_text(session, f);
  if (!f) return;
  ok = file_close_rewritten(f) && ok;
  if (!ok) {
    msg_report_errno(MSG_ERROR, file_name);
    file_remove_regular_utf8(file_name);
  }
}

void mtr_write_and_clear(cc_session& session, const char* file_name) {
  mtr_write(session, file_name);
  metric_defs_clear(session);
}

void mtr_reset_run(cc_session& session) {
  session.metrics.next_identity = 1;
  session.metrics.fixed_ids.clear();
  session.metrics.metric_ids.clear();
  session.metrics.store.reset();
}

// The same over the default session.
void metric_defs_init(const char* source_path) {
  metric_defs_init(cc_default_session(), source_path);
}
void metric_component_begin(const char* display_name, const char* source_path, int first_line) {
  metric_component_begin(cc_default_session(), display_name, source_path, first_line);
}
void metric_store(const char* name, float value) {
  metric_store(cc_default_session(), name, value);
}
void mtr_write_and_clear(const char* file_name) {
  mtr_write_and_clear(cc_default_session(), file_name);
}
void metric_defs_clear() { metric_defs_clear(cc_default_session()); }
void mtr_reset_run() { mtr_reset_run(cc_default_session()); }
