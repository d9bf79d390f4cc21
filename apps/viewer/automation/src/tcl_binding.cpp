#include "mvauto/tcl_binding.h"

#include <tcl.h>

#include <strings.h>
#include <cmath>
#include <exception>
#include <limits>

#include "mvshell/paths.h"

namespace mvauto {

namespace {

constexpr const char* kAssocKey = "mvviewer";

// The value of a property as tclapi::get hands it to ConvertProperty: the variant's type in
// `unknown`.
int ConvertProperty(Tcl_Interp* interp, const TclValue& value) {
  switch (static_cast<VariantType>(value.unknown)) {
    case VariantType::kI2:
    case VariantType::kI4: Tcl_SetObjResult(interp, Tcl_NewIntObj(value.integer)); break;
    case VariantType::kBool: Tcl_SetObjResult(interp, Tcl_NewBooleanObj(value.integer)); break;
    case VariantType::kR4:
    case VariantType::kR8: Tcl_SetObjResult(interp, Tcl_NewDoubleObj(value.real)); break;
    case VariantType::kBstr:
      Tcl_SetObjResult(interp,
                       Tcl_NewStringObj(value.text.data(), static_cast<int>(value.text.size())));
      break;
    default: Tcl_ResetResult(interp); break;
  }
  return TCL_OK;
}

}  // namespace

TclValue ReadPropertyValue(void* object, DispatchThunk thunk) {
  TclValue out;
  DispatchResult result;
  try {
    if (!thunk(*static_cast<CAutoObject*>(object), {}, result)) return out;
  } catch (const std::exception&) {
    return out;
  }
  const Variant& v = result.value;
  std::wstring text;
  out.unknown = static_cast<std::uintptr_t>(v.type);
  out.integer = v.integer;
  out.real = v.real;
  if (GetVariantString(v, text)) {
    out.unknown = static_cast<std::uintptr_t>(VariantType::kBstr);
    out.text = mvshell::Narrow(text);
  }
  return out;
}

// The context's record and the class descriptors it points into, indexed by kind (0: none).
struct CAutoTclBinding::Table {
  std::vector<std::vector<TclMethod>> methods;
  std::vector<std::vector<_AttributeStruct>> attributes;
  std::vector<TclClass> classes;
  std::vector<const DispatchMember*> members;  // by TclMethod::signature
  TclContext context{};
};

CAutoTclBinding::CAutoTclBinding(Tcl_Interp* interp, DispatchClasses classes,
                                 CAutoObject& application)
    : interp_(interp), dispatch_(classes), application_(application), table_(new Table) {
  Table& t = *table_;
  t.methods.resize(classes.size() + 1);
  t.attributes.resize(classes.size() + 1);
  t.classes.resize(classes.size() + 1);
  for (size_t i = 0; i < classes.size(); ++i) {
    const int kind = static_cast<int>(i) + 1;
    for (const DispatchMember& member : classes[i]->members) {
      t.methods[kind].push_back({member.name, 0, static_cast<int>(t.members.size()), -1, nullptr});
      t.members.push_back(&member);
      if (member.kind == MemberKind::kProperty)
        t.attributes[kind].push_back(
            {member.name, 0, kTclTypeUnknown, nullptr, member.read, ConvertProperty, 0});
    }
    t.classes[kind] = {classes[i]->name,
                       nullptr,
                       0,
                       nullptr,
                       static_cast<int>(t.attributes[kind].size()),
                       t.attributes[kind].data(),
                       static_cast<int>(t.methods[kind].size()),
                       t.methods[kind].data(),
                       kind,
                       0};
  }
  t.context = {kContextName,        t.classes.data(), 0,       static_cast<int>(t.classes.size()),
               KindOf(application), Invoke,           nullptr, [](void*, int) { return true; }};
  if (TclApiInit(interp_) != TCL_OK) {
    error_ = Tcl_GetStringResult(interp_);
    return;
  }
  contextId_ = TclRegisterContext(&t.context, kTclNamesIgnoreCase | kTclSetNotSupported);
  Tcl_SetAssocData(interp_, kAssocKey, nullptr, this);
  Tcl_CreateObjCommand(interp_, "::mvviewer::release", ReleaseCmd, this, nullptr);
  const std::string app = HandleOf(&application_);
  if (app.empty() ||
      !Tcl_SetVar2(interp_, "::mvviewer::app", nullptr, app.c_str(), TCL_GLOBAL_ONLY)) {
    error_ = "the application object cannot be shown to scripts";
  }
}

CAutoTclBinding::~CAutoTclBinding() {
  Tcl_DeleteCommand(interp_, "::mvviewer::release");
  Tcl_DeleteAssocData(interp_, kAssocKey);
  for (auto& [object, ref] : owned_) TclForgetObject(object);
  owned_.clear();
  TclForgetObject(&application_);
  if (contextId_ >= 0) TclReleaseContext(contextId_);
}

int CAutoTclBinding::KindOf(const CAutoObject& object) const {
  const std::string_view name = object.GetAutoClassName();
  for (size_t i = 0; i < dispatch_.size(); ++i) {
    if (name == dispatch_[i]->name) return static_cast<int>(i) + 1;
  }
  return 0;
}

std::string CAutoTclBinding::HandleOf(const CAutoObject* object) const {
  if (!object || (object != &application_ && !owned_.count(object))) return {};
  const int kind = KindOf(*object);
  if (kind == 0) return {};
  return TclApiGetAbsoluteId(const_cast<CAutoObject*>(object), kind, contextId_);
}

std::string CAutoTclBinding::Adopt(AutoRef object) {
  if (!object || KindOf(*object) == 0) return {};
  const CAutoObject* key = object.get();
  owned_.emplace(key, std::move(object));
  return HandleOf(key);
}

void CAutoTclBinding::Forget(const CAutoObject* object) {
  auto it = owned_.find(object);
  if (it == owned_.end()) return;
  TclForgetObject(object);
  owned_.erase(it);
}

int CAutoTclBinding::Invoke(Tcl_Interp* interp, const TclMethod* method, void* object, int argc,
                            const char* const argv[]) {
  auto* self = static_cast<CAutoTclBinding*>(Tcl_GetAssocData(interp, kAssocKey, nullptr));
  if (!self || method->signature < 0 ||
      static_cast<size_t>(method->signature) >= self->table_->members.size()) {
    Tcl_SetObjResult(interp, Tcl_NewStringObj("the automation objects are gone", -1));
    return TCL_ERROR;
  }
  return self->Call(*self->table_->members[static_cast<size_t>(method->signature)],
                    *static_cast<CAutoObject*>(object), argc, argv);
}

bool CAutoTclBinding::ReadWord(const char* word, DispatchType type, Variant& value) {
  value = Variant{};
  switch (type) {
    case DispatchType::kI2: {
      int number = 0;
      if (Tcl_GetInt(interp_, word, &number) != TCL_OK) return false;
      if (number < std::numeric_limits<int16_t>::min() ||
          number > std::numeric_limits<int16_t>::max()) {
        Tcl_SetObjResult(interp_, Tcl_ObjPrintf("expected a 16-bit integer but got \"%s\"", word));
        return false;
      }
      value.type = VariantType::kI2;
      value.integer = number;
      return true;
    }
    case DispatchType::kI4:
      value.type = VariantType::kI4;
      return Tcl_GetInt(interp_, word, &value.integer) == TCL_OK;
    case DispatchType::kR4:
      value.type = VariantType::kR4;
      return Tcl_GetDouble(interp_, word, &value.real) == TCL_OK;
    case DispatchType::kBool: {
      int flag = 0;
      if (Tcl_GetBoolean(interp_, word, &flag) != TCL_OK) return false;
      value.type = VariantType::kBool;
      value.integer = flag != 0 ? 1 : 0;
      return true;
    }
    case DispatchType::kBstr:
      value.type = VariantType::kBstr;
      value.text = mvshell::Wide(word);
      return true;
    case DispatchType::kDispatch: {
      TclValue target;
      if (Tcl2Cpp(interp_, word, kTclTypeObject, target) != TCL_OK) return false;
      value.type = VariantType::kDispatch;
      value.object = static_cast<CAutoObject*>(target.object);
      return true;
    }
    case DispatchType::kVariant: {
      void* object = nullptr;
      const TclContext* context = nullptr;
      if (*word && TclGetObject(interp_, word, &object, nullptr, &context) == TCL_OK &&
          context == &table_->context) {
        value.type = VariantType::kDispatch;
        value.object = static_cast<CAutoObject*>(object);
        return true;
      }
      Tcl_ResetResult(interp_);
      Tcl_Obj* obj = Tcl_NewStringObj(word, -1);
      Tcl_IncrRefCount(obj);
      Tcl_WideInt wide = 0;
      double real = 0;
      if (Tcl_GetWideIntFromObj(nullptr, obj, &wide) == TCL_OK &&
          wide >= std::numeric_limits<int32_t>::min() &&
          wide <= std::numeric_limits<int32_t>::max()) {
        value.type = VariantType::kI4;
        value.integer = static_cast<int32_t>(wide);
      } else if (Tcl_GetDoubleFromObj(nullptr, obj, &real) == TCL_OK) {
        value.type = VariantType::kR8;
        value.real = real;
      } else {
        value.type = VariantType::kBstr;
        value.text = mvshell::Wide(word);
      }
      Tcl_DecrRefCount(obj);
      return true;
    }
    case DispatchType::kObject:
    case DispatchType::kNothing: break;
  }
  Tcl_SetObjResult(interp_, Tcl_NewStringObj("a parameter of no known type", -1));
  return false;
}

int CAutoTclBinding::Call(const DispatchMember& member, CAutoObject& object, int argc,
                          const char* const argv[]) {
  if (argc != member.argCount) {
    std::string arguments;
    for (int i = 0; i < member.argCount; ++i)
      arguments += std::string(" <") + DispatchTypeName(member.args[i]) + ">";
    const std::string command = std::string("tclapi::call <object> ") + member.name;
    return TclUsage(interp_, command.c_str(), arguments.c_str());
  }
  Variant args[kMaxDispatchArgs];
  for (int i = 0; i < argc; ++i) {
    if (!ReadWord(argv[i], member.args[i], args[i])) return TCL_ERROR;
  }
  DispatchResult result;
  try {
    if (!member.thunk(object, std::span<const Variant>(args, static_cast<size_t>(argc)), result)) {
      Tcl_SetObjResult(interp_,
                       Tcl_ObjPrintf("\"%s\" is not a member of this object", member.name));
      return TCL_ERROR;
    }
  } catch (const std::exception& error) {
    Tcl_SetObjResult(interp_, Tcl_ObjPrintf("%s: %s", member.name, error.what()));
    return TCL_ERROR;
  }
  return SetResult(member, result);
}

int CAutoTclBinding::SetResult(const DispatchMember& member, DispatchResult& result) {
  Tcl_ResetResult(interp_);
  if (member.result == DispatchType::kObject) {
    if (!result.object) return TCL_OK;
    const std::string className = result.object->GetAutoClassName();
    const std::string handle = Adopt(std::move(result.object));
    if (handle.empty()) {
      Tcl_SetObjResult(interp_, Tcl_ObjPrintf("%s: an object of class %s has no members for "
                                              "scripts",
                                              member.name, className.c_str()));
      return TCL_ERROR;
    }
    Tcl_SetObjResult(interp_, Tcl_NewStringObj(handle.c_str(), -1));
    return TCL_OK;
  }
  const Variant& v = result.value;
  std::wstring text;
  switch (v.type) {
    case VariantType::kI2:
    case VariantType::kI4: Tcl_SetObjResult(interp_, Tcl_NewIntObj(v.integer)); break;
    case VariantType::kBool: Tcl_SetObjResult(interp_, Tcl_NewBooleanObj(v.integer)); break;
    case VariantType::kR4:
    case VariantType::kR8: Tcl_SetObjResult(interp_, Tcl_NewDoubleObj(v.real)); break;
    case VariantType::kBstr:
    case VariantType::kBstrByRef: {
      GetVariantString(v, text);
      const std::string utf8 = mvshell::Narrow(text);
      Tcl_SetObjResult(interp_, Tcl_NewStringObj(utf8.data(), static_cast<int>(utf8.size())));
      break;
    }
    case VariantType::kDispatch: {
      const std::string handle = HandleOf(v.object);
      Tcl_SetObjResult(interp_, Tcl_NewStringObj(handle.c_str(), -1));
      break;
    }
    case VariantType::kEmpty: break;
  }
  return TCL_OK;
}

int CAutoTclBinding::ReleaseCmd(void* data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  auto* self = static_cast<CAutoTclBinding*>(data);
  if (objc != 2) return TclUsage(interp, Tcl_GetString(objv[0]), " <object>");
  void* object = nullptr;
  const TclContext* context = nullptr;
  if (TclGetObject(interp, Tcl_GetString(objv[1]), &object, nullptr, &context) != TCL_OK)
    return TCL_ERROR;
  if (context != &self->table_->context) {
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("\"%s\" is not an object of %s", Tcl_GetString(objv[1]),
                                           kContextName));
    return TCL_ERROR;
  }
  // The application object lives on; everything else made for the script goes now.
  self->Forget(static_cast<const CAutoObject*>(object));
  Tcl_ResetResult(interp);
  return TCL_OK;
}

const DispatchClass* FindDispatchClass(DispatchClasses classes, std::string_view name) {
  for (const DispatchClass* cls : classes) {
    if (cls && name == cls->name) return cls;
  }
  return nullptr;
}

const DispatchMember* FindDispatchMember(const DispatchClass& cls, std::string_view name) {
  const std::string wanted(name);
  for (const DispatchMember& member : cls.members) {
    if (strcasecmp(member.name, wanted.c_str()) == 0) return &member;
  }
  return nullptr;
}

const char* DispatchTypeName(DispatchType type) {
  switch (type) {
    case DispatchType::kI2: return "I2";
    case DispatchType::kI4: return "I4";
    case DispatchType::kR4: return "R4";
    case DispatchType::kBool: return "BOOL";
    case DispatchType::kBstr: return "BSTR";
    case DispatchType::kDispatch: return "DISPATCH";
    case DispatchType::kVariant: return "VARIANT";
    case DispatchType::kObject: return "object";
    case DispatchType::kNothing: return "nothing";
  }
  return "";
}

}  // namespace mvauto
