#pragma once
// An object hierarchy read from JSON and checked, ready to be created any
// number of times: the compiled form of a template or a scene. Every field
// value is decoded and every reference resolved to a node when the file is
// read, so creating the objects can't fail half-way.
//
// Object JSON (templates and scene objects alike):
//   { "name": "Soldier", "tag": "Player", "layer": 8, "active": true,
//     "transform": { "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1] },
//     "components": [ { "type": "Light", "enabled": true, "intensity": 2 } ],
//     "children": [ { ... } ] }
// or an instance of another template, with changes:
//   { "template": "WeaponModel/AK47", "name": "Gun", "transform": { ... },
//     "components": [ ... ], "children": [ ... ],          (added to its root)
//     "overrides": { ".": { "active": false },             (paths inside the instance)
//                    "Muzzle": { "Light": { "intensity": 4 } } } }
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/resources/ComponentRegistry.h"

namespace eng {

class World;
class Template;
using TemplatePtr = std::shared_ptr<const Template>;

struct ObjectTree {
  struct ReferencePlan {
    const FieldInfo* field = nullptr;
    std::vector<int> targets;  // node indices; -1 for none
  };
  struct ComponentPlan {
    std::shared_ptr<const ComponentType> type;
    bool enabled = true;
    std::vector<FieldInfo::Assign> values;  // applied in order
    std::vector<ReferencePlan> references;  // applied once every object exists
  };
  struct Node {
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
    int parent = -1;  // a parent always comes before its children
    std::vector<int> children;
    std::vector<ComponentPlan> components;
  };
  std::vector<Node> nodes;
  std::vector<int> roots;
  std::vector<std::string> files;  // every file it was read from, its own first
};

// Reads hierarchies; collects every problem as "<file>: <where>: <what>".
class ObjectTreeCompiler {
 public:
  // Loads a nested template; appends its problems to `errors` when refused.
  using NestedLoader = std::function<TemplatePtr(const std::string& path, std::vector<std::string>& errors)>;

  ObjectTreeCompiler(const ComponentRegistry& registry, std::string fileLabel, NestedLoader loader);

  // One root object; `defaultName` when it has no "name".
  bool CompileTemplate(const Json& root, const std::string& defaultName, ObjectTree& out);
  // {"objects": [...], "settings": {...}}; `progress` gets (done, total) per root.
  bool CompileScene(const Json& doc, ObjectTree& out, const std::function<void(size_t, size_t)>& progress = {});

  const std::vector<std::string>& errors() const { return errors_; }
  // Problems of refused nested templates (already logged by their loader).
  const std::vector<std::string>& nestedErrors() const { return nestedErrors_; }

 private:
  struct PendingRef {
    int node;
    int component;
    const FieldInfo* field;
    std::vector<std::string> paths;  // "" for none
    std::string where;
  };
  int CompileNode(const Json& j, int parent, const std::string& parentPath, const std::string& defaultName);
  void ReadObjectProperties(const Json& j, int node, const std::string& where, bool allowName);
  void ReadTransform(const Json& j, int node, const std::string& where);
  void CompileComponent(const Json& j, int node, const std::string& objectPath, size_t index);
  void CompileFields(const Json& j, int node, int component, const std::string& where, bool skipType);
  void ApplyOverride(const Json& j, int node, const std::string& where);
  int InlineTemplate(const ObjectTree& nested, int parent);
  int FindPath(int from, const std::string& path) const;
  void ResolveReferences();
  void Error(const std::string& where, const std::string& what);

  const ComponentRegistry& registry_;
  std::string file_;
  NestedLoader loader_;
  ObjectTree* out_ = nullptr;
  bool sceneScope_ = false;
  int templateRoot_ = -1;
  std::vector<PendingRef> pending_;
  std::vector<std::string> errors_;
  std::vector<std::string> nestedErrors_;
};

// Creates the tree's objects under `parent` (nullptr: as roots of the active
// scene) and returns them by node index. Open a construction scope around it
// so that Awake and OnEnable run after every field is set.
std::vector<GameObject*> BuildObjectTree(World& world, const ObjectTree& tree, GameObject* parent);

}  // namespace eng
