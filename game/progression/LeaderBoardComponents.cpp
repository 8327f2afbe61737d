/*
 * Registers the window type with the fields RegisterWindowFields adds and the row type with none,
 * since a row finds its parts by name.
 */
#include "game/progression/LeaderBoardComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "game/progression/LeaderBoard.h"
#include "game/progression/LeaderBoardItem.h"
#include "game/ui/UiFramework.h"

namespace outbreak {

void RegisterLeaderBoardComponents(eng::ComponentRegistry& registry) {
  auto board = registry.Register<LeaderBoard>("LeaderBoard");
  RegisterWindowFields(board);
  registry.Register<LeaderBoardItem>("LeaderBoardItem");
}

}  // namespace outbreak
