#!/usr/bin/env python3
"""Writes the generated scene documents of content/scenes/.

Scenes are a few thousand objects of data; writing them by hand would be error-prone, so they
are generated from builders and per-scene map data in tools/scenegen/. Edit those, run this,
and commit both the sources and the documents:

    python3 tools/gen_scenes.py                  # every generated scene (and the enemy prefabs)
    python3 tools/gen_scenes.py GamePlayDolphin  # one of them
    python3 tools/gen_scenes.py --check          # fail if a checked-in document is stale

Each scene is built with a fixed random seed, so running it twice writes the same bytes.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from scenegen import cutscenes, doc, endless, enemies, gameplay, menus, notices, robotwalk, settings, spaceship, tutorial  # noqa: E402
from scenegen.maps import harbour, jetcoast, sharkbay, space, subbase  # noqa: E402

# Scene name -> the function that builds its document.
SCENES = {
    "GamePlayDolphin": lambda: gameplay.build(harbour),
    "GamePlayShark": lambda: gameplay.build(sharkbay),
    "GamePlaySubmrine": lambda: gameplay.build(subbase),
    "GamePlayJetSki": lambda: gameplay.build(jetcoast),
    "PlayerSelection": menus.player_selection,
    "LevelSelection": menus.level_selection,
    "GameplaySpaceship": lambda: spaceship.build(space),
    "Endless Mode": endless.build,
    "GamePlayTutorial": tutorial.build,
    "CutSceneUpdate": cutscenes.story_scene,
    "GameplaySpaceshipCutscene": cutscenes.spaceship_scene,
    # A developer scene, not in the player's build list: the on-foot rig's street.
    "RobotWalk": robotwalk.build,
}


def main(args):
    check = "--check" in args
    names = [a for a in args if a != "--check"]
    unknown = [n for n in names if n not in SCENES]
    if unknown:
        sys.exit("unknown scene %s; generated scenes: %s" % (", ".join(unknown), ", ".join(SCENES)))
    stale = []
    for name in names or SCENES:
        document = SCENES[name]()
        if check:
            if not doc.scene_is_current(name, document):
                stale.append(name)
        else:
            doc.write_scene(name, document)
    # The prefabs are generated with the scenes that use them.
    if not names:
        stale += enemies.write_prefabs(check)
        stale += settings.write_prefabs(check)
        stale += notices.write_prefabs(check)
    if stale:
        sys.exit("stale generated scenes (edit tools/scenegen/, then run python3 tools/gen_scenes.py): "
                 + ", ".join(stale))


if __name__ == "__main__":
    main(sys.argv[1:])
