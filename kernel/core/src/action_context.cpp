// Evaluation contexts, tool contexts, variable expansion and the shell command.
#include <platform/process.h>
#include <platform/tempfile.h>

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "action_internal.h"
#include "vmcore/action.h"
#include "vmcore/membuf.h"

namespace {

// ---- parameters ----

void ReleaseParam(Action_ParamP param) {
  if (--param->refCount > 0) return;
  if (param->cleanup) param->cleanup(param->data);
  Action_FreeText(param->name);
  Action_Delete(param);
}

int FindParam(Action_EvalContextP context, const char* name) {
  for (int i = 0; i < context->params.count; ++i)
    if (std::strcmp(static_cast<Action_ParamP>(context->params.items[i])->name, name) == 0)
      return i;
  return -1;
}

// ---- text trees ----

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

Action_TextNodeP NewNode(int kind, const char* text) {
  auto* node = Action_New<Action_TextNodeS>();
  node->kind = kind;
  node->text = Action_CopyText(text);
  return node;
}

void FreeNode(Action_TextNodeP node) {
  if (!node) return;
  for (int i = 0; i < node->children.count; ++i)
    FreeNode(static_cast<Action_TextNodeP>(node->children.items[i]));
  TList_Destroy(&node->children);
  Action_FreeText(node->text);
  Action_Delete(node);
}

Action_ToolVariableP FindVariable(Action_ToolContextP tool, const std::string& name) {
  if (!tool) return nullptr;
  for (int i = 0; i < tool->variables.count; ++i) {
    auto* v = static_cast<Action_ToolVariableP>(tool->variables.items[i]);
    if (name == v->name) return v;
  }
  const char* env = name.empty() ? nullptr : std::getenv(name.c_str());
  if (!env) return nullptr;
  // The value is copied: the tool keeps it as long as the variable, whatever the environment does.
  Action_ToolContextAddVariable(tool, name.c_str(), Action_ToolContextConstantValue,
                                Action_CopyText(env));
  return static_cast<Action_ToolVariableP>(tool->variables.items[tool->variables.count - 1]);
}

class TextParser {
 public:
  TextParser(Action_ToolContextP tool, const char* text) : tool_(tool), p_(text) {}

  // Parses into sequence; false when a malformed reference cut the text short.
  bool Sequence(Action_TextNodeP sequence, bool argument) {
    std::string literal;
    auto flush = [&] {
      if (!literal.empty()) TList_Append(&sequence->children, NewNode(0, literal.c_str()));
      literal.clear();
    };
    while (*p_) {
      if (argument) {
        if (*p_ == '\\' && p_[1]) {
          literal += p_[1];
          p_ += 2;
          continue;
        }
        if (IsBlank(*p_) || *p_ == ',' || *p_ == ')') break;
      }
      if (std::strncmp(p_, "@@{", 3) == 0) {
        literal += "@{";
        p_ += 3;
        continue;
      }
      if (std::strncmp(p_, "@{", 2) == 0) {
        flush();
        p_ += 2;
        Action_TextNodeP reference = Reference();
        if (!reference) return false;
        TList_Append(&sequence->children, reference);
        continue;
      }
      literal += *p_++;
    }
    flush();
    return true;
  }

 private:
  void SkipBlanks() {
    while (*p_ && IsBlank(*p_)) ++p_;
  }

  // After "@{": name, optional arguments, "}". Null when malformed.
  Action_TextNodeP Reference() {
    const char* start = p_;
    while (IsNameChar(*p_)) ++p_;
    std::string name(start, static_cast<std::size_t>(p_ - start));
    Action_TextNodeP node = NewNode(1, name.c_str());
    node->variable = FindVariable(tool_, name);
    SkipBlanks();
    if (*p_ == '(') {
      ++p_;
      for (;;) {
        while (*p_ && (IsBlank(*p_) || *p_ == ',')) ++p_;
        if (*p_ == ')') {
          ++p_;
          break;
        }
        if (!*p_) return Drop(node);
        Action_TextNodeP argument = NewNode(2, nullptr);
        TList_Append(&node->children, argument);
        if (!Sequence(argument, true)) return Drop(node);
      }
      SkipBlanks();
    }
    if (*p_ != '}') return Drop(node);
    ++p_;
    return node;
  }

  Action_TextNodeP Drop(Action_TextNodeP node) {
    FreeNode(node);
    return nullptr;
  }

  Action_ToolContextP tool_;
  const char* p_;
};

std::string Evaluate(Action_EvalContextP context, Action_TextNodeP node) {
  switch (node->kind) {
    case 0: return node->text ? node->text : "";
    case 2: {
      std::string all;
      for (int i = 0; i < node->children.count; ++i)
        all += Evaluate(context, static_cast<Action_TextNodeP>(node->children.items[i]));
      return all;
    }
    default: break;
  }
  if (!node->variable) return "";
  TListS arguments{};
  for (int i = 0; i < node->children.count; ++i)
    TList_Append(
        &arguments,
        Action_CopyText(
            Evaluate(context, static_cast<Action_TextNodeP>(node->children.items[i])).c_str()));
  const char* value = node->variable->getter(context, &arguments, node->variable->data);
  std::string result = value ? value : "";
  for (int i = 0; i < arguments.count; ++i) Action_FreeText(static_cast<char*>(arguments.items[i]));
  TList_Destroy(&arguments);
  return result;
}

MemBufS g_decoded;

// Runs a multi-line text as a shell script from a private temporary file.
int RunScript(const std::string& text) {
  // Owner read and write only, a name nobody can foresee.
  const plat::TempFile made = plat::MakeTempFile(plat::TempDir() + "/action_sh");
  const int fd = made.fd;
  if (fd < 0) return 1;
  bool written = true;
  for (std::size_t done = 0; done < text.size();) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      written = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) written = false;
  int result = 1;
  if (written) result = plat::RunProcess({"/bin/sh", made.path}).Code();
  ::unlink(made.path.c_str());
  return result;
}

}  // namespace

// ---- evaluation contexts ----

Action_EvalContextP Action_EvalContextCreate() { return Action_New<Action_EvalContextS>(); }

void Action_EvalContextAddParam(Action_EvalContextP context, const char* name,
                                Action_ParamGetterF getter, Action_ParamCleanupF cleanup,
                                void* data) {
  Action_EvalContextDeleteParam(context, name);
  auto* param = Action_New<Action_ParamS>();
  param->name = Action_CopyText(name);
  param->refCount = 1;
  param->getter = getter;
  param->cleanup = cleanup;
  param->data = data;
  TList_Append(&context->params, param);
}

void* Action_EvalContextGetParam(Action_EvalContextP context, const char* name, void* argument) {
  int i = FindParam(context, name);
  if (i < 0) return nullptr;
  auto* param = static_cast<Action_ParamP>(context->params.items[i]);
  return param->getter ? param->getter(argument, param->data) : nullptr;
}

int Action_EvalContextExistsParam(Action_EvalContextP context, const char* name) {
  return FindParam(context, name) >= 0 ? 1 : 0;
}

void Action_EvalContextDeleteParam(Action_EvalContextP context, const char* name) {
  int i = FindParam(context, name);
  if (i < 0) return;
  auto* param = static_cast<Action_ParamP>(context->params.items[i]);
  TList_Remove(&context->params, i);
  ReleaseParam(param);
}

void* Action_EvalContextConstantParam(void*, void* data) { return data; }

Action_EvalContextP Action_EvalContextCopy(Action_EvalContextP context) {
  Action_EvalContextP copy = Action_EvalContextCreate();
  for (int i = 0; i < context->params.count; ++i) {
    auto* param = static_cast<Action_ParamP>(context->params.items[i]);
    param->refCount++;
    TList_Append(&copy->params, param);
  }
  return copy;
}

void Action_EvalContextDestroy(Action_EvalContextP context) {
  if (!context) return;
  for (int i = 0; i < context->params.count; ++i)
    ReleaseParam(static_cast<Action_ParamP>(context->params.items[i]));
  TList_Destroy(&context->params);
  Action_Delete(context);
}

// ---- tool contexts ----

Action_ToolContextP Action_ToolContextCreate() { return Action_New<Action_ToolContextS>(); }

void Action_ToolContextAddCommand(Action_ToolContextP tool, const char* name,
                                  Action_CommandParseF parse, Action_CommandEvalF eval,
                                  Action_CommandDestroyF destroy, void* parseData, void* evalData) {
  auto* command = Action_New<Action_ToolCommandS>();
  command->name = Action_CopyText(name);
  command->parse = parse;
  command->destroy = destroy;
  command->eval = eval;
  command->parseData = parseData;
  command->evalData = evalData;
  TList_Append(&tool->commands, command);
}

void Action_ToolContextAddVariable(Action_ToolContextP tool, const char* name,
                                   Action_VariableGetterF getter, void* data) {
  auto* variable = Action_New<Action_ToolVariableS>();
  variable->name = Action_CopyText(name);
  variable->getter = getter;
  variable->data = data;
  TList_Append(&tool->variables, variable);
}

const char* Action_ToolContextConstantValue(Action_EvalContextP, TListS*, void* data) {
  return static_cast<const char*>(data);
}

const char* Action_ToolContextDecodeVariables(Action_ToolContextP tool, Action_EvalContextP context,
                                              const char* text) {
  Action_TextNodeP tree = NewNode(2, nullptr);
  TextParser(tool, text ? text : "").Sequence(tree, false);
  std::string result = Evaluate(context, tree);
  FreeNode(tree);
  g_decoded.length = 0;
  MemBuf_Memcat(&g_decoded, result.data(), result.size());
  g_decoded.data[g_decoded.length] = 0;
  return g_decoded.data;
}

int Action_ShellCommand(Action_ToolContextP tool, Action_EvalContextP context, void* arguments,
                        void*) {
  auto* list = static_cast<TListS*>(arguments);
  if (!list || list->count != 1) return 1;
  std::string text =
      Action_ToolContextDecodeVariables(tool, context, static_cast<const char*>(list->items[0]));
  if (text.find('\n') == std::string::npos) return plat::RunProcess({"/bin/sh", "-c", text}).Code();
  return RunScript(text);
}
