// Stereo camera pairs: a scene drawn twice, once per eye, into the
// alternate lines of one raster (the first eye the even lines, the second
// the odd ones), as line-interleaved stereo displays expect. The
// application keeps working with the main camera; two hidden eye cameras
// follow it. Needs a device whose capability bits have bit 8 set.
//
// A frame: RwBeginStereoCameraUpdate, RwClearStereoCameraViewport,
// RwRenderSceneStereo or RwRenderClumpStereo, RwEndStereoCameraUpdate,
// RwShowStereoCamera.
#pragma once

#include <cstdint>

struct Camera;
struct Clump;
struct Raster;
struct Scene;

constexpr uint32_t kRwStereoCapability = 0x100;

// The main camera, or none when the device cannot or anything fails (what
// was made is destroyed again).
Camera* RwCreateStereoCamera(int32_t width, int32_t height, Raster* raster);
// 0 when the camera is not the main camera of a pair.
int32_t RwDestroyStereoCamera(Camera* main);
// Every pair, before the display's cameras go.
void RwDestroyAllStereoCameras();

Camera* RwSetStereoSeparation(Camera* main, float separation);
float RwGetStereoSeparation(Camera* main);
// None for a distance of 0, which is kept out.
Camera* RwSetStereoFocalDistance(Camera* main, float distance);
float RwGetStereoFocalDistance(Camera* main);
// Separation 0.04 and focal distance 10.
Camera* RwResetStereoCamera(Camera* main);
Camera* RwGetStereoFirstEye(Camera* main);
Camera* RwGetStereoSecondEye(Camera* main);
// 0 or 1: which screen lines the first eye draws.
void RwSetStereoLineParity(int32_t parity);
int32_t RwGetStereoLineParity();

Camera* RwBeginStereoCameraUpdate(Camera* main, intptr_t device_argument);
Camera* RwClearStereoCameraViewport(Camera* main);
// None when no pair is being updated.
Scene* RwRenderSceneStereo(Scene* scene);
Clump* RwRenderClumpStereo(Clump* clump);
Camera* RwEndStereoCameraUpdate(Camera* main);
Camera* RwShowStereoCamera(Camera* main, int32_t device_argument);

// The main camera's settings into an eye, its rows halved.
void RwCopyCameraToEye(Camera* eye, const Camera* main);
