// Resource sets: their dump, the compiled tables written as C++ and read back, and the registry.
#include "winkit/resource.h"

#include <algorithm>
#include <cstdio>

namespace winkit {

namespace {

std::string IdList(const std::vector<uint32_t>& ids) {
  std::string out;
  for (uint32_t id : ids) out += " " + std::to_string(id);
  return out;
}

}  // namespace

std::string DumpControl(const ControlTemplate& c) {
  return std::string(ControlKindName(c.kind)) + " " + std::to_string(c.id) +
         (c.text.empty() ? "" : " " + QuoteText(c.text)) + ControlStateText(c.states) + " at " +
         std::to_string(c.x) + " " + std::to_string(c.y) + " " + std::to_string(c.cx) + " " +
         std::to_string(c.cy);
}

std::string DumpResources(const ResourceSet& set) {
  std::string out = "module " + QuoteText(set.name) + "\n";
  for (const MenuResource& menu : set.menus) {
    out += "menu" + IdList(menu.ids) + "\n";
    std::string body = DumpMenu(menu.menu);
    size_t start = 0;
    while (start < body.size()) {
      size_t end = body.find('\n', start);
      out += "  " + body.substr(start, end - start + 1);
      start = end + 1;
    }
  }
  for (const AcceleratorResource& table : set.accelerators) {
    out += "accelerators" + IdList(table.ids) + "\n";
    for (const Accelerator& key : table.keys)
      out += "  " + key.keys + " " + std::to_string(key.command) + "\n";
  }
  for (const ToolbarResource& bar : set.toolbars) {
    out += "toolbar" + IdList(bar.ids) + ":";
    for (uint32_t button : bar.buttons) out += button ? " " + std::to_string(button) : " /";
    out += "\n";
  }
  for (const DialogTemplate& dlg : set.templates) {
    out += "dialog" + IdList(dlg.ids) + ": " +
           (dlg.caption ? QuoteText(*dlg.caption) : "no caption") + "; " +
           (dlg.childForm ? "child form" : "modal") + "; " + std::to_string(dlg.width) + " x " +
           std::to_string(dlg.height) + "; " + QuoteText(dlg.font) + " " +
           std::to_string(dlg.pointSize) + "\n";
    for (const ControlTemplate& c : dlg.controls) out += "  " + DumpControl(c) + "\n";
  }
  for (const PictureResource& picture : set.pictures) {
    out += std::string(picture.kind == PictureKind::kIcon ? "icon" : "bitmap") +
           IdList(picture.ids) + ": " + std::to_string(picture.width) + " x " +
           std::to_string(picture.height) + ", " + std::to_string(picture.bitsPerPixel) +
           " bits, " + std::to_string(picture.bytes.size()) + " bytes\n";
  }
  return out;
}

namespace {

std::vector<uint32_t> IdsOf(const uint32_t* ids, uint32_t count) {
  return ids ? std::vector<uint32_t>(ids, ids + count) : std::vector<uint32_t>{};
}

std::string TextOf(const char* text) { return text ? text : ""; }

// Reads `count` items from items[*pos]; a popup's children follow it.
std::vector<MenuItem> ExpandItems(const compiled::MenuItem* items, uint32_t total, uint32_t* pos,
                                  uint32_t count) {
  std::vector<MenuItem> out;
  for (uint32_t i = 0; i < count && *pos < total; ++i) {
    const compiled::MenuItem& src = items[(*pos)++];
    MenuItem item;
    item.kind = static_cast<MenuItem::Kind>(std::min<uint8_t>(src.kind, MenuItem::kPopup));
    item.id = src.id;
    item.text = TextOf(src.text);
    item.grayed = src.grayed != 0;
    item.checked = src.checked != 0;
    if (item.kind == MenuItem::kPopup) item.items = ExpandItems(items, total, pos, src.children);
    out.push_back(std::move(item));
  }
  return out;
}

// The C++ literal of a text: every byte outside plain ASCII as a three-digit octal escape.
std::string Literal(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7f && c != '"' && c != '\\' && c != '?') {
      out += c;
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", u);
      out += buf;
    }
  }
  return out + "\"";
}

void FlattenItems(const std::vector<MenuItem>& items, std::string& out) {
  for (const MenuItem& item : items) {
    out += "    {" + std::to_string(static_cast<int>(item.kind)) + ", " +
           std::to_string(item.grayed ? 1 : 0) + ", " + std::to_string(item.checked ? 1 : 0) +
           ", " + std::to_string(item.id) + ", " + Literal(item.text) + ", " +
           std::to_string(item.items.size()) + "},\n";
    FlattenItems(item.items, out);
  }
}

size_t CountItems(const std::vector<MenuItem>& items) {
  size_t n = items.size();
  for (const MenuItem& item : items) n += CountItems(item.items);
  return n;
}

// "static const uint32_t <name>[] = {...};" and the pointer/count pair to refer to it.
std::string IdArray(const std::string& name, const std::vector<uint32_t>& ids, std::string& out) {
  if (ids.empty()) return "nullptr, 0";
  out += "const uint32_t " + name + "[] = {";
  for (size_t i = 0; i < ids.size(); ++i) out += (i ? ", " : "") + std::to_string(ids[i]);
  out += "};\n";
  return name + ", " + std::to_string(ids.size());
}

}  // namespace

ResourceSet Expand(const CompiledResources& module) {
  ResourceSet set;
  set.name = TextOf(module.name);
  for (uint32_t m = 0; m < module.menuCount; ++m) {
    const compiled::Menu& src = module.menus[m];
    MenuResource res;
    res.ids = IdsOf(src.ids, src.idCount);
    uint32_t pos = 0;
    while (pos < src.itemCount) {
      std::vector<MenuItem> top = ExpandItems(src.items, src.itemCount, &pos, 1);
      res.menu.items.push_back(std::move(top.front()));
    }
    set.menus.push_back(std::move(res));
  }
  for (uint32_t a = 0; a < module.acceleratorCount; ++a) {
    const compiled::Accelerators& src = module.accelerators[a];
    AcceleratorResource res;
    res.ids = IdsOf(src.ids, src.idCount);
    for (uint32_t k = 0; k < src.keyCount; ++k)
      res.keys.push_back({TextOf(src.keys[k].keys), src.keys[k].command});
    set.accelerators.push_back(std::move(res));
  }
  for (uint32_t t = 0; t < module.toolbarCount; ++t) {
    const compiled::Toolbar& src = module.toolbars[t];
    set.toolbars.push_back({IdsOf(src.ids, src.idCount), IdsOf(src.buttons, src.buttonCount)});
  }
  for (uint32_t t = 0; t < module.templateCount; ++t) {
    const compiled::Template& src = module.templates[t];
    DialogTemplate dlg;
    dlg.ids = IdsOf(src.ids, src.idCount);
    if (src.caption) dlg.caption = src.caption;
    dlg.childForm = src.childForm != 0;
    dlg.width = src.width;
    dlg.height = src.height;
    dlg.font = TextOf(src.font);
    dlg.pointSize = src.pointSize;
    for (uint32_t c = 0; c < src.controlCount; ++c) {
      const compiled::Control& s = src.controls[c];
      dlg.controls.push_back(
          {static_cast<ControlKind>(std::min<int>(s.kind, kControlKindCount - 1)), s.id,
           TextOf(s.text), s.states, s.x, s.y, s.cx, s.cy});
    }
    set.templates.push_back(std::move(dlg));
  }
  for (uint32_t p = 0; p < module.pictureCount; ++p) {
    const compiled::Picture& src = module.pictures[p];
    PictureResource picture;
    picture.ids = IdsOf(src.ids, src.idCount);
    picture.kind = src.kind == static_cast<uint8_t>(PictureKind::kIcon) ? PictureKind::kIcon
                                                                        : PictureKind::kBitmap;
    picture.width = src.width;
    picture.height = src.height;
    picture.bitsPerPixel = src.bitsPerPixel;
    if (src.bytes) picture.bytes.assign(reinterpret_cast<const char*>(src.bytes), src.size);
    set.pictures.push_back(std::move(picture));
  }
  return set;
}

std::string WriteResourceSource(const ResourceSet& set, std::string_view symbol) {
  const std::string sym(symbol);
  std::string out =
      "// Generated by winkit_rc from the resource notation; do not edit.\n"
      "#include \"winkit/resource.h\"\n\nnamespace {\n\nusing namespace winkit::compiled;\n\n";
  std::string menus;
  for (size_t m = 0; m < set.menus.size(); ++m) {
    const MenuResource& res = set.menus[m];
    std::string n = std::to_string(m);
    std::string ids = IdArray("kMenuIds" + n, res.ids, out);
    out += "const MenuItem kMenuItems" + n + "[] = {\n";
    FlattenItems(res.menu.items, out);
    if (res.menu.items.empty()) out += "    {0, 0, 0, 0, nullptr, 0},\n";
    out += "};\n";
    menus += "    {" + ids + ", kMenuItems" + n + ", " +
             std::to_string(CountItems(res.menu.items)) + "},\n";
  }
  std::string accels;
  for (size_t a = 0; a < set.accelerators.size(); ++a) {
    const AcceleratorResource& res = set.accelerators[a];
    std::string n = std::to_string(a);
    std::string ids = IdArray("kAccelIds" + n, res.ids, out);
    std::string keys = "nullptr, 0";
    if (!res.keys.empty()) {
      out += "const Key kKeys" + n + "[] = {\n";
      for (const Accelerator& key : res.keys)
        out += "    {" + Literal(key.keys) + ", " + std::to_string(key.command) + "},\n";
      out += "};\n";
      keys = "kKeys" + n + ", " + std::to_string(res.keys.size());
    }
    accels += "    {" + ids + ", " + keys + "},\n";
  }
  std::string bars;
  for (size_t b = 0; b < set.toolbars.size(); ++b) {
    const ToolbarResource& res = set.toolbars[b];
    std::string n = std::to_string(b);
    std::string ids = IdArray("kBarIds" + n, res.ids, out);
    std::string buttons = IdArray("kButtons" + n, res.buttons, out);
    bars += "    {" + ids + ", " + buttons + "},\n";
  }
  std::string dialogs;
  for (size_t t = 0; t < set.templates.size(); ++t) {
    const DialogTemplate& dlg = set.templates[t];
    std::string n = std::to_string(t);
    std::string ids = IdArray("kDialogIds" + n, dlg.ids, out);
    std::string controls = "nullptr, 0";
    if (!dlg.controls.empty()) {
      out += "const Control kControls" + n + "[] = {\n";
      for (const ControlTemplate& c : dlg.controls)
        out += "    {" + std::to_string(static_cast<int>(c.kind)) + ", " + std::to_string(c.id) +
               ", " + Literal(c.text) + ", " + std::to_string(c.states) + "u, " +
               std::to_string(c.x) + ", " + std::to_string(c.y) + ", " + std::to_string(c.cx) +
               ", " + std::to_string(c.cy) + "},\n";
      out += "};\n";
      controls = "kControls" + n + ", " + std::to_string(dlg.controls.size());
    }
    dialogs += "    {" + ids + ", " + (dlg.caption ? Literal(*dlg.caption) : "nullptr") + ", " +
               (dlg.childForm ? "1" : "0") + ", " + std::to_string(dlg.width) + ", " +
               std::to_string(dlg.height) + ", " + Literal(dlg.font) + ", " +
               std::to_string(dlg.pointSize) + ", " + controls + "},\n";
  }
  std::string pictures;
  for (size_t p = 0; p < set.pictures.size(); ++p) {
    const PictureResource& picture = set.pictures[p];
    std::string n = std::to_string(p);
    std::string ids = IdArray("kPictureIds" + n, picture.ids, out);
    std::string bytes = "nullptr, 0";
    if (!picture.bytes.empty()) {
      out += "const unsigned char kPictureBytes" + n + "[] = {";
      for (size_t i = 0; i < picture.bytes.size(); ++i) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "0x%02x,", static_cast<unsigned char>(picture.bytes[i]));
        out += (i % 16 ? " " : "\n    ") + std::string(buf);
      }
      out += "\n};\n";
      bytes = "kPictureBytes" + n + ", " + std::to_string(picture.bytes.size());
    }
    pictures += "    {" + ids + ", " + std::to_string(static_cast<int>(picture.kind)) + ", " +
                std::to_string(picture.width) + ", " + std::to_string(picture.height) + ", " +
                std::to_string(picture.bitsPerPixel) + ", " + bytes + "},\n";
  }
  auto table = [&out](const char* type, const char* name, const std::string& rows,
                      size_t count) -> std::string {
    if (!count) return "nullptr, 0";
    out += std::string("const ") + type + " " + name + "[] = {\n" + rows + "};\n";
    return std::string(name) + ", " + std::to_string(count);
  };
  std::string menuRef = table("Menu", "kMenus", menus, set.menus.size());
  std::string accelRef = table("Accelerators", "kAccelerators", accels, set.accelerators.size());
  std::string barRef = table("Toolbar", "kToolbars", bars, set.toolbars.size());
  std::string dialogRef = table("Template", "kTemplates", dialogs, set.templates.size());
  std::string pictureRef = table("Picture", "kPictures", pictures, set.pictures.size());
  out += "\n}  // namespace\n\nextern const winkit::CompiledResources " + sym + ";\n";
  out += "const winkit::CompiledResources " + sym + " = {" + Literal(set.name) + ", " + menuRef +
         ", " + accelRef + ", " + barRef + ", " + dialogRef + ", " + pictureRef + "};\n";
  out += "\nnamespace {\nconst winkit::ResourceRegistration kRegistration(" + sym + ");\n}\n";
  return out;
}

ResourceRegistry& ResourceRegistry::Process() {
  static ResourceRegistry registry;
  return registry;
}

void ResourceRegistry::Add(const CompiledResources& module) {
  ResourceSet set = Expand(module);
  std::lock_guard lock(mutex_);
  modules_.push_back({&module, std::move(set)});
}

void ResourceRegistry::Remove(const CompiledResources& module) {
  std::lock_guard lock(mutex_);
  modules_.erase(std::remove_if(modules_.begin(), modules_.end(),
                                [&](const Entry& e) { return e.module == &module; }),
                 modules_.end());
}

bool ResourceRegistry::Empty() const {
  std::lock_guard lock(mutex_);
  return modules_.empty();
}

template <typename T, typename List>
std::optional<T> ResourceRegistry::Find(uint32_t id, List ResourceSet::*list) const {
  std::lock_guard lock(mutex_);
  for (const Entry& entry : modules_)
    for (const auto& res : entry.set.*list)
      if (std::find(res.ids.begin(), res.ids.end(), id) != res.ids.end()) {
        if constexpr (std::is_same_v<T, Menu>)
          return res.menu;
        else if constexpr (std::is_same_v<T, std::vector<Accelerator>>)
          return res.keys;
        else if constexpr (std::is_same_v<T, std::vector<uint32_t>>)
          return res.buttons;
        else
          return res;
      }
  return std::nullopt;
}

std::optional<Menu> ResourceRegistry::FindMenu(uint32_t id) const {
  return Find<Menu>(id, &ResourceSet::menus);
}

std::optional<std::vector<Accelerator>> ResourceRegistry::FindAccelerators(uint32_t id) const {
  return Find<std::vector<Accelerator>>(id, &ResourceSet::accelerators);
}

std::optional<std::vector<uint32_t>> ResourceRegistry::FindToolbar(uint32_t id) const {
  return Find<std::vector<uint32_t>>(id, &ResourceSet::toolbars);
}

std::optional<DialogTemplate> ResourceRegistry::FindTemplate(uint32_t id) const {
  return Find<DialogTemplate>(id, &ResourceSet::templates);
}

std::optional<PictureResource> ResourceRegistry::FindPicture(PictureKind kind, uint32_t id) const {
  std::lock_guard lock(mutex_);
  for (const Entry& entry : modules_)
    for (const PictureResource& picture : entry.set.pictures)
      if (picture.kind == kind &&
          std::find(picture.ids.begin(), picture.ids.end(), id) != picture.ids.end())
        return picture;
  return std::nullopt;
}

std::string ResourceRegistry::Dump() const {
  std::lock_guard lock(mutex_);
  std::string out;
  for (const Entry& entry : modules_) out += DumpResources(entry.set);
  return out;
}

ResourceRegistration::ResourceRegistration(const CompiledResources& module) : module_(module) {
  ResourceRegistry::Process().Add(module_);
}

ResourceRegistration::~ResourceRegistration() { ResourceRegistry::Process().Remove(module_); }

}  // namespace winkit
