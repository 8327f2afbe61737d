// Physics components built from a template: fields by name, the joint's body
// reference, and a rig that works once built.
#include "PhysicsFixture.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/ObjectTree.h"

using namespace physics_test;

namespace {

class PhysicsTemplate : public PhysicsTest {};

TEST_F(PhysicsTemplate, HangingLampRigBuildsAndHolds) {
  ComponentRegistry registry;
  // The compiler looks up component types and their fields in this registry, so it has to be
  // filled before a template is compiled.
  RegisterPhysicsComponents(registry);
  auto doc = Json::Parse(R"({
    "name": "Rig",
    "transform": {"position": [0, 5, 0]},
    "children": [
      {"name": "Hook", "components": [
        {"type": "SphereCollider", "radius": 0.1},
        {"type": "Rigidbody", "isKinematic": true}
      ]},
      {"name": "Lamp", "transform": {"position": [0, -1, 0]}, "components": [
        {"type": "CapsuleCollider", "radius": 0.2, "height": 0.8, "direction": 1, "friction": 0.3},
        {"type": "Rigidbody", "mass": 2, "angularDrag": 0.5, "collisionDetectionMode": "Continuous"},
        {"type": "CharacterJoint", "connectedBody": "Hook", "anchor": [0, 1, 0], "axis": [0, -1, 0],
         "swing1Limit": 30, "lowTwistLimit": -10, "highTwistLimit": 10}
      ]},
      {"name": "Door", "transform": {"position": [3, 0, 0]}, "components": [
        {"type": "BoxCollider", "size": [1, 2, 0.1], "center": [0.5, 0, 0]},
        {"type": "Rigidbody", "useGravity": false},
        {"type": "HingeJoint", "useLimits": true, "limits": [-45, 90], "axis": [0, 1, 0]}
      ]},
      {"name": "Zone", "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]}
      ]},
      {"name": "Ramp", "transform": {"position": [0, -6, 0]}, "components": [
        {"type": "MeshCollider", "vertices": [[-5, 0, -5], [-5, 0, 5], [5, 0, 5], [5, 0, -5]],
         "triangles": [0, 1, 2, 0, 2, 3]}
      ]}
    ]
  })");
  ASSERT_TRUE(doc);
  // The callback fetches other templates by name. This rig uses none, so an empty pointer will do.
  ObjectTreeCompiler compiler(registry, "rig.json",
                              [](const std::string&, std::vector<std::string>&) { return TemplatePtr(); });
  ObjectTree tree;
  ASSERT_TRUE(compiler.CompileTemplate(*doc, "Rig", tree)) << (compiler.errors().empty() ? "" : compiler.errors()[0]);
  // The whole tree is built inside this bracket, and the components are looked at only after it is
  // closed. That matters for references by name such as the joint's "Hook".
  w.BeginConstruction();
  std::vector<GameObject*> objs = BuildObjectTree(w, tree, nullptr);
  w.EndConstruction();
  ASSERT_FALSE(objs.empty());
  // The first object returned is the rig's root, and the others are found from it by name.
  Transform* root = objs[0]->transform();
  GameObject* hook = root->Find("Hook")->gameObject();
  GameObject* lamp = root->Find("Lamp")->gameObject();
  GameObject* door = root->Find("Door")->gameObject();

  auto* joint = lamp->GetComponent<CharacterJoint>();
  ASSERT_NE(joint, nullptr);
  // The template gives only an object name, and the field ends up holding the Rigidbody on that
  // object.
  EXPECT_EQ(joint->connectedBody.get(), hook->GetComponent<Rigidbody>());
  // A plain number in the template fills the limit inside this struct.
  EXPECT_EQ(joint->swing1Limit.limit, 30.f);
  EXPECT_EQ(lamp->GetComponent<Rigidbody>()->collisionDetectionMode, CollisionDetectionMode::Continuous);
  EXPECT_EQ(lamp->GetComponent<CapsuleCollider>()->friction, 0.3f);
  auto* hinge = door->GetComponent<HingeJoint>();
  // The pair [-45, 90] is read as min and then max.
  EXPECT_EQ(hinge->limits.min, -45.f);
  EXPECT_EQ(hinge->limits.max, 90.f);
  EXPECT_TRUE(root->Find("Zone")->gameObject()->GetComponent<BoxCollider>()->isTrigger);

  Steps(50);
  // The lamp's character joint and the door's hinge. The hinge names no connected body and still
  // counts.
  EXPECT_EQ(physics->jointCount(), 2);
  // The lamp hangs a metre under the hook instead of falling onto the ramp.
  EXPECT_NEAR(glm::length(lamp->transform()->position() - Vec3(0, 4, 0)), 0.f, 0.02f);
  RaycastHit hit;
  // The ramp lies at 5 - 6 = -1, so the ray goes down 1 m from y = 0. It starts below the zone,
  // which spans y = 3 to 7, and x = z = 2 is inside the ramp's 5 m reach.
  ASSERT_TRUE(
      Physics::Raycast(Vec3(2, 0, 2), Vec3(0, -1, 0), hit, 10.f, Physics::AllLayers, QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.gameObject->name, "Ramp");
  EXPECT_NEAR(hit.point.y, -1.f, 1e-4f);
}

TEST_F(PhysicsTemplate, BadFieldValuesAreRefusedByName) {
  ComponentRegistry registry;
  RegisterPhysicsComponents(registry);
  // Two bad fields in one component: a word that is no valid mode and a text where a number
  // belongs. The compiler has to go on after the first to report the second.
  auto doc = Json::Parse(R"({"name": "Crate", "components": [
    {"type": "Rigidbody", "collisionDetectionMode": "Sometimes", "mass": "heavy"}
  ]})");
  ASSERT_TRUE(doc);
  ObjectTreeCompiler compiler(registry, "crate.json",
                              [](const std::string&, std::vector<std::string>&) { return TemplatePtr(); });
  ObjectTree tree;
  // The result is not checked, since what this test is about is the list of errors.
  compiler.CompileTemplate(*doc, "Crate", tree);
  std::string all;
  // Joined into one text, so the test depends neither on the order of the messages nor on their
  // wording, only on each field's name being there.
  for (auto& e : compiler.errors()) all += e + "\n";
  EXPECT_NE(all.find("collisionDetectionMode"), std::string::npos) << all;
  EXPECT_NE(all.find("mass"), std::string::npos) << all;
}

}  // namespace
