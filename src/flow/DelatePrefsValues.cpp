/*
 * Clears the whole settings store as its object is created, but only when the scene data sets
 * delatePrefs.
 */
#include "flow/DelatePrefsValues.h"

#include "platform/core/Scene.h"
#include "platform/device/Store.h"

namespace game {

void DelatePrefsValues::onCreate() {
  if (delatePrefs) scene().store().deleteAll();
}

void DelatePrefsValues::describe(engine::TypeBuilder<DelatePrefsValues>& t) {
  t.field("delatePrefs", &DelatePrefsValues::delatePrefs);
}

LIANA_COMPONENT(DelatePrefsValues)

}  // namespace game
