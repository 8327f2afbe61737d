#pragma once
// Registers the start-up components (LoadingOnces, Splash, LoadingGame) for templates and scenes.
namespace eng {
class ComponentRegistry;
}

namespace outbreak {
void RegisterStartupComponents(eng::ComponentRegistry& r);
}
