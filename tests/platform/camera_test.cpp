// Screen and world points through the main camera.

#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

using engine::Camera;
using engine::Scene;
using engine::Vec2;
using engine::Vec3;

namespace {

// Everything follows from a view 10 world units high: the camera has half of that, 5, above and
// below its centre, and the width is scaled by the screen's aspect ratio.
TEST(Camera, ScreenAndWorldPointsRoundTripThroughTheCameraPosition) {
  Scene scene;
  scene.input().setScreenSize(1280, 720);
  auto& o = scene.createObject("Main Camera");
  o.setTag("MainCamera");
  o.setPosition({3, -2, -10});
  Camera& cam = o.addComponent<Camera>();
  ASSERT_EQ(scene.mainCamera(), &cam);

  // The centre of the screen is the camera's position; the top edge is orthographicSize above.
  Vec3 centre = cam.screenToWorldPoint({640, 360});
  EXPECT_NEAR(centre.x, 3, 1e-4);
  EXPECT_NEAR(centre.y, -2, 1e-4);
  // The result lies on the plane z = 0 although the camera stands at z = -10.
  EXPECT_EQ(centre.z, 0.0f);
  Vec3 topRight = cam.screenToWorldPoint({1280, 720});
  EXPECT_NEAR(topRight.y, -2 + 5, 1e-4);
  // Half the width is 5 * 1280 / 720 = 8.89 units, so the right edge is at about 11.89.
  EXPECT_NEAR(topRight.x, 3 + 5 * 1280.0f / 720.0f, 1e-4);
  Vec3 origin = cam.screenToWorldPoint({0, 0});
  EXPECT_NEAR(origin.y, -2 - 5, 1e-4);

  // One pixel is 10 / 720 = 0.014 units, so the trip back is held to a hundredth of a pixel.
  for (Vec2 p : {Vec2{0, 0}, Vec2{17, 700}, Vec2{1279, 1}}) {
    Vec2 back = cam.worldToScreenPoint(cam.screenToWorldPoint(p));
    EXPECT_NEAR(back.x, p.x, 1e-2);
    EXPECT_NEAR(back.y, p.y, 1e-2);
  }
}

TEST(Camera, TheMainCameraIsTheTaggedOneElseTheFirstEnabled) {
  Scene scene;
  EXPECT_EQ(scene.mainCamera(), nullptr);
  // The two unusable cameras are created before First, so a lookup that just took the earliest
  // camera would fail here.
  Camera& off = scene.createObject("Off").addComponent<Camera>();
  off.setEnabled(false);
  auto& asleep = scene.createObject("Asleep");
  asleep.addComponent<Camera>();
  asleep.setActive(false);
  EXPECT_EQ(scene.mainCamera(), nullptr);  // neither a switched-off camera nor an inactive object
  Camera& first = scene.createObject("First").addComponent<Camera>();
  EXPECT_EQ(scene.mainCamera(), &first);
  auto& tagged = scene.createObject("Tagged");
  tagged.setTag("MainCamera");
  Camera& main = tagged.addComponent<Camera>();
  EXPECT_EQ(scene.mainCamera(), &main);

  // The tag gives no preference to a camera that is switched off.
  main.setEnabled(false);
  EXPECT_EQ(scene.mainCamera(), &first);
  main.setEnabled(true);
  tagged.setTag("Untagged");
  EXPECT_EQ(scene.mainCamera(), &first);
  tagged.setTag("MainCamera");
  // No frame runs between destroy and the lookup, so the destroyed object must drop out at once.
  scene.destroy(tagged);
  EXPECT_EQ(scene.mainCamera(), &first);
}

}  // namespace
