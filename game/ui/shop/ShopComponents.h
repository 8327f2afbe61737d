#pragma once
// Makes the shop's components known to scenes and templates.
namespace eng {
class ComponentRegistry;
}

namespace outbreak {
void RegisterShopComponents(eng::ComponentRegistry& registry);
}
