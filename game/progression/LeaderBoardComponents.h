#pragma once
namespace eng {
class ComponentRegistry;
}

namespace outbreak {
// Makes "LeaderBoard" and "LeaderBoardItem" known to templates.
void RegisterLeaderBoardComponents(eng::ComponentRegistry& registry);
}  // namespace outbreak
