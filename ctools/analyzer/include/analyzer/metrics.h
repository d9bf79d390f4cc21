// The metric file: component metric values in entity-definition notation, one file per source.
#pragma once

#include <cstdio>

struct cc_session;
// Metric store of one source (made before the parse, freed once written).
// The source path makes the file record (written even when the file has no component).
void metric_defs_init(const char* source_path = nullptr);
void metric_defs_init(cc_session& session, const char* source_path = nullptr);
// Finds or makes the component record of the display name and the record of the source path,
// and makes it current.
void metric_component_begin(const char* display_name, const char* source_path, int first_line);
void metric_component_begin(cc_session& session, const char* display_name, const char* source_path,
                            int first_line);
// Stores a value in the current record's first free slot; a negative value is dropped.
void metric_store(const char* name, float value);
void metric_store(cc_session& session, const char* name, float value);
// Writes the metric file and frees the store (freed also when the file cannot be written).
void mtr_write_and_clear(const char* file_name);
void mtr_write_and_clear(cc_session& session, const char* file_name);
// Writes the metric file and keeps the store.
void mtr_write(cc_session& session, const char* file_name);
void metric_defs_clear();
void metric_defs_clear(cc_session& session);

// Shared with the archive's MC/DC trailer.
struct mtr_field {
  const char* name;
  int type;  // 13 integer, 14 real, 15 boolean, 16 character, 17 string, 19 oid, 20 meta_entity, 21
             // bits
  int sequence;  // 11: SEQUENCE OF
};
struct mtr_descriptor {
  const char* kind;
  int field_count;
  const mtr_field* fields;
};
// The nine entity kinds of the metric file, in their written order.
const mtr_descriptor* mtr_descriptors(int* count);
void mtr_write_schema(FILE* file, const mtr_descriptor* table, int count);
// A double-quoted string: '"' and '\' preceded by '\'; line feed, tab and backspace written as
// \n, \t and \b, which the notation's readers take back.
void mtr_write_quoted(FILE* file, const char* text);

// The identity counter of the run (tests of several runs in one process).
void mtr_reset_run();
void mtr_reset_run(cc_session& session);
