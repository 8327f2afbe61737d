#pragma once
// Makes the characters window and the hub's soldier known to scenes and templates.
namespace eng {
class ComponentRegistry;
}

namespace outbreak {
void RegisterCharacterComponents(eng::ComponentRegistry& registry);
}
