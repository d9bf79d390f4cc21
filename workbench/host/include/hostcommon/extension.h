// What an extension library exports: its worker and its data server of a file kind, both by name
// with C linkage. The workbench adds its own reference to what they answer.
#pragma once

#include "hostcommon/interfaces.h"

using GetAtelerWorkerProc = IStdWorker* (*)();
using GetAtelerDataServerProc = IStdDataServer* (*)(const wchar_t* kind);

inline constexpr const char* kGetAtelerWorkerName = "GetAtelerWorker";
inline constexpr const char* kGetAtelerDataServerName = "GetAtelerDataServer";
