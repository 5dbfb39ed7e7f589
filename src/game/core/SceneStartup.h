#pragma once

namespace game {

// Run on the first frame of every scene that may be the first of the app run (splash, menus,
// level and endless scenes): loads the saved progress once per run, whichever scene comes first.
void RunSceneStartupStep();

} // namespace game
