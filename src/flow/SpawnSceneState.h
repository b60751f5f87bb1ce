#pragma once

#include "platform/data/Reflect.h"

namespace game {

/// The content layout recorded with a checkpoint, put back when the scene is restored.
enum class SpawnSceneState {
  NONE = 0,           ///< nothing is switched
  NORMAL_CAVE = 1,    ///< the "SceneState" switch's normal cave layout
  NORMAL_FOREST = 2,  ///< the "SceneState" switch's normal forest layout
  IND_FIRST = 3,      ///< "SceneState" individually to cave; "SceneStateSec" first group off
  IND_SECOND = 4,     ///< "SceneStateSec" individually to forest; "SceneState" first group off
};

}  // namespace game

LIANA_ENUM_NAMES(game::SpawnSceneState, {"NONE", 0}, {"NORMAL_CAVE", 1}, {"NORMAL_FOREST", 2},
                 {"IND_FIRST", 3}, {"IND_SECOND", 4})
