// The record tables' views: funcs.dat, var.dat and inh.dat. Their column lines and row layouts
// are read by the results side as they stand, trailing tab included.
#include "drivers/graph_tables.h"

#include <string>

#include <vql/view_table.h>

namespace {

// A text cell as every view table holds it, so that a quote, a tab or a line break in a name
// cannot shift the cells after it.
std::string Quoted(const GraphString& text) { return plat::audit::QuoteText(text.text()); }

// The quotes are part of each returned literal, so WriteFunctionsView prints it with a plain %s
// beside cells that went through Quoted. Type 4 gives "public-method", quotes included. A number
// without a case still fills its cell, so the columns after it keep their places.
const char* FunctionType(int type) {
  switch (type) {
    case 1: return "\"single-function\"";
    case 2: return "\"private-method\"";
    case 3: return "\"protected-method\"";
    case 4: return "\"public-method\"";
    case -1: return "\"method-definition\"";
    default: return "\"??????????\"";
  }
}

// Follows FunctionType's convention of quoting inside the literal. Storage 0 is a known value
// shown as an empty quoted cell, which keeps it apart from a number that has no case.
const char* Storage(int storage) {
  switch (storage) {
    case 0: return "\"\"";
    case 1: return "\"static\"";
    case 2: return "\"const\"";
    case 3: return "\"friend\"";
    case 4: return "\"virtual\"";
    default: return "\"??????????\"";
  }
}

// The tab belongs to the result here, unlike in FunctionType and Storage, so the caller's format
// must not add one after it. The access field is looked at just when use lies outside 0 to 6: use
// 7 with access 9 gives "attr-private", while use 1 gives "local" whatever the access.
const char* Use(const VariableRecord& r) {
  if (r.use == 0) return "\"global\"\t";
  if (r.use >= 1 && r.use <= 4) return "\"local\"\t";
  if (r.use == 5 || r.use == 6) return "\"param\"\t";
  switch (r.access) {
    case 9: return "\"attr-private\"\t";
    case 10: return "\"attr-protected\"\t";
    case 11: return "\"attr-public\"\t";
    default: return "\"??????????\"\t";
  }
}

}  // namespace

void WriteFunctionsView(const GraphTables& tables, std::FILE* out) {
  // The count after COLUMNS, the names, the types and the cells of the row format below must agree
  // in number and order. A new column has to be added in all four places.
  std::fputs(
      "VQL VIEW\nCOLUMNS 14\n"
      "node\tmodule\tstart\tstart_char\tstop\tstop_char\tclass\tname\tsignature\treturn\ttype\t"
      "storage\tparam_number\tis_definition\n"
      "integer\tstring\tinteger\tinteger\tinteger\tinteger\tstring\tstring\tstring\tstring\tstring"
      "\t"
      "string\tinteger\tinteger\nDATA\n",
      out);
  // Quoted returns temporary strings. They live until the whole fprintf call has ended, so the
  // c_str() pointers stay valid while the row is written.
  tables.functions.Walk([&](const FunctionRecord& r) {
    std::fprintf(out, "%d\t%s\t%d\t%d\t%d\t%d\t%s\t%s\t%s\t%s\t%s\t%s\t%d\t%d\t\n", r.node,
                 Quoted(r.module).c_str(), r.start, r.start_char, r.stop, r.stop_char,
                 Quoted(r.class_).c_str(), Quoted(r.name).c_str(), Quoted(r.signature).c_str(),
                 Quoted(r.return_).c_str(), FunctionType(r.type), Storage(r.storage),
                 r.param_number, r.is_definition);
  });
}

void WriteVariablesView(const GraphTables& tables, std::FILE* out) {
  std::fputs(
      "VQL VIEW\nCOLUMNS 15\n"
      "module\tstart\tstart_char\tstop\tstop_char\tnamespace\tclass\tfunction\tsignature\tname\t"
      "type\ttype_compl\tuse\tcomplex\ttemplate\n"
      "string\tinteger\tinteger\tinteger\tinteger\tstring\tstring\tstring\tstring\tstring\tstring\t"
      "string\tstring\tinteger\tinteger\nDATA\n",
      out);
  tables.variables.Walk([&](const VariableRecord& r) {
    // The format has "%s%d" without a tab near its end, because Use(r) brings its own. With a tab
    // added there, complex and template would move one column to the right.
    std::fprintf(out, "%s\t%d\t%d\t%d\t%d\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s%d\t%d\t\n",
                 Quoted(r.module).c_str(), r.start, r.start_char, r.stop, r.stop_char,
                 Quoted(r.namespace_).c_str(), Quoted(r.class_).c_str(), Quoted(r.function).c_str(),
                 Quoted(r.signature).c_str(), Quoted(r.name).c_str(), Quoted(r.type).c_str(),
                 Quoted(r.type_compl).c_str(), Use(r), r.complex, r.template_);
  });
}

void WriteInheritanceView(const GraphTables& tables, std::FILE* out) {
  std::fputs(
      "VQL VIEW\nCOLUMNS 8\n"
      "module\tstart\tstart_char\tstop\tstop_char\tclass\tparent_class\tattribute\n"
      "string\tinteger\tinteger\tinteger\tinteger\tstring\tstring\tstring\nDATA\n",
      out);
  tables.inheritance.Walk([&](const InheritanceRecord& r) {
    // The attribute is text held in the record, so it goes through Quoted like the names instead
    // of being mapped from a number.
    std::fprintf(out, "%s\t%d\t%d\t%d\t%d\t%s\t%s\t%s\t\n", Quoted(r.module).c_str(), r.start,
                 r.start_char, r.stop, r.stop_char, Quoted(r.class_).c_str(),
                 Quoted(r.parent_class).c_str(), Quoted(r.attribute).c_str());
  });
}
