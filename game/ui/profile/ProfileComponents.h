#pragma once
namespace eng {
class ComponentRegistry;
}

namespace outbreak {
// Makes "SelfProfile", "ChangeHeadPlane" and "HeadIconItem" known to templates.
void RegisterProfileComponents(eng::ComponentRegistry& registry);
}  // namespace outbreak
