#pragma once

// The keys that switch render and debug settings during play; each press changes its setting
// once, however long the key stays down.
namespace SettingsKeys {

// Once per frame of play; takes at most one press of each key.
void update();

}  // namespace SettingsKeys
