#pragma once
// Object templates by resource path, and creating objects from them.
//
//   TemplatePtr gun = Resources::LoadTemplate("WeaponModel/AK47");
//   GameObject* g = Resources::Instantiate(gun, hand, Vec3(0), Quat(1, 0, 0, 0));
//
// A template is <content>/templates/<path>.json (see ObjectTree.h for the
// format). Loading checks the whole file: a JSON error, an unknown component
// type, an unknown field, a wrong field type or a reference to a missing
// object refuses the file with one log line per problem naming the file, the
// object path and the field; the result is then null and nothing is created.
// Loaded templates are cached; a reload replaces the cached one while objects
// and pointers made from the old one stay valid.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/ObjectTree.h"

namespace eng {

class Template {
 public:
  const std::string& path() const { return path_; }  // "WeaponModel/AK47"
  const std::string& file() const { return file_; }  // absolute file
  const std::string& name() const;                   // the root object's name
  const ObjectTree& tree() const { return tree_; }

 private:
  friend class Resources;
  std::string path_;
  std::string file_;
  ObjectTree tree_;
};

class Resources {
 public:
  // The template at a resource path, loaded once. Null when missing or
  // refused (logged); `errors`, when given, receives the problems.
  static TemplatePtr LoadTemplate(std::string_view path, std::vector<std::string>* errors = nullptr);
  // Reads the file again. On success the cache holds the new version and
  // forgets the templates that include it (they are read again when next
  // asked for); on failure the previous version stays and is returned.
  static TemplatePtr Reload(std::string_view path);
  static void ClearCache();
  // Every template in a folder ("WeaponInGame/USP"), in natural name order;
  // refused ones are left out (and logged).
  static std::vector<TemplatePtr> LoadAllTemplates(std::string_view folder, bool recursive = false);

  // Creates the template's objects under `parent` (nullptr: a root of the
  // active scene) in the parent's world, or the current one. Without a
  // position and rotation the template's own local values are kept; with
  // them the root is placed there in world space. Awake and OnEnable run
  // after every field and reference is set. Null (logged) when it can't.
  static GameObject* Instantiate(const TemplatePtr& t, GameObject* parent = nullptr,
                                 std::optional<Vec3> position = std::nullopt,
                                 std::optional<Quat> rotation = std::nullopt);
  static GameObject* Instantiate(std::string_view path, GameObject* parent = nullptr,
                                 std::optional<Vec3> position = std::nullopt,
                                 std::optional<Quat> rotation = std::nullopt);
  static GameObject* Instantiate(World& world, const TemplatePtr& t, GameObject* parent = nullptr,
                                 std::optional<Vec3> position = std::nullopt,
                                 std::optional<Quat> rotation = std::nullopt);

  // Options for reading content JSON (comments allowed).
  static JsonParseOptions ContentJsonOptions();

 private:
  static TemplatePtr LoadInternal(std::string_view path, std::vector<std::string>& errors, bool useCache);
};

}  // namespace eng
