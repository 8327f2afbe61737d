#pragma once
// Registers AudioSource, AudioListener and Animator with a component registry,
// so templates and scenes can hold them:
//
//   {"type": "AudioSource", "clip": "Sounds/Shot_Rifle", "spatialBlend": 1, "playOnAwake": false}
//   {"type": "AudioListener"}
//   {"type": "Animator", "heldItem": "Gun"}                 // the ready-made weapon controller
//   {"type": "Animator", "controller": "anim/Zombie.json"}  // a file below the content root
//
// "clip" is a path of the audio library ("Music/Map1", "Sounds/Explosion");
// "rolloffMode" is "Logarithmic" or "Linear".
namespace eng {

class ComponentRegistry;

void RegisterAudioAnimComponents(ComponentRegistry& registry);

}  // namespace eng
