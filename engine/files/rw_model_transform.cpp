// Modelling transforms: the modelling matrix (top of the engine's modelling
// stack) and the joint matrix (top of the modelling interface's joint
// stack). Every combination pre-multiplies: the new transform acts first.
#include "engine/core/rw_error.h"
#include "engine/core/rw_matrix.h"
#include "engine/core/rw_matrix_stack.h"
#include "engine/files/rw_model.h"
#include "engine/files/rw_primitive.h"

namespace {

Matrix* joint() { return RwGetMatrixStackTop(RwGetJointStack()); }

int32_t result(const Matrix* m) { return m ? 1 : 0; }

int32_t replace(Matrix* target, const Matrix* matrix) {
    if (!matrix) {
        RwSetLastError(1);
        return 0;
    }
    return result(RwCombineMatrix(target, matrix, kRwReplace));
}

}  // namespace

int32_t RwTransformBegin() { return result(RwPushModellingStack()); }
int32_t RwTransformEnd() { return result(RwPopModellingStack()); }

int32_t RwTranslate(float x, float y, float z) {
    return result(RwCombineTranslation(RwGetModellingStackTop(), x, y, z, kRwPreConcat));
}

int32_t RwScale(float x, float y, float z) {
    return result(RwCombineScaling(RwGetModellingStackTop(), x, y, z, kRwPreConcat));
}

int32_t RwRotate(float ax, float ay, float az, float angle) {
    return result(RwRotateMatrix(RwGetModellingStackTop(), ax, ay, az, angle, kRwPreConcat));
}

int32_t RwIdentity() { return result(RwMakeIdentityMatrix(RwGetModellingStackTop())); }
int32_t RwTransform(const Matrix* matrix) { return replace(RwGetModellingStackTop(), matrix); }

int32_t RwJointTransformBegin() { return result(RwPushMatrixStack(RwGetJointStack())); }
int32_t RwJointTransformEnd() { return result(RwPopMatrixStack(RwGetJointStack())); }

int32_t RwRotateJoint(float ax, float ay, float az, float angle) {
    return result(RwRotateMatrix(joint(), ax, ay, az, angle, kRwPreConcat));
}

int32_t RwIdentityJoint() { return result(RwMakeIdentityMatrix(joint())); }
int32_t RwTransformJoint(const Matrix* matrix) { return replace(joint(), matrix); }
