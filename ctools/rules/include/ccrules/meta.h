// The meta-model that rule scripts see: classes with their roles (links to other objects)
// and attributes (values), indexed by name at start-up.
#pragma once

#include "ccrules/model.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

// A visit of a many-valued role; a non-zero result stops the walk and is its result.
using norms_visitor = int (*)(MRecord* record, void* data);
using norms_walk_fn = int (*)(MRecord* record, norms_visitor visit, void* data);
using norms_get_fn = MRecord* (*)(MRecord* record);
// A link of a list: its first record from the record that holds it, the record after a record.
using norms_link_fn = MRecord* (*)(MRecord* record);

struct meta_attr;
using norms_getter_fn = Tcl_Obj* (*)(MRecord* record);
using norms_converter_fn = Tcl_Obj* (*)(MRecord* record, const meta_attr* row);

struct name_entry;

// Exactly one of walk (many-valued) and get (single-valued) is set. A many-valued role whose
// walk follows a list from its first record, each record's next read before it is visited, has
// those links too (first and next, else both null): a walk by class can go through the list
// without a call per record.
struct meta_role {
  const char* name;
  int target;  // class under which reached records are declared, before refinement
  norms_walk_fn walk;
  norms_get_fn get;
  const name_entry* entry = nullptr;
  norms_link_fn first = nullptr;
  norms_link_fn next = nullptr;
};

struct meta_attr {
  const char* name;
  norms_getter_fn getter;
  norms_converter_fn converter;
  const name_entry* entry = nullptr;
};

struct meta_class {
  const char* name = "";
  bool refined = false;          // objects are shown with the class of their kind
  std::vector<meta_role> roles;  // sorted by name, many-valued first on equal names
  std::vector<meta_attr> attrs;  // sorted by name
  Tcl_Obj* nameObj = nullptr;    // shared name object
};

// One per distinct role name and one per distinct attribute name: that class's row, per class.
struct name_entry {
  std::string name;
  std::array<const meta_role*, NC_Count> role{};
  std::array<const meta_attr*, NC_Count> attr{};
};

// Builds the indexes once (later calls do nothing).
void norms_meta_init();
const meta_class& norms_meta_class(int classId);
// Class number of a name by binary search over the class table; 0 when unknown.
int norms_meta_find_class(std::string_view name);
// Entries by name; null when no class has that role or attribute.
const name_entry* norms_meta_role_entry(std::string_view name);
const name_entry* norms_meta_attr_entry(std::string_view name);
// The class's row of a name (for a duplicated role name, its single-valued row); null when none.
const meta_role* norms_meta_role(int classId, std::string_view name);
const meta_attr* norms_meta_attr(int classId, std::string_view name);
// Every role and attribute entry, sorted by name.
const std::vector<const name_entry*>& norms_meta_role_entries();
const std::vector<const name_entry*>& norms_meta_attr_entries();
// The list object of the 146 class names in class-number order.
Tcl_Obj* norms_meta_class_names();

// Value of an attribute as given to scripts: converter(record, row).
Tcl_Obj* norms_attr_get(MRecord* record, const meta_attr* row);
// Converters: the getter's value, or a new empty string / the shared 0 when it gives none.
Tcl_Obj* attr_plain_value(MRecord* record, const meta_attr* row);
Tcl_Obj* attr_string_value(MRecord* record, const meta_attr* row);
Tcl_Obj* attr_object_value(MRecord* record, const meta_attr* row);

// Runs a role of a record of class classId: walk for a many-valued row, a single visit of the
// got record (when there is one) for a single-valued row.
int norms_role_visit(const meta_role* row, MRecord* record, norms_visitor visit, void* data);
