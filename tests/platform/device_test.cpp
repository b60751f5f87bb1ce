#include "platform/device/Device.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/device/QuitGame.h"

using namespace engine;

namespace {

TEST(Device, OnlyWebAddressesAreOpenedAndRefusalsAreLogged) {
  struct Case {
    const char* url;
    bool opened;
  };
  const Case cases[] = {
      {"https://play.google.com/store/apps/details?id=com.example.liana", true},
      {"http://example.com", true},
      {"HTTPS://EXAMPLE.COM/a#b", true},
      {"https://user@example.com:8080/x", true},
      {"", false},
      {"https://", false},
      {"https:///path", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"market://details?id=x", false},
      {"https://example.com/ ; rm -rf ~", false},
      {"https://example.com/\n", false},
      {"ftp://example.com", false},
      {"httpsx://example.com", false},
  };
  Log log;
  auto device = makeHeadlessDevice(log);
  auto& headless = static_cast<HeadlessDevice&>(*device);
  int refused = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(isSafeWebAddress(c.url), c.opened) << c.url;
    EXPECT_EQ(device->openUrl(c.url), c.opened) << c.url;
    refused += !c.opened;
  }
  EXPECT_EQ(headless.openedUrls.size(), std::size(cases) - refused);
  EXPECT_EQ(headless.refusedUrls.size(), static_cast<std::size_t>(refused));
  EXPECT_EQ(log.lines().size(), static_cast<std::size_t>(refused));
  // Control characters never reach the log as they are.
  for (const auto& line : log.lines()) EXPECT_EQ(line.text.find('\n'), std::string::npos);

  device->vibrate();
  device->vibrate();
  EXPECT_EQ(headless.vibrations, 2);
}

}  // namespace

namespace {

/// A phone: the system closes apps, the game cannot quit itself.
class PhoneDevice : public HeadlessDevice {
 public:
  bool canQuit() const override { return false; }
};

}  // namespace

// A Quit button (QuitGame on its object) ends the game where the device can quit, and is hidden
// from its creation where it cannot.
TEST(QuitGame, QuitsWhereTheDeviceCanAndHidesItselfWhereItCannot) {
  for (bool phone : {false, true}) {
    Scene scene;
    if (phone) scene.setDevice(std::make_unique<PhoneDevice>());
    SceneObject* button = nullptr;
    scene.build([&] {
      button = &scene.createObject("ButtonQuit");
      button->addComponent<QuitGame>();
    });
    EXPECT_EQ(button->activeSelf(), !phone);
    button->getComponent<QuitGame>()->Quit();
    EXPECT_EQ(scene.device().quitAsked(), !phone) << (phone ? "phone" : "desktop");
  }
}
