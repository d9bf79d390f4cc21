// The instrumenter's run over an application: its argument checks, the two passes over the
// sources with the numbering between them, the instrumented files and the probe package
// expanded from its template with the registration of every numbered subprogram.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <unordered_set>
#include <vector>

#include <adafront/adafront.h>
#include <qa/audit.h>
#include <qa_c/batch.h>
#include <treekit/parser.h>
#include <treekit/pp.h>
#include <treekit/vtp.h>
#include <vmcore/exception.h>
#include <vmcore/hash.h>
#include <vmcore/msg.h>
#include <vmcore/path.h>

#include "instrum.h"
#include "platform/file.h"
#include "qa_ada/qa_ada.h"
#include "qa_ada_internal.h"

namespace qa_ada {

namespace {

constexpr std::size_t kLiteralLength = 240;  // the longest string literal written
constexpr const char* kNoDate = "MM/JJ/AA-HH:MM:SS";

void Show(const char* name, const std::string& argument) {
  AuditC_ShowMessage("audit_ada", name, argument.c_str());
}

std::string Joined(const char* directory, const std::string& name) {
  return Path_Append(directory, name.c_str());
}

// ---- The probe package's nodes ----

VTP_TreeP StringLiteral(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return AtomOf(ADA_4_op_string_literal, quoted + "\"");
}

// A text too long for one literal is a catenation of literals.
VTP_TreeP Text(const std::string& text) {
  if (text.size() <= kLiteralLength) return StringLiteral(text);
  return Make(ADA_4_op_concatenation,
              {StringLiteral(text.substr(0, kLiteralLength)), Text(text.substr(kLiteralLength))});
}

VTP_TreeP Call(const char* name, const std::vector<VTP_TreeP>& arguments) {
  return Make(ADA_4_op_procedure_or_entry_call_statement,
              {Id(name), MakeList(ADA_4_op_actual_parameter_part, arguments)});
}

// ---- The template's shape ----

// The declarative part of the package body that a compilation's second unit holds, null when
// the compilation is of another shape.
VTP_TreeP BodyDeclarations(VTP_TreeP compilation) {
  if (!Has(compilation, ADA_4_op_compilation, 2)) return nullptr;
  VTP_TreeP body = Kid(Kid(compilation, 1), 2);
  if (Length(Kid(compilation, 1)) != 3 || !Has(body, ADA_4_op_package_body, 2)) return nullptr;
  VTP_TreeP block = Kid(body, 1);
  return Has(block, ADA_4_op_block_statement, 3) ? Kid(block, 0) : nullptr;
}

// The statement list of the initialisation subprogram, the item before the last; null when the
// declarations are of another shape.
VTP_TreeP InitStatements(VTP_TreeP declarations) {
  const int count = Length(declarations);
  if (count < 2) return nullptr;
  VTP_TreeP init = Kid(declarations, count - 2);
  if (!Has(init, ADA_4_op_subprogram_body, 2)) return nullptr;
  VTP_TreeP block = Kid(init, 1);
  if (!Has(block, ADA_4_op_block_statement, 3)) return nullptr;
  VTP_TreeP statements = Kid(block, 1);
  return Is(statements, ADA_4_op_statements_list) ? statements : nullptr;
}

bool IsSpecificationFirst(VTP_TreeP compilation) {
  return Length(Kid(compilation, 0)) == 3 &&
         Is(Kid(Kid(compilation, 0), 2), ADA_4_op_package_declaration);
}

// The registrations and the result of the initialisation subprogram.
void Expand(const InstrumRun& run, VTP_TreeP statements, const char* applicationDirectory,
            const char* dataDirectory, const std::string& date) {
  int largest = 0;
  auto table = [&](const std::string& module) {
    const NumberingTable& t = run.numbering.tables.at(module);
    for (const std::string& key : t.keys) {
      const SubprogramRecord& r = t.records.at(key);
      VTP_TreeAdopt(statements,
                    Call("Audit_Init_Function",
                         {Number(r.number), Text(key), Text(r.inModule ? date : kNoDate),
                          Number(r.branches), Number(r.callProbes), Number(r.decisions)}),
                    -1);
      // Where the coverage data names the unit: its module and its span in the source.
      if (!module.empty() && r.start >= 0)
        VTP_TreeAdopt(statements,
                      Call("Audit_Init_Place",
                           {Number(r.number), Text(module), Number(r.start), Number(r.end)}),
                      -1);
      if (r.number > largest) largest = r.number;
    }
  };
  for (const std::string& module : run.numbering.modules)
    if (!module.empty()) table(module);
  if (run.numbering.tables.count("") != 0) table("");
  VTP_TreeAdopt(statements,
                Call("Audit_Init_Application",
                     {Text(applicationDirectory), Text(dataDirectory), Number(largest)}),
                0);
  VTP_TreeAdopt(statements,
                Make(ADA_4_op_return_statement, {Make(ADA_4_op_parenthesis, {Id("True")})}), -1);
}

// ---- Writing ----

// The number of nodes on the longest path from the tree down to an atom.
int Height(VTP_TreeP tree) {
  struct Frame {
    VTP_TreeP node;
    int depth;
  };
  int height = 0;
  std::vector<Frame> stack{{tree, 1}};
  while (!stack.empty()) {
    const Frame top = stack.back();
    stack.pop_back();
    if (top.node == nullptr) continue;
    height = std::max(height, top.depth);
    for (int i = 0, n = Length(top.node); i < n; ++i)
      stack.push_back({Kid(top.node, i), top.depth + 1});
  }
  return height;
}

// Prints the tree to the file, which is replaced only once all of it was written. The printing
// reaches every node: a part below the depth given would be printed as "...", which no compiler
// takes.
bool WriteTree(VTP_TreeP tree, const std::string& path) {
  plat::FileReplacer out(path);
  if (!out.IsOpen()) {
    Show("OpenFileError", path);
    return false;
  }
  PP_StreamP stream = PP_BoxStreamMake();
  PP_DisplayerP displayer = PP_FileDisplayerMakeAttach(path.c_str(), out.Stream());
  PP_BoxStreamSetDisplayer(stream, displayer);
  stream->udata = nullptr;
  const bool printed = Exception_Protect(
      [&] {
        stream->operations->begin(stream);
        PP_CallRule(ADA_4_PP_Dispatch, stream, tree, 0, std::max(999, Height(tree) + 1));
        PP_DocumentP document = stream->operations->end(stream);
        stream->operations->display(stream, document);
      },
      [] {});
  PP_BoxStreamDestroy(stream);
  PP_FileDisplayerDestroy(displayer);
  if (printed && out.Commit()) return true;
  out.Abandon();
  Show("OpenFileError", path);
  return false;
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error) && !error;
}

struct Instrumenter {
  const char* applicationDirectory;
  const char* dataDirectory;
  const char* targetDirectory;
  std::string templatePath;
  const char* outputName;
  bool separate;
  InstrumRun run;
  bool failed = false;

  std::string ModuleName() const {
    const char* name = AuditAda_ModuleName();
    return name != nullptr ? name : "";
  }

  // One file's step under its own frame; an exception shows the file as not parsed, a syntax
  // error as the file with the error's line and column. Whether the step ran through.
  template <typename Step>
  bool InFrame(const std::string& file, const std::string& shown, Step step) {
    std::string syntax;
    if (Exception_Protect(step, [&] {
          if (!_Exception_Raised(&EX_PARSER) || _exception_Value == nullptr) return;
          const auto* where = static_cast<const Parser_ErrorS*>(_exception_Value);
          const std::string line = std::to_string(where->line);
          const std::string column = std::to_string(where->column);
          const std::string depth = std::to_string(kMaxTreeDepth);
          Exception_Protect(
              [&] {
                syntax = Msg_VGet(ParseFailureKey(*where), 4, file.c_str(), line.c_str(),
                                  column.c_str(), depth.c_str());
              },
              [] {});
        }))
      return true;
    if (syntax.empty())
      Show("Arg_Parse_File", shown);
    else
      Msg_Display(syntax.c_str());
    failed = true;
    return false;
  }

  // The sources that can be written: a second source of a last name already written is
  // reported and left out, and a target that would overwrite a source refuses the run.
  bool Writable(const std::vector<std::string>& files, std::vector<bool>* write) {
    if (SameFile(applicationDirectory, targetDirectory)) {
      Show("Arg_Trgt_Appl", targetDirectory);
      return false;
    }
    std::unordered_set<std::string> names;
    for (const std::string& file : files) {
      const std::string last = Path_Lastname(file.c_str());
      if (SameFile(Joined(targetDirectory, last), Joined(applicationDirectory, file))) {
        Show("Arg_Trgt_Appl", targetDirectory);
        return false;
      }
      const bool first = names.insert(last).second;
      if (!first) {
        Show("Arg_Same_Name", Joined(applicationDirectory, file));
        failed = true;
      }
      write->push_back(first);
    }
    return true;
  }

  void Package() {
    InFrame(templatePath, templatePath, [&] {
      audit_Environment->parseFile(templatePath.c_str(), "instrum");
      VTP_TreeP tree = auditAda_contents.moduleTree;
      const std::time_t modified = AuditAda_ModifyTime(dataDirectory);
      char date[20] = "";
      std::tm local{};
      if (localtime_r(&modified, &local) != nullptr)
        std::strftime(date, sizeof date, "%m/%d/%y-%H:%M:%S", &local);
      const bool two = separate && outputName == nullptr;
      VTP_TreeP body = two ? VTP_TreeCopy(tree) : tree;
      VTP_TreeP statements = InitStatements(BodyDeclarations(body));
      if (statements == nullptr || (two && (Length(tree) != 2 || !IsSpecificationFirst(tree)))) {
        if (two) VTP_TreeDestroy(body);
        Show("Arg_Bad_Tplt", templatePath);
        failed = true;
      } else {
        Expand(run, statements, applicationDirectory, dataDirectory, date);
        if (two) {
          VTP_TreeDestroy(VTP_TreeDisown(tree, 1));
          VTP_TreeDestroy(VTP_TreeDisown(body, 0));
          failed |= !WriteTree(tree, Joined(targetDirectory, "audit_instrum.ads"));
          failed |= !WriteTree(body, Joined(targetDirectory, "audit_instrum.adb"));
          VTP_TreeDestroy(body);
        } else {
          failed |= !WriteTree(
              tree,
              Joined(targetDirectory, outputName != nullptr ? outputName : "audit_instrum.ada"));
        }
      }
      audit_Environment->endModule();
    });
  }

  void Run(const char* filter, const char* listFile) {
    audit_Environment->setApplication(applicationDirectory, nullptr, filter, listFile, nullptr);
    // Every module is parsed from its source: the cache is neither read nor consulted.
    if (auditAda_contents.fileStatus != nullptr) Hash_TableDestroy(auditAda_contents.fileStatus);
    auditAda_contents.fileStatus = nullptr;
    std::vector<std::string> files;
    if (TListS* list = audit_Environment->applicationFiles())
      for (int i = 0; i < list->count; ++i)
        files.emplace_back(static_cast<const char*>(list->items[i]));
    std::vector<bool> write;
    if (!Writable(files, &write)) {
      failed = true;
      audit_Environment->endApplication();
      return;
    }
    // A file that cannot be parsed is told once and not parsed again.
    std::vector<bool> parsed(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
      const std::string& file = files[i];
      parsed[i] = InFrame(file, Joined(applicationDirectory, file), [&] {
        audit_Environment->parseFile(file.c_str(), "instrum");
        const std::string module = ModuleName();
        VTP_TreeP tree = auditAda_contents.moduleTree;
        InstrumCollectBooleanNames(&run, tree);
        InstrumAddModule(&run, module.c_str(), tree);
        audit_Environment->endModule();
      });
    }
    InstrumNumber(&run);
    for (std::size_t i = 0; i < files.size(); ++i) {
      if (!write[i] || !parsed[i]) continue;
      InFrame(files[i], Joined(applicationDirectory, files[i]), [&] {
        audit_Environment->parseFile(files[i].c_str(), "instrum");
        const std::string module = ModuleName();
        InstrumModule(&run, module.c_str(), auditAda_contents.moduleTree);
        failed |= !WriteTree(auditAda_contents.moduleTree,
                             Joined(targetDirectory, Path_Lastname(files[i].c_str())));
        audit_Environment->endModule();
      });
    }
    Package();
    audit_Environment->endApplication();
  }
};

}  // namespace

}  // namespace qa_ada

using namespace qa_ada;

int AuditAda_Instrument(const char* applicationDirectory, const char* dataDirectory,
                        const char* targetDirectory, const char* templatePath,
                        const char* outputName, const char* filter, const char* listFile,
                        int separate, int booleanOperands) {
  if (!AuditC_IsDirectory(applicationDirectory)) {
    Show("Arg_Bad_Appl", applicationDirectory != nullptr ? applicationDirectory : "");
    return 1;
  }
  if (!AuditC_IsDirectory(dataDirectory)) {
    Show("Arg_Bad_Data", dataDirectory != nullptr ? dataDirectory : "");
    return 1;
  }
  if (!AuditC_IsDirectory(targetDirectory)) {
    Show("Arg_Bad_Trgt", targetDirectory != nullptr ? targetDirectory : "");
    return 1;
  }
  if (!AuditC_CanWriteIn(targetDirectory)) {
    Show("TrgtWriteError", targetDirectory);
    return 1;
  }
  const std::string path =
      templatePath != nullptr ? templatePath : AuditAda_InstallDataFile("instrument.ada");
  if (Path_FileType(path.c_str()) != S_IFREG) {
    Show("Arg_Bad_Tplt", path);
    return 1;
  }
  Instrumenter instrumenter{
      applicationDirectory, dataDirectory, targetDirectory, path, outputName, separate != 0, {}};
  instrumenter.run.booleanOperands = booleanOperands != 0;
  if (!Exception_Protect([&] { instrumenter.Run(filter, listFile); },
                         [] { Msg_Display(Exception_Text()); }))
    return 1;
  return instrumenter.failed ? 1 : 0;
}
