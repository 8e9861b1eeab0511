// Lights: creation by type, colours in stored units, the scene lists they
// move between and the light stamp their changes raise.
#include <cmath>

#include "engine/core/rw_light.h"
#include "tests/engine/core/render_test_support.h"

namespace {

using LightTest = RenderTest;

// Counts the lights by following the next links.
int count(const Light* list) {
    int n = 0;
    for (; list; list = list->next) n++;
    return n;
}

TEST_F(LightTest, NewLightsAreSwitchedOnInTheDefaultScene) {
    FakeScene& scene = fake_scene();
    int32_t stamp = scene.stamp;
    Light* light = RwCreateLight(kRwDirectionalLight, 0.5f, -1.0f, -0.3f, 1.0f);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(RwGetLightState(light), kRwOn);
    // Intensity 1.0 is stored per channel as 1.0 x 31 + 0.5 = 31.5.
    for (float c : light->colour) EXPECT_FLOAT_EQ(c, 31.5f);
    EXPECT_FLOAT_EQ(RwGetLightRadius(light), 1.0f);
    EXPECT_EQ(scene.on, light);
    EXPECT_EQ(scene.off, nullptr);
    EXPECT_GT(scene.stamp, stamp);
    RwV3d direction;
    RwGetLightDirection(light, &direction);
    // The direction comes back normalised by the length of (0.5, -1, -0.3).
    float length = std::sqrt(0.25f + 1.0f + 0.09f);
    EXPECT_NEAR(direction.y, -1.0f / length, 1e-4f);   // table square root
    EXPECT_FLOAT_EQ(RwGetLightBrightness(light), 94.0f / 93.0f);   // trunc(3 x 31.5) / 93
}

TEST_F(LightTest, UnknownTypesLeaveNoLightBehind) {
    // Type 4 is not a light type; it fails with error 8 and puts nothing on either scene list.
    EXPECT_EQ(RwCreateLight(4, 0, 0, 0, 1.0f), nullptr);
    EXPECT_EQ(RwTakeLastError(), 8);
    EXPECT_EQ(fake_scene().on, nullptr);
    EXPECT_EQ(fake_scene().off, nullptr);
}

TEST_F(LightTest, SpotsShineDownWithAThirtyDegreeCone) {
    Light* spot = RwCreateLight(kRwSpotLight, 1, 2, 3, 1.0f);
    RwV3d v;
    RwGetLightDirection(spot, &v);
    // A spot light points straight down whatever position it is given.
    EXPECT_NEAR(v.y, -1.0f, 1e-6f);
    EXPECT_NEAR(spot->cone, std::cos(30.0 * 3.14159265358979 / 180.0), 1e-5);
    EXPECT_NEAR(RwGetLightConeAngle(spot), 30.0f, 1e-3f);
    RwGetLightPosition(spot, &v);
    EXPECT_FLOAT_EQ(v.z, 3.0f);
    Light* point = RwCreateLight(kRwPointLight, 0, 0, 0, 1.0f);
    // Point lights report a 180-degree cone, and setting their cone returns null without recording
    // an error.
    EXPECT_FLOAT_EQ(RwGetLightConeAngle(point), 180.0f);
    EXPECT_EQ(RwSetLightConeAngle(point, 10.0f), nullptr);
    EXPECT_EQ(RwTakeLastError(), 0);
}

TEST_F(LightTest, ColoursAreStoredIn31stsPlusAHalf) {
    Light* light = RwCreateLight(kRwPointLight, 0, 0, 0, 1.0f);
    // Channels clamp to 0..1 before scaling: 2.0 becomes 31.5, -1.0 becomes 0.5 and 0.5 becomes
    // 16.
    RwSetLightColor(light, 2.0f, -1.0f, 0.5f);
    EXPECT_FLOAT_EQ(light->colour[0], 31.5f);
    EXPECT_FLOAT_EQ(light->colour[1], 0.5f);
    EXPECT_FLOAT_EQ(light->colour[2], 16.0f);
    RwV3d c;
    RwGetLightColor(light, &c);
    // Reading back divides the stored value by 31: 31.5 / 31 is about 1.016, and 16 / 31 is about
    // 0.516.
    EXPECT_NEAR(c.x, 1.016f, 1e-3f);
    EXPECT_NEAR(c.y, 0.016f, 1e-3f);
    EXPECT_NEAR(c.z, 0.516f, 1e-3f);
    EXPECT_FLOAT_EQ(RwGetLightBrightness(light), 48.0f / 93.0f);   // trunc(31.5 + 0.5 + 16)

    RwSetLightBrightness(light, 0.5f);
    Light* copy = RwDuplicateLight(light);
    ASSERT_NE(copy, nullptr);
    for (float channel : copy->colour) EXPECT_FLOAT_EQ(channel, 16.5f);
    // The copy keeps its source's colour and scene.
    EXPECT_EQ(copy->scene, light->scene);
}

TEST_F(LightTest, StateChangesMoveBetweenListsAndRaiseTheStamp) {
    FakeScene& scene = fake_scene();
    Light* a = RwCreateLight(kRwPointLight, 0, 0, 0, 1.0f);
    Light* b = RwCreateLight(kRwDirectionalLight, 0, -1, 0, 1.0f);
    EXPECT_EQ(count(scene.on), 2);
    int32_t stamp = scene.stamp;
    // Switching a light off moves it to the off list and raises the stamp by one.
    RwSetLightState(a, kRwOff);
    EXPECT_EQ(scene.stamp, stamp + 1);
    EXPECT_EQ(count(scene.on), 1);
    EXPECT_EQ(scene.off, a);
    RwSetLightState(a, kRwOff);   // already off
    EXPECT_EQ(scene.stamp, stamp + 1);
    RwSetLightRadius(a, 3.0f);   // off: nothing to relight
    EXPECT_EQ(scene.stamp, stamp + 1);
    RwSetLightPosition(a, 1, 1, 1);   // moving raises it anyway
    EXPECT_EQ(scene.stamp, stamp + 2);
    // State 3 is refused with error 46.
    EXPECT_EQ(RwSetLightState(a, 3), nullptr);
    EXPECT_EQ(RwTakeLastError(), 46);

    // Destroying a light that is on raises the stamp once more.
    EXPECT_EQ(RwDestroyLight(b), 1);
    EXPECT_EQ(scene.on, nullptr);
    EXPECT_EQ(scene.stamp, stamp + 3);
}

TEST_F(LightTest, TypeMismatchesAreRefused) {
    Light* point = RwCreateLight(kRwPointLight, 0, 0, 0, 1.0f);
    Light* sun = RwCreateLight(kRwDirectionalLight, 0, -1, 0, 1.0f);
    RwV3d v;
    auto refused = [](bool failed, int32_t error) {
        EXPECT_TRUE(failed);
        EXPECT_EQ(RwTakeLastError(), error);
    };
    // Giving a direction to a point light is refused with 8, and a zero direction with 32.
    refused(RwSetLightDirection(point, 0, 1, 0) == nullptr, 8);
    refused(RwSetLightDirection(sun, 0, 0, 0) == nullptr, 32);
    refused(RwGetLightDirection(point, &v) == nullptr, 8);
    refused(RwSetLightPosition(sun, 1, 2, 3) == nullptr, 8);
    refused(RwGetLightPosition(sun, &v) == nullptr, 8);
    // A null light is refused with error 1.
    refused(RwGetLightType(nullptr) == 0, 1);
}

TEST_F(LightTest, WithoutScenesLightsBelongNowhere) {
    // With no scene operations set, a new light joins no scene, yet switching it off and
    // destroying it still work.
    RwSetLightSceneOps(nullptr);
    Light* light = RwCreateLight(kRwPointLight, 0, 0, 0, 1.0f);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->scene, nullptr);
    RwSetLightState(light, kRwOff);
    EXPECT_EQ(RwDestroyLight(light), 1);
}

}  // namespace
