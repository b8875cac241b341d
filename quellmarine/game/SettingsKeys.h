#pragma once

// The keys that switch render and debug settings during play; each press changes its setting
// once, however long the key stays down.
namespace SettingsKeys {

// Once per frame of play; reads the keys of the last event poll.
void update();

}  // namespace SettingsKeys
