// What the language libraries' batch entries share (the control-graph files of an application,
// the instrumenter, the coverage tables): their argument checks and their messages.
#pragma once

// A catalogue message with one argument on the message output ("<catalogue>:<name>"); the key
// and the argument when the catalogue lacks the key.
void AuditC_ShowMessage(const char* catalogue, const char* name, const char* argument);
bool AuditC_IsDirectory(const char* path);
// Whether a file can be made in the directory: <directory>/audit.lck is made and removed.
bool AuditC_CanWriteIn(const char* directory);
