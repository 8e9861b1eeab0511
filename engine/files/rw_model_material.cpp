// The modelling interface's material calls: each works on the current
// material of the material stack, made private first so that polygons made
// earlier keep their look.
#include "engine/core/rw_error.h"
#include "engine/core/rw_material.h"
#include "engine/core/rw_raster.h"
#include "engine/core/rw_texture.h"
#include "engine/files/rw_image_file.h"
#include "engine/files/rw_model.h"

namespace {

// Every setter below applies its change to the material RwUnshareCurrentMaterial returns, not
// straight to the stack's current one.
Material* private_material() { return RwUnshareCurrentMaterial(); }

// Turns a returned pointer into the interface's 1 for success and 0 for failure.
int32_t result(const Material* m) { return m ? 1 : 0; }

}  // namespace

// Push and pop of the material stack; a pair brackets changes so that the material on the stack
// before the begin is current again after the end.
int32_t RwMaterialBegin() { return result(RwPushMaterial()); }
int32_t RwMaterialEnd() { return result(RwPopMaterial()); }

int32_t RwSetColor(float r, float g, float b) { return result(RwSetMaterialColor(private_material(), r, g, b)); }
int32_t RwSetAmbient(float a) { return result(RwSetMaterialAmbient(private_material(), a)); }
int32_t RwSetDiffuse(float d) { return result(RwSetMaterialDiffuse(private_material(), d)); }
int32_t RwSetSpecular(float s) { return result(RwSetMaterialSpecular(private_material(), s)); }
int32_t RwSetSurface(float a, float d, float s) { return result(RwSetMaterialSurface(private_material(), a, d, s)); }
int32_t RwSetOpacity(float o) { return result(RwSetMaterialOpacity(private_material(), o)); }

int32_t RwSetGeometrySampling(int32_t sampling) {
    return result(RwSetMaterialGeometrySampling(private_material(), sampling));
}

int32_t RwSetLightSampling(int32_t sampling) { return result(RwSetMaterialLightSampling(private_material(), sampling)); }

int32_t RwSetTextureModes(int32_t modes) { return result(RwSetMaterialTextureModes(private_material(), modes)); }
int32_t RwAddTextureMode(int32_t modes) { return result(RwAddMaterialTextureModes(private_material(), modes)); }
int32_t RwRemoveTextureMode(int32_t modes) { return result(RwRemoveMaterialTextureModes(private_material(), modes)); }

int32_t RwSetCurrentMaterialModes(int32_t modes) { return result(RwSetMaterialModes(private_material(), modes)); }
int32_t RwAddCurrentMaterialMode(int32_t modes) { return result(RwAddMaterialModes(private_material(), modes)); }
int32_t RwRemoveCurrentMaterialMode(int32_t modes) { return result(RwRemoveMaterialModes(private_material(), modes)); }

int32_t RwSetTexture(const char* name) { return RwSetTextureExt(name, nullptr); }

// With a null name the texture stays null, so the material is set to no texture; a mask is read
// only when a name is given.
int32_t RwSetTextureExt(const char* name, const char* mask) {
    Texture* texture = nullptr;
    if (name) {
        texture = RwFindOrLoadTexture(name);
        if (!texture) return 0;
        if (mask) {
            // The mask raster is destroyed right after RwMaskTexture, whatever that returned; a
            // null result fails the whole call.
            Raster* r = RwReadMaskRaster(mask);
            if (!r) return 0;
            Texture* masked = RwMaskTexture(texture, r);
            RwDestroyRaster(r);
            if (!masked) return 0;
        }
    }
    // The material is unshared and changed only after the texture and mask steps succeed, so any
    // earlier return leaves it as it was.
    return result(RwSetMaterialTexture(private_material(), texture));
}
