/*
 * Declares the one call that registers the bot component types.
 */
#pragma once
namespace eng {
class ComponentRegistry;
}
namespace outbreak {
void RegisterBotComponents(eng::ComponentRegistry& r);
}
