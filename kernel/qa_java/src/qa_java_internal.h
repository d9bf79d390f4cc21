// What the library's source files share and do not export.
#pragma once

#include <initializer_list>

#include <qa/audit.h>

namespace qa_java {

// Adds a catalogue key with its arguments to the engine's history of messages.
void History(const char* key, std::initializer_list<const char*> arguments);
// Declares the families, in the engine's order.
void DeclareAll();
void DeclareMethsig();
// The identification metrics with the scope table's "package", "scope" and "class".
void DeclareIdentification();
void DeclareLineMetrics();
// The module's imports and types, the methods' parameters and exceptions.
void DeclareImportMetrics();
void DeclareClassMetrics();

// The identification metrics' callbacks: texts and positions of the items, and the scope
// table's texts (null for an item it does not hold).
Audit_Word AuditJava_IdentValue(AuditMetricS* metric, void* item);
void AuditJava_ScopeCompute(AuditMetricS* metric);
void AuditJava_ScopeFree(AuditMetricS* metric);
Audit_Word AuditJava_ScopeValue(AuditMetricS* metric, void* item);

}  // namespace qa_java
