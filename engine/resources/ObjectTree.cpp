/*
 * Compiles JSON scenes and templates into a flat ObjectTree and builds live game objects from such
 * a tree. CompileNode appends nodes, parents ahead of their children, copies nested templates in
 * through InlineTemplate and applies overrides on top. Object references are only noted in
 * pending_ while nodes are still being added; ResolveReferences turns their paths into node
 * indices at the end. Problems are collected in errors_ so that one run can report many.
 * BuildObjectTree relies on the parent-first order and links references in a second pass.
 */
#include "engine/resources/ObjectTree.h"

#include <algorithm>
#include <initializer_list>

#include "engine/core/World.h"
#include "engine/resources/Resources.h"

namespace eng {

namespace {

constexpr size_t kMaxErrors = 50;

bool OneOf(std::string_view key, std::initializer_list<std::string_view> keys) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

std::string ObjectWhere(const std::string& path) { return "object " + Quoted(path); }

// Checks the shape of a reference path; "" is fine (none).
bool ValidReferencePath(const std::string& p, bool allowRoot, std::string& why) {
  if (p.empty()) return true;
  if (p == ".") {
    if (allowRoot) return true;
    why = "\".\" names a template's root; scene paths start with a root object's name";
    return false;
  }
  // FindPath would read a leading, trailing or doubled slash as an empty object name.
  if (p.front() == '/' || p.back() == '/' || p.find("//") != std::string::npos) {
    why = "a path is names separated by single '/'";
    return false;
  }
  return true;
}

}  // namespace

ObjectTreeCompiler::ObjectTreeCompiler(const ComponentRegistry& registry, std::string fileLabel, NestedLoader loader)
    : registry_(registry), file_(std::move(fileLabel)), loader_(std::move(loader)) {}

void ObjectTreeCompiler::Error(const std::string& where, const std::string& what) {
  // After 50 problems one closing note is added and the rest are dropped, so the list stops at 51
  // entries. Compiling goes on regardless, and a full list still counts as failure.
  if (errors_.size() < kMaxErrors)
    errors_.push_back(file_ + ": " + (where.empty() ? "" : where + ": ") + what);
  else if (errors_.size() == kMaxErrors)
    errors_.push_back(file_ + ": more problems not listed");
}

// A template has one root, compiled with parent -1. The references wait until that root and
// everything below it exist, and are skipped if there is no root to search from.
bool ObjectTreeCompiler::CompileTemplate(const Json& root, const std::string& defaultName, ObjectTree& out) {
  out_ = &out;
  sceneScope_ = false;
  if (!root.isObject()) {
    Error("", field::Expected("an object at the top", root));
    return false;
  }
  // defaultName is used when the root has no name of its own and is not an instance of another
  // template.
  templateRoot_ = CompileNode(root, -1, "", defaultName);
  if (templateRoot_ >= 0) ResolveReferences();
  out_ = nullptr;
  return errors_.empty() && templateRoot_ >= 0;
}

bool ObjectTreeCompiler::CompileScene(const Json& doc, ObjectTree& out,
                                      const std::function<void(size_t, size_t)>& progress) {
  out_ = &out;
  sceneScope_ = true;
  if (!doc.isObject()) {
    Error("", field::Expected("an object at the top", doc));
    return false;
  }
  for (auto& [key, value] : doc.members())
    if (!OneOf(key, {"name", "objects", "settings"}))
      Error("", "unknown key " + Quoted(key) + " (keys: name, objects, settings)");
  // Only the shape of the settings is checked here; their content does not enter the tree.
  if (const Json* s = doc.Find("settings"); s && !s->isObject())
    Error("", "settings: " + field::Expected("an object", *s));
  // A missing "objects" key reads as null with size 0, which makes a valid empty scene.
  const Json& objects = doc["objects"];
  if (!objects.isArray() && !objects.isNull()) Error("", "objects: " + field::Expected("an array", objects));
  size_t total = objects.size();
  for (size_t i = 0; i < total; ++i) {
    // The returned index is not needed: a node that could not be made has already left an entry in
    // errors_, and the loop goes on to report problems in the other objects.
    CompileNode(objects[i], -1, "", "GameObject");
    if (progress) progress(i + 1, total);
  }
  // Runs after the last root object, so a reference may point to an object that comes later in the
  // document.
  ResolveReferences();
  out_ = nullptr;
  return errors_.empty();
}

// Compiles one object and everything below it, and returns its node index or -1 if no node was
// made. Nodes are passed around by index because the list keeps growing during the recursion. A
// new node is added before its children are visited, which gives the parent-first order
// BuildObjectTree needs.
int ObjectTreeCompiler::CompileNode(const Json& j, int parent, const std::string& parentPath,
                                    const std::string& defaultName) {
  ObjectTree& t = *out_;
  if (!j.isObject()) {
    Error(parentPath.empty() ? "" : ObjectWhere(parentPath), "child: " + field::Expected("an object", j));
    return -1;
  }
  const Json* tpl = j.Find("template");
  std::string name = defaultName;
  bool named = false;
  if (const Json* n = j.Find("name")) {
    if (n->isString()) {
      name = *n->stringPtr();
      named = true;
    } else {
      Error(ObjectWhere(parentPath.empty() ? defaultName : parentPath + "/" + defaultName),
            "name: " + field::Expected("string", *n));
    }
  }

  int idx = -1;
  if (tpl) {
    // Until the template is read, an unnamed instance goes by the template's file name.
    if (!named && tpl->isString()) {
      // For "props/Crate" this gives "Crate"; a path without a slash is used whole.
      const std::string& p = *tpl->stringPtr();
      name = p.substr(p.rfind('/') == std::string::npos ? 0 : p.rfind('/') + 1);
    }
    std::string where = ObjectWhere(parentPath.empty() ? name : parentPath + "/" + name);
    if (!tpl->isString()) {
      Error(where, "template: " + field::Expected("a template path", *tpl));
      return -1;
    }
    std::vector<std::string> nestedErrors;
    TemplatePtr nested = loader_ ? loader_(*tpl->stringPtr(), nestedErrors) : nullptr;
    // The nested template's own problems are kept apart from errors_, which decides whether this
    // compile succeeds. Only when no template comes back is an entry added to errors_, quoting the
    // first nested problem as a hint.
    nestedErrors_.insert(nestedErrors_.end(), nestedErrors.begin(), nestedErrors.end());
    if (!nested) {
      Error(where, "template " + Quoted(*tpl->stringPtr()) + " can't be used" +
                       (nestedErrors.empty() ? "" : " (" + nestedErrors.front() + ")"));
      return -1;
    }
    idx = InlineTemplate(nested->tree(), parent);
    // Once the template is in, an unnamed instance takes the name of the template's root instead
    // of the file name.
    if (!named) name = t.nodes[static_cast<size_t>(idx)].name;
  } else {
    idx = static_cast<int>(t.nodes.size());
    t.nodes.emplace_back();
    t.nodes.back().parent = parent;
    if (parent >= 0)
      t.nodes[static_cast<size_t>(parent)].children.push_back(idx);
    else
      t.roots.push_back(idx);
  }
  // Set before the children are compiled, because the path built from it goes into their error
  // messages.
  t.nodes[static_cast<size_t>(idx)].name = name;
  std::string path = parentPath.empty() ? name : parentPath + "/" + name;
  std::string where = ObjectWhere(path);

  // "overrides" is accepted only next to "template". An unknown key is reported but does not stop
  // the rest of the object from being compiled.
  for (auto& [key, value] : j.members()) {
    bool known = OneOf(key, {"name", "tag", "layer", "active", "transform", "components", "children"}) ||
                 (tpl && OneOf(key, {"template", "overrides"}));
    if (!known)
      Error(where, "unknown key " + Quoted(key) +
                       (key == "overrides" ? " (overrides belong to a \"template\" instance)"
                                           : " (keys: name, tag, layer, active, transform, components, children" +
                                                 std::string(tpl ? ", template, overrides)" : ", template)")));
  }
  // For an instance, these keys replace what the template's root had; keys that are absent leave
  // the template's values.
  ReadObjectProperties(j, idx, where, false);

  if (const Json* comps = j.Find("components")) {
    if (!comps->isArray()) Error(where, "components: " + field::Expected("an array", *comps));
    // On an instance these components are added after the ones the template brought along.
    for (size_t i = 0; i < comps->size(); ++i) CompileComponent((*comps)[i], idx, path, i);
  }
  if (const Json* children = j.Find("children")) {
    if (!children->isArray()) Error(where, "children: " + field::Expected("an array", *children));
    for (size_t i = 0; i < children->size(); ++i) CompileNode((*children)[i], idx, path, "GameObject");
  }
  // Overrides come last, so they can also reach components and children the instance has just
  // added, and they win over the instance's own tag, layer, active and transform.
  if (tpl) {
    if (const Json* ov = j.Find("overrides")) {
      if (!ov->isObject()) Error(where, "overrides: " + field::Expected("an object of paths", *ov));
      for (auto& [target, changes] : ov->members()) {
        std::string ovWhere = where + ", override " + Quoted(target);
        std::string why;
        int node = -1;
        // ValidReferencePath accepts an empty path as "no reference", which makes no sense as an
        // override target, so it is refused separately. In that case why is still empty and picks
        // the message.
        if (!ValidReferencePath(target, true, why) || target.empty()) {
          Error(ovWhere, why.empty() ? "empty path (use \".\" for the instance itself)" : why);
          continue;
        }
        // The path starts below the instance: "Body/Head" looks for Body among its children. Names
        // are matched as they are now, so after an override renames Body to Torso, later entries
        // must say "Torso/Head".
        node = target == "." ? idx : FindPath(idx, target);
        if (node < 0) {
          Error(ovWhere, "no such object in the instance");
          continue;
        }
        ApplyOverride(changes, node, ovWhere);
      }
    }
  }
  return idx;
}

// Writes only the properties present in j and leaves the others as they are, which lets one method
// serve new nodes, instances and overrides. allowName is true just for overrides; CompileNode has
// settled the name by itself.
void ObjectTreeCompiler::ReadObjectProperties(const Json& j, int node, const std::string& where, bool allowName) {
  ObjectTree::Node& n = out_->nodes[static_cast<size_t>(node)];
  std::string err;
  if (allowName)
    if (const Json* v = j.Find("name")) {
      if (v->isString())
        n.name = *v->stringPtr();
      else
        Error(where, "name: " + field::Expected("string", *v));
    }
  if (const Json* v = j.Find("tag")) {
    if (v->isString())
      n.tag = *v->stringPtr();
    else
      Error(where, "tag: " + field::Expected("string", *v));
  }
  if (const Json* v = j.Find("layer")) {
    // Decoded into a local first, so a bad or out-of-range layer such as 32 never reaches the
    // node.
    int layer = 0;
    if (!field::Decode(*v, layer, registry_, err))
      Error(where, "layer: " + err);
    else if (layer < 0 || layer > 31)
      Error(where, "layer: " + field::Expected("a layer from 0 to 31", *v));
    else
      n.layer = layer;
  }
  if (const Json* v = j.Find("active")) {
    if (v->isBool())
      n.active = v->asBool();
    else
      Error(where, "active: " + field::Expected("bool", *v));
  }
  if (const Json* v = j.Find("transform")) ReadTransform(*v, node, where);
}

void ObjectTreeCompiler::ReadTransform(const Json& j, int node, const std::string& where) {
  ObjectTree::Node& n = out_->nodes[static_cast<size_t>(node)];
  if (!j.isObject()) {
    Error(where, "transform: " + field::Expected("an object", j));
    return;
  }
  std::string err;
  for (auto& [key, value] : j.members()) {
    if (key == "position") {
      if (!field::Decode(value, n.position, registry_, err)) Error(where, "transform.position: " + err);
    } else if (key == "rotation") {
      if (!field::Decode(value, n.rotation, registry_, err)) Error(where, "transform.rotation: " + err);
    } else if (key == "scale") {
      // A bare number is decoded as one float and passed to Vec3(s), so "scale": 2 is allowed.
      // Anything else has to decode as a Vec3.
      float s = 1;
      if (value.isNumber() && field::Decode(value, s, registry_, err))
        n.scale = Vec3(s);
      else if (!field::Decode(value, n.scale, registry_, err))
        Error(where, "transform.scale: " + field::Expected("Vec3 [x, y, z] or a number", value));
    } else {
      Error(where, "transform: unknown key " + Quoted(key) + " (keys: position, rotation, scale)");
    }
  }
}

void ObjectTreeCompiler::CompileComponent(const Json& j, int node, const std::string& objectPath, size_t index) {
  // Until the type is known, the component can only be named by its position; CompileFields then
  // gets a label with the type name.
  std::string where = ObjectWhere(objectPath) + ", component " + std::to_string(index);
  if (!j.isObject()) {
    Error(where, field::Expected("an object with a \"type\"", j));
    return;
  }
  const Json& type = j["type"];
  if (!type.isString()) {
    Error(where, type.isNull() ? "missing \"type\"" : "type: " + field::Expected("a component type name", type));
    return;
  }
  const std::string& typeName = *type.stringPtr();
  auto ct = registry_.Find(typeName);
  if (!ct) {
    std::string hint = typeName == "Transform" ? " (an object's transform is set with the \"transform\" key)" : "";
    Error(ObjectWhere(objectPath), "unknown component type " + Quoted(typeName) + hint);
    return;
  }
  auto& comps = out_->nodes[static_cast<size_t>(node)].components;
  // Added before its fields are read, because a pending reference has to name its component by
  // index. An unknown type returns earlier and so takes up no slot. The plan shares ownership of
  // the type.
  comps.push_back({ct, true, {}, {}});
  int compIndex = static_cast<int>(comps.size()) - 1;
  CompileFields(j, node, compIndex, ObjectWhere(objectPath) + ", component " + typeName, true);
}

// Turns the keys of one component into steps for BuildObjectTree: plain values become ready-made
// assign functions, references become pending_ entries. Called for an override, it appends to the
// plan the template filled, so the override's assignments run after the template's.
void ObjectTreeCompiler::CompileFields(const Json& j, int node, int component, const std::string& where,
                                       bool skipType) {
  auto& plan = out_->nodes[static_cast<size_t>(node)].components[static_cast<size_t>(component)];
  const ComponentType& type = *plan.type;
  for (auto& [key, value] : j.members()) {
    // Only a component entry has a "type" key of its own. In an override the key is looked up like
    // other field names.
    if (skipType && key == "type") continue;
    std::string fieldWhere = where + ", field " + Quoted(key);
    if (key == "enabled") {
      if (value.isBool())
        plan.enabled = value.asBool();
      else
        Error(fieldWhere, field::Expected("bool", value));
      continue;
    }
    const FieldInfo* f = type.FindField(key);
    if (!f) {
      Error(fieldWhere, "unknown field (fields of " + type.name() + ": " + type.FieldList() + ")");
      continue;
    }
    if (!f->isReference) {
      FieldInfo::Assign assign;
      std::string err;
      // The value is decoded now, so a bad one is reported at compile time and building only has
      // to run the stored function.
      if (f->decode(value, registry_, assign, err))
        plan.values.push_back(std::move(assign));
      else
        Error(fieldWhere, err);
      continue;
    }
    // A reference: a path, or a list of paths; null means none.
    std::vector<std::string> paths;
    auto readOne = [&](const Json& v, const std::string& at) {
      if (v.isNull()) {
        // null becomes an empty path, which ResolveReferences turns into target -1 and
        // BuildObjectTree into a null pointer.
        paths.emplace_back();
        return true;
      }
      if (!v.isString()) {
        Error(fieldWhere, at + field::Expected("an object path like \"Body/Head\" or null", v));
        return false;
      }
      std::string why;
      // "." means the template's root, so it is refused in a scene, which has no single root.
      if (!ValidReferencePath(*v.stringPtr(), !sceneScope_, why)) {
        Error(fieldWhere, at + Quoted(*v.stringPtr()) + ": " + why);
        return false;
      }
      paths.push_back(*v.stringPtr());
      return true;
    };
    bool ok = true;
    if (f->referenceList) {
      if (!value.isArray()) {
        Error(fieldWhere, field::Expected("an array of object paths", value));
        continue;
      }
      // readOne stands before "&& ok" so that it still runs after a failure and each bad element
      // gets its own message.
      for (size_t i = 0; i < value.size(); ++i) ok = readOne(value[i], "element " + std::to_string(i) + ": ") && ok;
    } else {
      ok = readOne(value, "");
    }
    // One bad element drops the whole list, so the remaining targets can't slip into wrong
    // positions.
    if (ok) pending_.push_back({node, component, f, std::move(paths), fieldWhere});
  }
}

// Changes one node inside an instance. Keys are either object properties, left for
// ReadObjectProperties at the end, or the type names of components the node already has; an
// override can't add components.
void ObjectTreeCompiler::ApplyOverride(const Json& j, int node, const std::string& where) {
  if (!j.isObject()) {
    Error(where, field::Expected("an object of changes", j));
    return;
  }
  for (auto& [key, value] : j.members()) {
    if (OneOf(key, {"name", "tag", "layer", "active", "transform"})) continue;
    auto& comps = out_->nodes[static_cast<size_t>(node)].components;
    // Takes the first component of that type. If the node has two, the second can't be reached
    // from here.
    int found = -1;
    for (size_t i = 0; i < comps.size() && found < 0; ++i)
      if (comps[i].type->name() == key) found = static_cast<int>(i);
    if (found < 0) {
      std::string have;
      for (auto& c : comps) have += (have.empty() ? "" : ", ") + c.type->name();
      Error(where, "no " + Quoted(key) + " component to change (it has: " + (have.empty() ? "none" : have) + ")");
      continue;
    }
    if (!value.isObject()) {
      Error(where + ", component " + key, field::Expected("an object of fields", value));
      continue;
    }
    CompileFields(value, node, found, where + ", component " + key, false);
  }
  ReadObjectProperties(j, node, where, true);
}

// Copies all nodes of a finished template to the end of the tree and returns the index of the
// copied root. Indices inside the copy move by offset: with 10 nodes already present, nested node
// 2 becomes 12 and a child link to 3 becomes 13.
int ObjectTreeCompiler::InlineTemplate(const ObjectTree& nested, int parent) {
  ObjectTree& t = *out_;
  int offset = static_cast<int>(t.nodes.size());
  for (const ObjectTree::Node& src : nested.nodes) {
    ObjectTree::Node n = src;
    // The nested root has no parent and is hung under the given one, which may itself be -1 for a
    // top-level object.
    n.parent = src.parent < 0 ? parent : src.parent + offset;
    for (int& c : n.children) c += offset;
    for (auto& comp : n.components)
      for (auto& ref : comp.references)
        for (int& target : ref.targets)
          if (target >= 0) target += offset;
    t.nodes.push_back(std::move(n));
  }
  // The copied root sits at offset because a template's root is its first node.
  if (parent >= 0)
    t.nodes[static_cast<size_t>(parent)].children.push_back(offset);
  else
    t.roots.push_back(offset);
  // Passes the nested template's file list on to this tree, adding each name once even when
  // several instances share a template.
  for (const std::string& f : nested.files)
    if (std::find(t.files.begin(), t.files.end(), f) == t.files.end()) t.files.push_back(f);
  return offset;
}

// Walks the path one name at a time and returns the last node, or -1 as soon as a name is missing.
// A negative from starts at the scene's roots, otherwise the search starts among the children of
// from.
int ObjectTreeCompiler::FindPath(int from, const std::string& path) const {
  const ObjectTree& t = *out_;
  int current = from;
  size_t start = 0;
  while (start <= path.size()) {
    // For "Body/Head" the first round takes "Body" up to the slash at 4, and the second starts at
    // 5, finds no slash, takes "Head" and ends the loop.
    size_t end = path.find('/', start);
    std::string seg = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::vector<int>& candidates = current < 0 ? t.roots : t.nodes[static_cast<size_t>(current)].children;
    int next = -1;
    for (int c : candidates)
      if (t.nodes[static_cast<size_t>(c)].name == seg) {
        next = c;
        // Among siblings with the same name, the first one wins.
        break;
      }
    if (next < 0) return -1;
    current = next;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return current;
}

// Needs the complete tree: targets may come after the object that refers to them, and their
// component lists must be final before acceptsTarget can judge them. Overrides have been applied
// by now, so paths use the final names.
void ObjectTreeCompiler::ResolveReferences() {
  ObjectTree& t = *out_;
  for (PendingRef& p : pending_) {
    ObjectTree::ReferencePlan plan;
    plan.field = p.field;
    bool ok = true;
    for (const std::string& path : p.paths) {
      if (path.empty()) {
        plan.targets.push_back(-1);
        continue;
      }
      // In a scene the first name is a root object. In a template the path starts below the root
      // and leaves out the root's own name.
      int target = path == "." ? templateRoot_ : FindPath(sceneScope_ ? -1 : templateRoot_, path);
      if (target < 0) {
        Error(p.where,
              Quoted(path) + ": no such object" + std::string(sceneScope_ ? " in the scene" : " in the template"));
        ok = false;
        // Goes on to the next path so that all bad targets of a list are reported, though ok
        // already keeps the plan from being stored.
        continue;
      }
      std::vector<const ComponentType*> types;
      for (auto& c : t.nodes[static_cast<size_t>(target)].components) types.push_back(c.type.get());
      if (!p.field->acceptsTarget(types)) {
        Error(p.where, Quoted(path) + " has no component of the type " + p.field->typeName + " needs");
        ok = false;
        continue;
      }
      plan.targets.push_back(target);
    }
    if (ok)
      t.nodes[static_cast<size_t>(p.node)].components[static_cast<size_t>(p.component)].references.push_back(
          std::move(plan));
  }
  pending_.clear();
}

// Creates one object per node and returns them in node order, so objects[i] comes from
// tree.nodes[i]. Nodes without a parent go under the parent argument. The tree is only read and
// can be built from again.
std::vector<GameObject*> BuildObjectTree(World& world, const ObjectTree& tree, GameObject* parent) {
  std::vector<GameObject*> objects;
  objects.reserve(tree.nodes.size());
  // made[i][k] is the live component for plan k of node i; the second pass uses it to find where a
  // reference belongs.
  std::vector<std::vector<Component*>> made(tree.nodes.size());
  for (size_t i = 0; i < tree.nodes.size(); ++i) {
    const ObjectTree::Node& n = tree.nodes[i];
    // The parent's object is already in the list, because a parent's node always precedes its
    // children's.
    GameObject* p = n.parent >= 0 ? objects[static_cast<size_t>(n.parent)] : parent;
    GameObject* g = world.CreateObject(n.name, p);
    g->tag = n.tag;
    g->layer = n.layer;
    if (!n.active) g->SetActive(false);
    Transform* tr = g->transform();
    tr->localPosition = n.position;
    tr->localRotation = n.rotation;
    tr->localScale = n.scale;
    for (const ObjectTree::ComponentPlan& plan : n.components) {
      std::unique_ptr<Component> c = ComponentRegistry::Create(*plan.type, plan.enabled);
      // Values are set while the component is still on its own, so they are in place when the
      // object receives it. Ownership then passes to AttachComponent, and made keeps only the
      // pointer.
      for (const FieldInfo::Assign& assign : plan.values) assign(*c);
      made[i].push_back(g->AttachComponent(std::move(c)));
    }
    objects.push_back(g);
  }
  std::vector<GameObject*> targets;
  // A second pass, since a reference may point to an object created later than its owner. Code
  // that runs during attachment therefore does not see these references yet.
  for (size_t i = 0; i < tree.nodes.size(); ++i) {
    const auto& comps = tree.nodes[i].components;
    for (size_t k = 0; k < comps.size(); ++k)
      for (const ObjectTree::ReferencePlan& ref : comps[k].references) {
        targets.clear();
        // An empty target stays in the list as a null pointer, so the other elements keep their
        // positions.
        for (int target : ref.targets) targets.push_back(target >= 0 ? objects[static_cast<size_t>(target)] : nullptr);
        ref.field->assignReferences(*made[i][k], targets);
      }
  }
  return objects;
}

}  // namespace eng
